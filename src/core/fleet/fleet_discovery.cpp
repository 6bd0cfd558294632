#include "core/fleet/fleet_discovery.h"

#include "core/link/ethernet/discovery_messages.h"
#include "core/link/ethernet/message_header.h"

#include <algorithm>
#include <memory>
#include <set>

namespace veltrane {

namespace {

constexpr int kReceiveSliceMs = 20;

class CancelProgress : public TransferProgress {
public:
    explicit CancelProgress(const std::function<bool()>& cancelled) : m_cancelled(cancelled) {}
    void setText(const std::string&) override {}
    void setProgress(int, int) override {}
    bool isCancelled() const override { return m_cancelled && m_cancelled(); }

private:
    const std::function<bool()>& m_cancelled;
};

std::optional<ethernet::DiscoveryReply> replyIn(const Datagram& datagram) {
    if (datagram.data.size() < ethernet::kDiscoveryReplyMinimum)
        return std::nullopt;
    const auto code = ethernet::commandCodeOf(datagram.data);
    if (!code || *code != ethernet::command::Discovery)
        return std::nullopt;
    auto reply = ethernet::DiscoveryReply::decode(datagram.data);
    return reply ? std::optional(*reply) : std::nullopt;
}

std::vector<ethernet::GatewayRow> broadcastDiscovery(const FleetDiscoveryRequest& request,
                                                     const ethernet::DatagramSocketFactory& makeSocket, Clock& clock,
                                                     const std::function<bool()>& cancelled) {
    std::vector<ethernet::GatewayRow> rows;
    std::set<std::string> waitingFor(request.wantedMacs.begin(), request.wantedMacs.end());
    std::vector<std::unique_ptr<DatagramSocket>> sockets;
    const std::size_t count = std::min(request.localAddresses.size(), ethernet::kMaxLocalAddresses);
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<DatagramSocket> socket = makeSocket();
        if (socket && socket->setBroadcast(true) &&
            socket->bind(request.localAddresses[i], request.endpoints.localUdpPort)) {
            // Many gateways answer one broadcast at once.
            (void)socket->setReceiveBufferSize(1 << 20);
            sockets.push_back(std::move(socket));
        }
    }
    if (sockets.empty())
        return rows;
    const auto encoded = ethernet::DiscoveryRequest{}.encode();
    const Bytes requestBytes(encoded.begin(), encoded.end());
    std::set<std::string> heard;
    const std::int64_t deadline = clock.nowMs() + request.timeoutMs;
    const std::int64_t listenUntil = clock.nowMs() + (request.listenForOthers ? kFleetDiscoveryListenMs : 0);
    std::int64_t nextRequest = clock.nowMs();
    const auto listening = [&] { return !waitingFor.empty() || clock.nowMs() < listenUntil; };
    while (listening() && clock.nowMs() < deadline && !(cancelled && cancelled())) {
        if (clock.nowMs() >= nextRequest) {
            for (auto& socket : sockets)
                (void)socket->sendTo(requestBytes, request.endpoints.broadcastAddress, request.endpoints.gatewayUdpPort);
            nextRequest = clock.nowMs() + kFleetDiscoveryRepeatMs;
        }
        for (auto& socket : sockets) {
            // Take everything waiting, then wait a short slice on this address before the next.
            for (int wait = kReceiveSliceMs; listening();) {
                auto received = socket->receive(ethernet::kDiscoveryReplySize, wait);
                if (!received)
                    break;
                wait = 0;
                const auto reply = replyIn(*received);
                if (!reply)
                    continue;
                ethernet::GatewayRow row = ethernet::rowFromReply(*reply, std::to_string(rows.size() + 1));
                waitingFor.erase(row.macAddress);
                if (rows.size() < kFleetMaxGateways && heard.insert(row.macAddress).second)
                    rows.push_back(std::move(row));
            }
        }
    }
    for (auto& socket : sockets)
        socket->close();
    return rows;
}

}  // namespace

FleetScan runFleetDiscovery(const FleetDiscoveryRequest& request, const ethernet::DatagramSocketFactory& makeSocket,
                            Clock& clock, const std::function<bool()>& cancelled) {
    FleetScan scan;
    if (!request.wantedMacs.empty() || request.listenForOthers)
        scan.broadcast = broadcastDiscovery(request, makeSocket, clock, cancelled);
    CancelProgress progress(cancelled);
    for (const std::string& address : request.directAddresses) {
        if (progress.isCancelled())
            break;
        ethernet::ScanRequest direct;
        direct.direct = true;
        direct.gatewayAddress = address;
        direct.endpoints = request.endpoints;
        ethernet::ScanResult result = ethernet::runScan(direct, makeSocket, clock, progress);
        if (!result.rows.empty())
            scan.direct.emplace(address, result.rows.front());
    }
    return scan;
}

FleetPlan prepareFleet(const std::vector<TableRow>& rows, const Project& project, const ProjectState& state,
                       const FleetCheckOptions& options, FleetLinks& links, const std::function<bool()>& cancelled) {
    FleetPlan plan = planFleet(rows, project, state);
    if (plan.refused())
        return plan;
    FleetDiscoveryRequest request;
    request.localAddresses = options.localAddresses;
    request.wantedMacs = plan.wantedMacs();
    request.directAddresses = plan.directAddresses();
    request.endpoints = links.endpoints();
    request.timeoutMs = options.discoveryTimeoutMs;
    request.listenForOthers = plan.givesNewAddresses(project, state);
    const FleetScan scan =
        runFleetDiscovery(request, [&links] { return links.newDatagramSocket(); }, links.clock(), cancelled);
    checkFleetScan(plan, scan, project, state);
    checkFleetDownloads(plan, project, state, options.acceptConflicts);
    return plan;
}

}  // namespace veltrane
