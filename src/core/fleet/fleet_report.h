#pragma once
// The fleet report: per row of the table its key, the address used, the outcome, the message and
// the seconds taken; as CSV (safe to open in a spreadsheet) or as a JSON array.

#include "core/fleet/fleet_run.h"

#include <string>
#include <vector>

namespace veltrane {

std::vector<std::vector<std::string>> fleetReportRows(const FleetPlan& plan, const std::vector<FleetResult>& results);
std::string fleetReportCsv(const FleetPlan& plan, const std::vector<FleetResult>& results);
std::string fleetReportJson(const FleetPlan& plan, const std::vector<FleetResult>& results);

// True for a report path that asks for JSON (".json", any case); anything else is CSV.
bool isJsonReportName(const std::string& path);

// "0.41": seconds with two decimals.
std::string fleetSeconds(double seconds);

}  // namespace veltrane
