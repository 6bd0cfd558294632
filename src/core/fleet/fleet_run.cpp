#include "core/fleet/fleet_run.h"

#include "core/interaction/prompter.h"
#include "core/link/ethernet/gateway_selection.h"
#include "core/mapping/conflict_state.h"
#include "core/strings/strings.h"
#include "core/transfer/download_checks.h"
#include "core/transfer/ethernet_entry.h"
#include "core/transfer/ethernet_transfers.h"
#include "core/transfer/serial_transfers.h"

#include <thread>

namespace veltrane {

namespace {

std::string lastShown(const ScriptedPrompter& prompter) {
    return prompter.shown().empty() ? std::string() : prompter.shown().back();
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The message of a download that ended: its ending, and what lies behind a check that did not pass.
std::string endingMessage(const DownloadOutcome& download) {
    const std::string detail = downloadEndingDetail(download);
    return oneLine(downloadEnding(download) + (detail.empty() ? "" : " " + detail));
}

FleetResult fromDownload(const DownloadOutcome& download, const RestartOutcome& restart, const ScriptedPrompter& prompter) {
    FleetResult result;
    if (!download.accepted()) {
        const bool silent = download.error && download.error->kind == ErrorKind::Timeout && !download.partlyWritten;
        result.outcome = silent ? FleetOutcome::NotFound : FleetOutcome::Failed;
        result.message = oneLine(download.error ? download.error->message +
                                                      (download.error->detail.empty() ? "" : " " + download.error->detail)
                                                : lastShown(prompter));
        return result;
    }
    result.message = endingMessage(download);
    switch (download.end) {
    case DownloadEnd::Verified: result.outcome = FleetOutcome::Verified; break;
    case DownloadEnd::ReadBackDiffers: result.outcome = FleetOutcome::Differs; break;
    case DownloadEnd::ReadBackFailed: result.outcome = FleetOutcome::ReadBackFailed; break;
    default: result.outcome = FleetOutcome::Downloaded; break;
    }
    if (restart.end == RestartEnd::Failed) {
        result.outcome = FleetOutcome::RestartFailed;
        result.message = oneLine(restart.error ? restart.error->message : lastShown(prompter));
    }
    return result;
}

FleetResult downloadOverEthernet(const FleetUnit& unit, const Project& project, const ProjectState& state,
                                 const FleetRunOptions& options, FleetLinks& links) {
    // The restart question is answered as `download --restart` answers it; a check that did not
    // pass withholds the restart.
    ScriptedPrompter prompter({options.restart ? Answer::Ok : Answer::Cancel});
    ethernet::GatewaySelection selection;
    selection.DirectAddressMode = unit.row.target == FleetTarget::Address;
    ethernet::selectRow(selection, *unit.found);
    selection.GatewayAddress = unit.address;
    MappingConflictState conflicts;
    if (!ethernetEntryAllowed(EthernetOperation::Download, selection, state, prompter) ||
        !ethernetDownloadMayOpen(project, state, prompter, conflicts))
        return {FleetOutcome::Failed, unit.address, oneLine(lastShown(prompter)), 0};
    EthernetLink link{{unit.address, links.endpoints().gatewayTcpPort}, [&links] { return links.newSocket(); }, links.clock()};
    std::unique_ptr<StreamSocket> connection;
    const DownloadOutcome download = runEthernetDownload(project, state, options.verify, link, prompter, connection);
    const RestartOutcome restart =
        offerEthernetRestart(download, link, prompter, connection, RestartAfterFailedCheck::Withhold);
    if (connection)
        connection->close();
    FleetResult result = fromDownload(download, restart, prompter);
    result.address = unit.address;
    return result;
}

FleetResult downloadOverSerial(const FleetUnit& unit, const Project& project, const ProjectState& state,
                               const FleetRunOptions& options, FleetLinks& links) {
    ScriptedPrompter prompter({options.acceptConflicts ? Answer::Yes : Answer::No});
    Project checked = project;
    if (!serialDownloadMayOpen(checked, state, prompter))
        return {FleetOutcome::Failed, unit.address, oneLine(lastShown(prompter)), 0};
    Result<std::unique_ptr<ByteStream>> port = links.openSerial(unit.address, state.DeviceType);
    if (!port)
        return {FleetOutcome::Failed, unit.address, oneLine(port.message()), 0};
    SerialLink link{**port, links.clock(), {}};
    serial::SerialTransferObserver quiet;
    MappingConflictState conflicts;
    const DownloadOutcome download =
        runSerialDownload(checked, state, options.verify, link, quiet, quiet, prompter, conflicts);
    FleetResult result = fromDownload(download, {}, prompter);
    result.address = unit.address;
    return result;
}

FleetResult runUnit(const FleetPlan& plan, const FleetUnit& unit, const Project& project, const ProjectState& state,
                    const FleetRunOptions& options, FleetLinks& links) {
    Clock& clock = links.clock();
    const std::int64_t start = clock.nowMs();
    ProjectState unitState = state;
    const Project unitProject = fleetProject(plan, unit, project, unitState);
    FleetResult result = unit.row.target == FleetTarget::Port
                             ? downloadOverSerial(unit, unitProject, unitState, options, links)
                             : downloadOverEthernet(unit, unitProject, unitState, options, links);
    result.seconds = static_cast<double>(clock.nowMs() - start) / 1000.0;
    return result;
}

}  // namespace

std::vector<FleetResult> runFleet(const FleetPlan& plan, const Project& project, const ProjectState& state,
                                  const FleetRunOptions& options, FleetLinks& links, FleetObserver& observer,
                                  const std::atomic<bool>& stop) {
    std::vector<FleetResult> results(plan.units.size());
    std::vector<std::size_t> network;
    std::vector<std::size_t> serial;
    for (std::size_t i = 0; i < plan.units.size(); ++i) {
        const FleetUnit& unit = plan.units[i];
        if (unit.row.target == FleetTarget::Port) {
            serial.push_back(i);
        } else if (!unit.found) {
            results[i] = {FleetOutcome::NotFound, {}, tr(Str::FleetNotFoundMessage), 0};
            observer.finished(i, results[i]);
        } else {
            network.push_back(i);
        }
    }
    for (std::size_t i = 0; i < plan.units.size(); ++i)
        if (results[i].outcome == FleetOutcome::NotSent) {
            results[i].address = plan.units[i].address;
            results[i].message = tr(Str::FleetNotSentMessage);
        }

    const auto run = [&](std::size_t i) {
        observer.started(i);
        results[i] = runUnit(plan, plan.units[i], project, state, options, links);
        observer.finished(i, results[i]);
    };
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    const std::size_t jobs = std::min<std::size_t>(static_cast<std::size_t>(std::max(options.jobs, 1)), network.size());
    for (std::size_t j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            for (std::size_t k; !stop && (k = next++) < network.size();)
                run(network[k]);
        });
    for (std::size_t i : serial)
        threads.emplace_back([&, i] {
            if (!stop)
                run(i);
        });
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

bool fleetSucceeded(const FleetResult& result, bool verify) {
    return result.outcome == FleetOutcome::Verified || (!verify && result.outcome == FleetOutcome::Downloaded);
}

std::string fleetOutcomeName(FleetOutcome outcome) {
    switch (outcome) {
    case FleetOutcome::Verified: return tr(Str::FleetOutcomeVerified);
    case FleetOutcome::Downloaded: return tr(Str::FleetOutcomeDownloaded);
    case FleetOutcome::Differs: return tr(Str::FleetOutcomeDiffers);
    case FleetOutcome::ReadBackFailed: return tr(Str::FleetOutcomeReadBackFailed);
    case FleetOutcome::RestartFailed: return tr(Str::FleetOutcomeRestartFailed);
    case FleetOutcome::Failed: return tr(Str::FleetOutcomeFailed);
    case FleetOutcome::NotFound: return tr(Str::FleetOutcomeNotFound);
    case FleetOutcome::NotSent: return tr(Str::FleetOutcomeNotSent);
    }
    return {};
}

}  // namespace veltrane
