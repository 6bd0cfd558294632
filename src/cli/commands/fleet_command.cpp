// fleet PROJECT TABLE: the project downloaded into every gateway the table lists, each with the
// values of its row.

#include "cli/capture/capture_option.h"
#include "cli/command_registry.h"
#include "cli/fleet/fleet_cli.h"
#include "cli/link_options.h"

#include <iostream>
#include <memory>

namespace veltrane::cli {
namespace {

constexpr const char* kUsage =
    "fleet PROJECT.chg TABLE.csv|TABLE.xlsx [--verify] [--restart] [--jobs N] [--report OUT.csv|OUT.json] "
    "[--local ADDR]... [--accept-conflicts] [--baud N] [--parity P] [--data-bits N] [--stop-bits N] "
    "[--dry-run -o DIR] [--capture FILE.pcapng]";

CommandRun setUp(CLI::App& command) {
    struct Args {
        FleetOptions options;
        LineArgs line;
        std::string report;
        bool dryRun = false;
        std::string folder;
    };
    auto args = std::make_shared<Args>();
    FleetOptions& options = args->options;
    command.add_option("PROJECT.chg", options.projectPath, "the project every gateway gets")->required();
    command.add_option("TABLE", options.tablePath,
                       "one row per gateway: MAC, Address or Port, and values by fieldbus grid row title")
        ->required();
    command.add_flag("--verify", options.verify, "read each configuration back and compare it, byte for byte");
    command.add_flag("--restart", options.restart,
                     "restart each gateway after its download (after a passing check with --verify)");
    command.add_option("--jobs", options.jobs, "gateways on Ethernet downloaded at once (default 8)")
        ->check(CLI::Range(1, 256));
    command.add_option("--report", args->report, "write the report here, CSV or (.json) JSON, not to standard output");
    command.add_option("--local", options.localAddresses, "a local address to broadcast from (repeatable)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    command.add_flag("--accept-conflicts", options.acceptConflicts, "download despite mapping conflicts (serial)");
    addLineOptions(command, args->line);
    command.add_flag("--dry-run", args->dryRun, "send no write or restart; write each gateway's project to -o DIR");
    command.add_option("-o", args->folder, "the folder of a dry run");
    auto capture = std::make_shared<CaptureRequest>();
    addCaptureOption(command, *capture);
    return [args, capture, &command] {
        FleetOptions& given = args->options;
        const auto wrong = [](const std::string& why) {
            std::cerr << why << "\nusage: veltrane-cli " << kUsage << '\n';
            return 2;
        };
        if (args->dryRun != (command.count("-o") > 0))
            return wrong("--dry-run and -o DIR go together");
        if (args->dryRun && (given.restart || given.verify))
            return wrong("a dry run sends nothing: --verify and --restart do not go with it");
        if (auto why = lineFromOptions(command, args->line, given.line))
            return wrong(*why);
        if (command.count("--report"))
            given.reportPath = args->report;
        if (args->dryRun)
            given.dryRunFolder = args->folder;
        // The fleet's own Ctrl+C handling (no new gateway, every row reported) runs inside the
        // capture, which then ends with the command.
        return runCaptured(*capture, [&] { return runFleetCommand(given, std::cout, std::cerr); }, given.projectPath);
    };
}

const Registration registration("fleet", kUsage,
                                "Downloads one project into many gateways, each with its own values from a table.",
                                setUp);

}  // namespace
}  // namespace veltrane::cli
