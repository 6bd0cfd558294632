// compare FILE.chg --port PATH [line settings]: what a serial gateway holds against the project.

#include "cli/cli_prompter.h"
#include "cli/difference_printer.h"
#include "cli/serial/serial_commands.h"
#include "cli/serial/serial_progress_printer.h"

#include "core/document/document.h"
#include "core/strings/strings.h"
#include "core/transfer/serial_transfers.h"
#include "transport/steady_clock.h"

#include <iostream>

namespace veltrane::cli {

int runSerialCompare(const SerialCompareOptions& options, std::ostream& out, std::ostream& err) {
    // Standard output holds only the list, so progress and messages go to standard error.
    PrintingPrompter prompter({}, err);
    Document document(prompter);
    if (!openSerialProject(document, options.projectPath, SerialProjectUse::Sent, err))
        return kCompareTrouble;
    SerialPortStream port;
    if (!openSerialPort(port, options.line, document.state().DeviceType, err))
        return kCompareTrouble;
    SteadyClock clock;
    SerialLink link{port, clock, {}};
    SerialProgressPrinter progress(true, err, err);
    std::vector<std::string> information;
    const auto differences =
        compareOverSerial(document.project(), document.state(), link, progress, prompter, &information);
    if (!differences)
        return kCompareTrouble;
    err << tr(Str::CompareGatewayInformation) << '\n';
    for (const std::string& line : information)
        err << "  " << line << '\n';
    printDifferences(*differences, options.json, out);
    if (!out.flush())
        return kCompareTrouble;
    return differences->empty() ? 0 : 1;
}

}  // namespace veltrane::cli
