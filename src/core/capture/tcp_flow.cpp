#include "core/capture/tcp_flow.h"

namespace veltrane::capture {

namespace {
// Fixed initial sequence numbers: a capture of the same exchange gives the same bytes.
constexpr std::uint32_t kLocalInitial = 1000;
constexpr std::uint32_t kRemoteInitial = 5000;
}  // namespace

using namespace tcp_flags;

TcpFlow::TcpFlow(const Ipv4Endpoint& local, const Ipv4Endpoint& remote)
    : m_local(local), m_remote(remote), m_localNext(kLocalInitial), m_remoteNext(kRemoteInitial) {}

std::vector<Bytes> TcpFlow::opened() {
    std::vector<Bytes> packets;
    packets.push_back(tcpPacket(m_local, m_remote, m_localNext, 0, Syn, {}));
    ++m_localNext;
    packets.push_back(tcpPacket(m_remote, m_local, m_remoteNext, m_localNext, Syn | Ack, {}));
    ++m_remoteNext;
    packets.push_back(tcpPacket(m_local, m_remote, m_localNext, m_remoteNext, Ack, {}));
    return packets;
}

std::vector<Bytes> TcpFlow::refused() {
    std::vector<Bytes> packets;
    packets.push_back(tcpPacket(m_local, m_remote, m_localNext, 0, Syn, {}));
    ++m_localNext;
    packets.push_back(tcpPacket(m_remote, m_local, 0, m_localNext, Rst | Ack, {}));
    return packets;
}

std::vector<Bytes> TcpFlow::unanswered() {
    std::vector<Bytes> packets;
    packets.push_back(tcpPacket(m_local, m_remote, m_localNext, 0, Syn, {}));
    ++m_localNext;
    return packets;
}

std::vector<Bytes> TcpFlow::data(bool fromLocal, ByteView payload) {
    std::vector<Bytes> packets;
    for (std::size_t at = 0; at < payload.size(); at += kMaxSegmentPayload) {
        const ByteView piece = payload.subspan(at, std::min(kMaxSegmentPayload, payload.size() - at));
        const auto size = static_cast<std::uint32_t>(piece.size());
        if (fromLocal) {
            packets.push_back(tcpPacket(m_local, m_remote, m_localNext, m_remoteNext, Psh | Ack, piece));
            m_localNext += size;
        } else {
            packets.push_back(tcpPacket(m_remote, m_local, m_remoteNext, m_localNext, Psh | Ack, piece));
            m_remoteNext += size;
        }
    }
    return packets;
}

std::vector<Bytes> TcpFlow::sent(ByteView payload) { return data(true, payload); }
std::vector<Bytes> TcpFlow::received(ByteView payload) { return data(false, payload); }

std::vector<Bytes> TcpFlow::closedByLocal() {
    std::vector<Bytes> packets;
    packets.push_back(tcpPacket(m_local, m_remote, m_localNext, m_remoteNext, Fin | Ack, {}));
    ++m_localNext;
    packets.push_back(tcpPacket(m_remote, m_local, m_remoteNext, m_localNext, Fin | Ack, {}));
    ++m_remoteNext;
    packets.push_back(tcpPacket(m_local, m_remote, m_localNext, m_remoteNext, Ack, {}));
    return packets;
}

std::vector<Bytes> TcpFlow::closedByRemote() {
    std::vector<Bytes> packets;
    packets.push_back(tcpPacket(m_remote, m_local, m_remoteNext, m_localNext, Fin | Ack, {}));
    ++m_remoteNext;
    packets.push_back(tcpPacket(m_local, m_remote, m_localNext, m_remoteNext, Fin | Ack, {}));
    ++m_localNext;
    packets.push_back(tcpPacket(m_remote, m_local, m_remoteNext, m_localNext, Ack, {}));
    return packets;
}

std::vector<Bytes> TcpFlow::reset() {
    return {tcpPacket(m_local, m_remote, m_localNext, m_remoteNext, Rst | Ack, {})};
}

}  // namespace veltrane::capture
