#pragma once
// The fleet's discovery: unlike the Scan dialog's, which ends with the first tick that brings any
// reply, it keeps listening on every local address until each wanted MAC has answered or the
// time-out passes, so that every gateway of a large table is heard; when the table gives new
// addresses, it listens a moment longer for the gateways that have them. The request is repeated
// once a second for datagrams lost on the way. Then a direct query of each address the table names.

#include "core/fleet/fleet_links.h"
#include "core/fleet/fleet_plan.h"
#include "core/link/ethernet/ethernet_endpoints.h"
#include "core/link/ethernet/scan_session.h"
#include "core/link/transport/clock.h"

#include <functional>
#include <string>
#include <vector>

namespace veltrane {

inline constexpr int kFleetDiscoveryTimeoutMs = 3000;
inline constexpr int kFleetDiscoveryRepeatMs = 1000;
// How long the discovery listens at least when the table gives new addresses, so that a gateway
// that has one of them already is heard even when every wanted MAC answered at once.
inline constexpr int kFleetDiscoveryListenMs = 1000;
// Far beyond any plant's segment; a flood of forged replies cannot grow the list past it.
inline constexpr std::size_t kFleetMaxGateways = 4096;

struct FleetDiscoveryRequest {
    std::vector<std::string> localAddresses;
    std::vector<std::string> wantedMacs;       // the broadcast ends early once all have answered
    bool listenForOthers = false;              // new addresses are given: hear who has them
    std::vector<std::string> directAddresses;  // each queried on its own
    ethernet::EthernetEndpoints endpoints;
    int timeoutMs = kFleetDiscoveryTimeoutMs;
};

// Every gateway heard (one row per MAC, the first reply's), and the direct replies by address.
// `cancelled` is asked between receives.
FleetScan runFleetDiscovery(const FleetDiscoveryRequest& request, const ethernet::DatagramSocketFactory& makeSocket,
                            Clock& clock, const std::function<bool()>& cancelled);

struct FleetCheckOptions {
    std::vector<std::string> localAddresses;  // the broadcast's, when the table names gateways by MAC
    bool acceptConflicts = false;
    int discoveryTimeoutMs = kFleetDiscoveryTimeoutMs;
};

// Every check before a fleet download, in order: the table, the discovery and what it shows, then
// each gateway's project through the download's checks. Only discovery requests and direct queries
// are sent, and only once the table has passed.
FleetPlan prepareFleet(const std::vector<TableRow>& rows, const Project& project, const ProjectState& state,
                       const FleetCheckOptions& options, FleetLinks& links, const std::function<bool()>& cancelled);

}  // namespace veltrane
