#pragma once
// One TCP connection as a capture shows it. The application sees only a byte stream; this makes up
// the segments around it (handshake, sequence and acknowledgement numbers that follow the bytes,
// FIN or RST at the end) so that a reader follows the stream like a real one.

#include "core/capture/ip_packets.h"

#include <vector>

namespace veltrane::capture {

class TcpFlow {
public:
    TcpFlow(const Ipv4Endpoint& local, const Ipv4Endpoint& remote);

    // Each returns the IPv4 packets of the event, in order.
    std::vector<Bytes> opened();   // SYN, SYN-ACK, ACK
    std::vector<Bytes> refused();  // SYN, answered by RST
    std::vector<Bytes> unanswered();  // SYN only: the attempt timed out or was given up
    std::vector<Bytes> sent(ByteView payload);
    std::vector<Bytes> received(ByteView payload);
    std::vector<Bytes> closedByLocal();   // FIN from the tool and the peer's answer
    std::vector<Bytes> closedByRemote();  // FIN from the peer and the tool's answer
    std::vector<Bytes> reset();           // RST from the tool

    const Ipv4Endpoint& local() const { return m_local; }
    const Ipv4Endpoint& remote() const { return m_remote; }

private:
    std::vector<Bytes> data(bool fromLocal, ByteView payload);

    Ipv4Endpoint m_local;
    Ipv4Endpoint m_remote;
    std::uint32_t m_localNext;   // next sequence number the tool sends
    std::uint32_t m_remoteNext;  // next sequence number the peer sends
};

}  // namespace veltrane::capture
