#include "transport/capture/link_recorders.h"

#include "core/capture/ip_packets.h"
#include "transport/capture/capture_tap.h"

namespace veltrane {

using capture::Direction;

namespace {
Ipv4Endpoint routed(Ipv4Endpoint local, const Ipv4Endpoint& peer) {
    if (local.address == 0)
        local.address = capture_tap::localAddressTowards(peer.address);
    return local;
}
}  // namespace

void DatagramRecorder::record(const std::shared_ptr<CaptureFile>& file, Bytes packet) {
    std::string comment;
    if (m_noted.lock() != file) {
        comment = capture_tap::kindComment();
        m_noted = file;
    }
    file->record(CaptureFile::kNetworkInterface, std::move(packet), std::nullopt, std::move(comment));
}

void DatagramRecorder::sent(Ipv4Endpoint local, const Ipv4Endpoint& to, ByteView payload) {
    if (auto file = capture_tap::current())
        record(file, capture::udpPacket(routed(local, to), to, payload));
}

void DatagramRecorder::received(Ipv4Endpoint local, const Ipv4Endpoint& from, ByteView payload) {
    if (auto file = capture_tap::current())
        record(file, capture::udpPacket(from, routed(local, from), payload));
}

void StreamRecorder::record(std::vector<Bytes> packets, bool withKind) {
    if (!m_file)
        return;
    std::string comment = withKind ? capture_tap::kindComment() : std::string();
    for (Bytes& packet : packets) {
        m_file->record(CaptureFile::kNetworkInterface, std::move(packet), std::nullopt, std::move(comment));
        comment.clear();
    }
}

void StreamRecorder::connected(const Ipv4Endpoint& local, const Ipv4Endpoint& remote) {
    m_file = capture_tap::current();
    m_flow.emplace(local, remote);
    m_passive = false;
    record(m_flow->opened(), true);
}

void StreamRecorder::connectFailed(Ipv4Endpoint local, const Ipv4Endpoint& remote, bool refused) {
    m_file = capture_tap::current();
    if (!m_file)
        return;
    // The system picked a port for the attempt and gave it up; any free port stands for it.
    if (local.port == 0)
        local.port = 49152;
    capture::TcpFlow flow(routed(local, remote), remote);
    record(refused ? flow.refused() : flow.unanswered(), true);
    m_file.reset();
}

void StreamRecorder::accepted(const Ipv4Endpoint& local, const Ipv4Endpoint& remote) {
    m_file = capture_tap::current();
    // Seen from the gateway, the peer opened: its handshake is the tool's handshake mirrored.
    m_flow.emplace(remote, local);
    m_passive = true;
    record(m_flow->opened(), false);
}

void StreamRecorder::sent(ByteView payload) {
    if (m_flow && !payload.empty())
        record(m_passive ? m_flow->received(payload) : m_flow->sent(payload), false);
}

void StreamRecorder::received(ByteView payload) {
    if (m_flow && !payload.empty())
        record(m_passive ? m_flow->sent(payload) : m_flow->received(payload), false);
}

void StreamRecorder::closedByPeer() {
    if (!m_flow)
        return;
    record(m_passive ? m_flow->closedByLocal() : m_flow->closedByRemote(), false);
    m_flow.reset();
    m_file.reset();
}

void StreamRecorder::closedHere() {
    if (!m_flow)
        return;
    record(m_passive ? m_flow->closedByRemote() : m_flow->closedByLocal(), false);
    m_flow.reset();
    m_file.reset();
}

void SerialRecorder::opened(const std::string& device, capture::SerialRole role, const SerialLineSettings& settings,
                            capture::SerialSide side) {
    m_device = device;
    m_description = capture::serialInterfaceDescription(role, settings, side);
    m_file.reset();
}

void SerialRecorder::record(ByteView bytes, Direction direction) {
    if (bytes.empty())
        return;
    auto file = capture_tap::current();
    if (!file)
        return;
    std::string comment;
    if (m_file.lock() != file) {
        // The first bytes of this port in this capture: its interface first, and the kind.
        m_interface = file->addSerialInterface(m_device, m_description);
        m_file = file;
        comment = capture_tap::kindComment();
    }
    file->record(m_interface, Bytes(bytes.begin(), bytes.end()), direction, std::move(comment));
}

void SerialRecorder::written(ByteView bytes) { record(bytes, Direction::Outbound); }
void SerialRecorder::read(ByteView bytes) { record(bytes, Direction::Inbound); }

}  // namespace veltrane
