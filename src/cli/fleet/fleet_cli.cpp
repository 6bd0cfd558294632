#include "cli/fleet/fleet_cli.h"

#include "cli/cli_prompter.h"
#include "cli/qt_application.h"
#include "cli/serial/serial_progress_printer.h"
#include "cli/stop_request.h"
#include "core/document/document.h"
#include "core/fleet/fleet_discovery.h"
#include "core/fleet/fleet_report.h"
#include "core/fleet/fleet_run.h"
#include "core/model/file_io.h"
#include "core/model/project_file.h"
#include "core/strings/strings.h"
#include "core/transfer/download_checks.h"
#include "transport/ethernet/ethernet_environment.h"
#include "transport/ethernet/local_addresses.h"
#include "transport/fleet_machine_links.h"
#include "xlsx/table_workbook.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <ostream>

namespace veltrane::cli {

namespace {

class ProgressLines : public FleetObserver {
public:
    ProgressLines(const FleetPlan& plan, std::ostream& err) : m_plan(plan), m_err(err) {}
    void finished(std::size_t unit, const FleetResult& result) override {
        const std::lock_guard lock(m_mutex);
        ++m_done;
        m_err << format(Str::FleetProgressLine, {std::to_string(m_done), std::to_string(m_plan.units.size()),
                                                 m_plan.units[unit].row.key, fleetOutcomeName(result.outcome)})
              << " (" << fleetSeconds(result.seconds) << " s)"
              << (result.message.empty() ? "" : " " + result.message) << '\n'
              << std::flush;
    }

private:
    const FleetPlan& m_plan;
    std::ostream& m_err;
    std::mutex m_mutex;
    std::size_t m_done = 0;
};

// The file a dry run writes a gateway's project to: its MAC, its address or its port's last
// path component.
std::string dryRunName(const FleetUnit& unit) {
    std::string name = unit.row.key;
    if (unit.row.target == FleetTarget::Port)
        name = std::filesystem::path(name).filename().string();
    return name + ".chg";
}

bool writeReport(const FleetOptions& options, const FleetPlan& plan, const std::vector<FleetResult>& results,
                 std::ostream& out, std::ostream& err) {
    if (!options.reportPath) {
        out << fleetReportCsv(plan, results);
        return static_cast<bool>(out.flush());
    }
    const std::string text = isJsonReportName(*options.reportPath) ? fleetReportJson(plan, results)
                                                                   : fleetReportCsv(plan, results);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (Status written = writeFileAtomically(*options.reportPath, std::span(bytes, text.size())); !written) {
        err << written.message() << '\n';
        return false;
    }
    return true;
}

std::vector<FleetResult> dryRun(const FleetPlan& plan, const Project& project, const ProjectState& state,
                                const std::string& folder, std::ostream& err) {
    std::vector<FleetResult> results;
    for (const FleetUnit& unit : plan.units) {
        FleetResult result;
        result.address = unit.address;
        if (unit.row.target != FleetTarget::Port && !unit.found) {
            result = {FleetOutcome::NotFound, {}, tr(Str::FleetNotFoundMessage), 0};
        }
        ProjectState unitState = state;
        const Project unitProject = fleetProject(plan, unit, project, unitState);
        const std::string path = (std::filesystem::path(folder) / dryRunName(unit)).string();
        if (Status written = writeProjectFile(path, unitProject, unitState); !written) {
            err << written.message() << '\n';
            result.outcome = FleetOutcome::Failed;
            result.message = written.message();
        } else if (result.outcome == FleetOutcome::NotSent) {
            result.message = format(Str::FleetDryRunMessage, {path});
        }
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace

int runFleetCommand(const FleetOptions& options, std::ostream& out, std::ostream& err) {
    constexpr int kRefused = 2;
    PrintingPrompter prompter({}, err);
    Document document(prompter);
    if (!openProjectToSend(document, options.projectPath))
        return kRefused;
    const Result<std::vector<TableRow>> rows = xlsx::readTableFile(options.tablePath);
    if (!rows) {
        err << rows.message() << '\n';
        return kRefused;
    }
    // A report or folder that could never be written is told before any gateway is asked anything.
    if (options.reportPath)
        if (Status usable = checkSaveTarget(*options.reportPath); !usable) {
            err << usable.message() << '\n';
            return kRefused;
        }
    if (options.dryRunFolder) {
        std::error_code error;
        std::filesystem::create_directories(*options.dryRunFolder, error);
        if (!std::filesystem::is_directory(*options.dryRunFolder)) {
            err << *options.dryRunFolder << ": not a folder that can be written to\n";
            return kRefused;
        }
    }

    ensureQtCore();
    // Ctrl+C starts no new gateway; the running ones end within their time-outs and every row is
    // reported.
    installStopRequest();
    const Project& project = document.project();
    const ProjectState& state = document.state();
    const SerialLineOptions line = options.line;
    MachineFleetLinks links(endpointsFromEnvironment(),
                            [line](int deviceType) { return lineSettingsFor(line, deviceType); });
    FleetCheckOptions checks;
    checks.localAddresses = options.localAddresses.empty() ? localIpv4Addresses() : options.localAddresses;
    checks.acceptConflicts = options.acceptConflicts;
    const FleetPlan plan = prepareFleet(*rows, project, state, checks, links, [] { return stopRequested(); });
    if (plan.refused()) {
        for (const FleetRefusal& refusal : plan.refusals)
            err << refusal.text() << '\n';
        err << format(Str::FleetRefusedSummary, {std::to_string(plan.refusals.size())}) << '\n';
        return kRefused;
    }

    std::vector<FleetResult> results;
    if (options.dryRunFolder) {
        results = dryRun(plan, project, state, *options.dryRunFolder, err);
    } else {
        ProgressLines progress(plan, err);
        FleetRunOptions run;
        run.verify = options.verify;
        run.restart = options.restart;
        run.acceptConflicts = options.acceptConflicts;
        run.jobs = options.jobs;
        results = runFleet(plan, project, state, run, links, progress, stopRequest());
    }
    const bool reported = writeReport(options, plan, results, out, err);
    bool allDone = true;
    for (const FleetResult& result : results)
        allDone = allDone && (options.dryRunFolder ? result.outcome == FleetOutcome::NotSent
                                                   : fleetSucceeded(result, options.verify));
    return allDone && reported ? 0 : 1;
}

}  // namespace veltrane::cli
