#pragma once
// The checks a fleet download makes before any write or restart request, in their order: the
// table (its columns, its values through the grid's rules, no gateway or new address twice), what
// the scan found (gateways that share a current address, a new address another gateway uses), and
// each gateway's project through the download's own checks. A refusal of any of them stops the run
// before anything but discovery has been sent.

#include "core/fleet/fleet_table.h"
#include "core/link/ethernet/scan_session.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltrane {

// One gateway of the table and, for one on Ethernet, what the scan learned of it.
struct FleetUnit {
    FleetRow row;
    std::optional<ethernet::GatewayRow> found;  // nothing: it did not answer (Ethernet only)
    std::string address;                        // where it is reached: its current IP, or the port
};

struct FleetPlan {
    FleetTable table;
    std::vector<FleetUnit> units;  // in the table's order
    std::vector<FleetRefusal> refusals;

    bool refused() const { return !refusals.empty(); }
    // The MACs the discovery waits for, and the addresses to query directly.
    std::vector<std::string> wantedMacs() const;
    std::vector<std::string> directAddresses() const;
    // True when a row gives a gateway a new IP address.
    bool givesNewAddresses(const Project& project, const ProjectState& state) const;
};

// What the discovery heard: every gateway that answered a broadcast, and the reply of each
// direct query by the address asked.
struct FleetScan {
    std::vector<ethernet::GatewayRow> broadcast;
    std::map<std::string, ethernet::GatewayRow> direct;
};

// The table's checks. `rows` as a table reader returns them, header first.
FleetPlan planFleet(const std::vector<TableRow>& rows, const Project& project, const ProjectState& state);

// What the scan shows: each unit's gateway (or none), then the refusals of two gateways answering
// at one current address and of a new address that another gateway currently has.
void checkFleetScan(FleetPlan& plan, const FleetScan& scan, const Project& project, const ProjectState& state);

// Each gateway's project through the download's own checks (node addresses, byte counts, buffer
// ranges, numbers, a mapping conflict: refused over Ethernet, and over a serial line unless
// `acceptConflicts`).
void checkFleetDownloads(FleetPlan& plan, const Project& project, const ProjectState& state, bool acceptConflicts);

// The project one unit gets: the base with the row's values typed in.
Project fleetProject(const FleetPlan& plan, const FleetUnit& unit, const Project& project, ProjectState& state);

}  // namespace veltrane
