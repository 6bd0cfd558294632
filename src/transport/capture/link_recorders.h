#pragma once
// What each kind of transport keeps to record its exchanges into the capture in progress: the
// transports call these at every send, receive, open and close, and they do nothing while no
// capture runs. One recorder belongs to one socket or port and is used on that one's thread.

#include "core/capture/capture_note.h"
#include "core/capture/pcapng_blocks.h"
#include "core/capture/tcp_flow.h"
#include "core/common/bytes.h"
#include "core/common/ipv4.h"

#include <memory>
#include <optional>
#include <string>

namespace veltrane {

class CaptureFile;

class DatagramRecorder {
public:
    // `local` may have address 0 (bound to any address): the routed source address is recorded.
    void sent(Ipv4Endpoint local, const Ipv4Endpoint& to, ByteView payload);
    void received(Ipv4Endpoint local, const Ipv4Endpoint& from, ByteView payload);

private:
    void record(const std::shared_ptr<CaptureFile>& file, Bytes packet);
    std::weak_ptr<CaptureFile> m_noted;  // the capture that has this socket's kind comment
};

class StreamRecorder {
public:
    // The tool's side: it connected to `remote`, or the attempt was refused or went unanswered.
    void connected(const Ipv4Endpoint& local, const Ipv4Endpoint& remote);
    void connectFailed(Ipv4Endpoint local, const Ipv4Endpoint& remote, bool refused);
    // The gateway's side: it accepted a connection from `remote`.
    void accepted(const Ipv4Endpoint& local, const Ipv4Endpoint& remote);
    void sent(ByteView payload);
    void received(ByteView payload);
    void closedByPeer();
    void closedHere();

private:
    void record(std::vector<Bytes> packets, bool withKind);
    std::optional<capture::TcpFlow> m_flow;
    bool m_passive = false;  // the peer opened the connection
    std::shared_ptr<CaptureFile> m_file;
};

class SerialRecorder {
public:
    void opened(const std::string& device, capture::SerialRole role, const SerialLineSettings& settings,
                capture::SerialSide side = capture::SerialSide::Tool);
    void written(ByteView bytes);
    void read(ByteView bytes);

private:
    void record(ByteView bytes, capture::Direction direction);
    std::string m_device;
    std::string m_description;
    std::weak_ptr<CaptureFile> m_file;  // the capture this port's interface was added to
    std::uint32_t m_interface = 0;
};

}  // namespace veltrane
