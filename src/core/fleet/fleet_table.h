#pragma once
// The fleet table: one row per gateway of a plant that gets the same project, each with its own
// values. A row names its gateway by MAC (as the scan lists it), by current IP address, or by the
// serial port it hangs on; every other column is a row title of the fieldbus grid, and its cells
// are typed into that gateway's copy of the project through the grid's own rules.

#include "core/model/project_state.h"
#include "core/model/records.h"
#include "core/table/table_row.h"

#include <optional>
#include <string>
#include <vector>

namespace veltrane {

enum class FleetTarget { Mac, Address, Port };

// A refusal of the table or of a check before anything is sent, by line and (where one is to
// blame) column.
struct FleetRefusal {
    int line = 0;
    std::string column;
    std::string message;

    std::string text() const;  // "line N, COLUMN: message" or "line N: message"
};

struct FleetValue {
    std::size_t column = 0;  // into FleetTable::valueTitles
    std::string text;        // as the cell holds it (UTF-8)
};

struct FleetRow {
    int line = 0;
    FleetTarget target = FleetTarget::Mac;
    std::string key;      // the MAC in the scan's spelling, the address, or the port path
    std::string address;  // the Address cell, also beside a MAC (informational there)
    std::vector<FleetValue> values;  // non-empty cells only: an empty cell keeps the project's value
};

struct FleetTable {
    std::vector<std::string> valueTitles;  // the header's titles of the value columns
    std::vector<FleetRow> rows;
};

// The MAC in the scan's spelling ("02-00-7f-00-00-02"), from "-" or ":" separated pairs of any case.
std::optional<std::string> normalisedMac(const std::string& text);

// Reads the header and the rows. Refusals (unknown or repeated columns, a row that names no
// gateway or names it badly, a row of the other link than the project's) go to `refusals`; the
// rows that could be read are returned either way.
FleetTable readFleetTable(const std::vector<TableRow>& rows, const Project& project, const ProjectState& state,
                          std::vector<FleetRefusal>& refusals);

// Types the row's values into the project, in the grid's row order, as picks and edits of the
// fieldbus item would. The first value the grid refuses is returned (nothing is undone: the copy
// is the caller's to drop).
std::optional<FleetRefusal> applyFleetValues(Project& project, ProjectState& state, const FleetTable& table,
                                             const FleetRow& row);

// The new IP address (Ethernet) or DeviceNet address a row gives, as the number the gateway gets;
// nothing when the row leaves it as the project has it.
std::optional<std::uint32_t> newIpAddress(const Project& project, const FleetTable& table, const FleetRow& row);
std::optional<std::uint32_t> newDeviceNetAddress(const Project& project, const FleetTable& table, const FleetRow& row);

}  // namespace veltrane
