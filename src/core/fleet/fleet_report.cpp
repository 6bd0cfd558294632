#include "core/fleet/fleet_report.h"

#include "core/strings/strings.h"
#include "core/table/csv_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace veltrane {

std::string fleetSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

std::vector<std::vector<std::string>> fleetReportRows(const FleetPlan& plan, const std::vector<FleetResult>& results) {
    std::vector<std::vector<std::string>> rows{{tr(Str::FleetReportKey), tr(Str::FleetColumnAddress),
                                                tr(Str::FleetReportOutcome), tr(Str::FleetReportMessage),
                                                tr(Str::FleetReportSeconds)}};
    for (std::size_t i = 0; i < plan.units.size() && i < results.size(); ++i) {
        const FleetResult& result = results[i];
        rows.push_back({plan.units[i].row.key, result.address, fleetOutcomeName(result.outcome), result.message,
                        fleetSeconds(result.seconds)});
    }
    return rows;
}

std::string fleetReportCsv(const FleetPlan& plan, const std::vector<FleetResult>& results) {
    return writeCsv(fleetReportRows(plan, results));
}

std::string fleetReportJson(const FleetPlan& plan, const std::vector<FleetResult>& results) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < plan.units.size() && i < results.size(); ++i) {
        const FleetResult& result = results[i];
        rows.push_back({{"line", plan.units[i].row.line},
                        {"key", plan.units[i].row.key},
                        {"address", result.address},
                        {"outcome", fleetOutcomeName(result.outcome)},
                        {"message", result.message},
                        {"seconds", std::round(result.seconds * 100) / 100}});
    }
    // Messages are the tool's own UTF-8, but a port path may hold any byte: replaced, not thrown.
    return rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool isJsonReportName(const std::string& path) {
    if (path.size() < 5)
        return false;
    std::string end = path.substr(path.size() - 5);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".json";
}

}  // namespace veltrane
