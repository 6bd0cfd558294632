#include "core/fleet/fleet_plan.h"

#include "core/common/ipv4.h"
#include "core/interaction/prompter.h"
#include "core/mapping/conflict_state.h"
#include "core/strings/strings.h"
#include "core/transfer/download_checks.h"

#include <algorithm>

namespace veltrane {

namespace {

std::string keyTitle(const FleetRow& row) {
    switch (row.target) {
    case FleetTarget::Mac: return tr(Str::FleetColumnMac);
    case FleetTarget::Address: return tr(Str::FleetColumnAddress);
    case FleetTarget::Port: return tr(Str::FleetColumnPort);
    }
    return {};
}

// Two rows name one gateway when their keys are equal: MACs in one spelling, addresses as numbers.
std::string comparableKey(const FleetRow& row) {
    if (row.target == FleetTarget::Address)
        if (const auto octets = parseIpv4(row.key))
            return "a" + std::to_string(ipv4Number(*octets));
    return (row.target == FleetTarget::Mac ? "m" : "p") + row.key;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : " ") + line;
    return text;
}

}  // namespace

std::vector<std::string> FleetPlan::wantedMacs() const {
    std::vector<std::string> macs;
    for (const FleetUnit& unit : units)
        if (unit.row.target == FleetTarget::Mac)
            macs.push_back(unit.row.key);
    return macs;
}

std::vector<std::string> FleetPlan::directAddresses() const {
    std::vector<std::string> addresses;
    for (const FleetUnit& unit : units)
        if (unit.row.target == FleetTarget::Address)
            addresses.push_back(unit.row.key);
    return addresses;
}

bool FleetPlan::givesNewAddresses(const Project& project, const ProjectState& state) const {
    return std::any_of(units.begin(), units.end(), [&](const FleetUnit& unit) {
        ProjectState stateCopy = state;
        return newIpAddress(fleetProject(*this, unit, project, stateCopy), table, unit.row).has_value();
    });
}

Project fleetProject(const FleetPlan& plan, const FleetUnit& unit, const Project& project, ProjectState& state) {
    Project copy = project;
    applyFleetValues(copy, state, plan.table, unit.row);
    return copy;
}

FleetPlan planFleet(const std::vector<TableRow>& rows, const Project& project, const ProjectState& state) {
    FleetPlan plan;
    plan.table = readFleetTable(rows, project, state, plan.refusals);
    std::map<std::string, int> keys;
    std::map<std::uint32_t, int> newIps;
    std::map<std::uint32_t, int> newDeviceNet;
    for (const FleetRow& row : plan.table.rows) {
        if (const auto [at, added] = keys.emplace(comparableKey(row), row.line); !added) {
            plan.refusals.push_back({row.line, keyTitle(row), format(Str::FleetSameGateway, {std::to_string(at->second)})});
            continue;
        }
        Project copy = project;
        ProjectState stateCopy = state;
        if (auto refused = applyFleetValues(copy, stateCopy, plan.table, row)) {
            plan.refusals.push_back(*refused);
            continue;
        }
        const auto noteNewAddress = [&](std::map<std::uint32_t, int>& seen, std::optional<std::uint32_t> address,
                                        Str title) {
            if (!address)
                return true;
            if (const auto [at, added] = seen.emplace(*address, row.line); !added) {
                plan.refusals.push_back({row.line, tr(title), format(Str::FleetSameNewAddress, {std::to_string(at->second)})});
                return false;
            }
            return true;
        };
        if (!noteNewAddress(newIps, newIpAddress(copy, plan.table, row), Str::FbTitleIpAddress) ||
            !noteNewAddress(newDeviceNet, newDeviceNetAddress(copy, plan.table, row), Str::FbTitleDeviceNetAddress))
            continue;
        FleetUnit unit;
        unit.row = row;
        if (row.target == FleetTarget::Port)
            unit.address = row.key;
        plan.units.push_back(std::move(unit));
    }
    return plan;
}

void checkFleetScan(FleetPlan& plan, const FleetScan& scan, const Project& project, const ProjectState& state) {
    for (FleetUnit& unit : plan.units) {
        if (unit.row.target == FleetTarget::Mac) {
            const auto found = std::find_if(scan.broadcast.begin(), scan.broadcast.end(),
                                            [&](const ethernet::GatewayRow& row) { return row.macAddress == unit.row.key; });
            if (found != scan.broadcast.end()) {
                unit.found = *found;
                unit.address = found->ipAddress;
            }
        } else if (unit.row.target == FleetTarget::Address) {
            // The connection goes where the direct query went, whatever the reply says of itself.
            if (const auto found = scan.direct.find(unit.row.key); found != scan.direct.end()) {
                unit.found = found->second;
                unit.address = unit.row.key;
            }
        }
    }

    // Every gateway heard, by current address, to find the ones a new address would collide with.
    std::vector<const ethernet::GatewayRow*> heard;
    for (const ethernet::GatewayRow& row : scan.broadcast)
        heard.push_back(&row);
    for (const auto& [address, row] : scan.direct)
        heard.push_back(&row);

    std::map<std::uint32_t, int> current;
    for (const FleetUnit& unit : plan.units) {
        if (!unit.found)
            continue;
        const auto octets = parseIpv4(unit.address);
        if (!octets)
            continue;
        if (const auto [at, added] = current.emplace(ipv4Number(*octets), unit.row.line); !added)
            plan.refusals.push_back({unit.row.line, keyTitle(unit.row),
                                     format(Str::FleetSharedAddress, {unit.address, std::to_string(at->second)})});
    }
    for (const FleetUnit& unit : plan.units) {
        ProjectState stateCopy = state;
        const Project copy = fleetProject(plan, unit, project, stateCopy);
        const std::optional<std::uint32_t> wanted = newIpAddress(copy, plan.table, unit.row);
        if (!wanted)
            continue;
        for (const ethernet::GatewayRow* other : heard) {
            const auto octets = parseIpv4(other->ipAddress);
            const bool itself = unit.found && unit.found->macAddress == other->macAddress;
            if (!itself && octets && ipv4Number(*octets) == *wanted) {
                plan.refusals.push_back({unit.row.line, tr(Str::FbTitleIpAddress),
                                         format(Str::FleetAddressInUse, {ipv4Text(ipv4Octets(*wanted)), other->macAddress})});
                break;
            }
        }
    }
}

void checkFleetDownloads(FleetPlan& plan, const Project& project, const ProjectState& state, bool acceptConflicts) {
    for (const FleetUnit& unit : plan.units) {
        ProjectState stateCopy = state;
        Project copy = fleetProject(plan, unit, project, stateCopy);
        ScriptedPrompter prompter({acceptConflicts ? Answer::Yes : Answer::No});
        MappingConflictState conflicts;
        const bool passed = unit.row.target == FleetTarget::Port
                                ? serialDownloadMayOpen(copy, stateCopy, prompter) &&
                                      prepareSerialDownload(copy, stateCopy, prompter, conflicts)
                                : ethernetDownloadMayOpen(copy, stateCopy, prompter, conflicts) &&
                                      prepareEthernetDownload(copy, prompter);
        if (!passed)
            plan.refusals.push_back({unit.row.line, {}, format(Str::FleetCheckRefused, {joined(prompter.shown())})});
    }
}

}  // namespace veltrane
