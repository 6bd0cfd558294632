// download FILE.chg --port PATH [line settings]: writes the project into a serial gateway.

#include "cli/cli_prompter.h"
#include "cli/difference_printer.h"
#include "cli/serial/serial_commands.h"
#include "cli/serial/serial_progress_printer.h"

#include <iostream>

#include "core/document/document.h"
#include "core/transfer/link_session.h"
#include "core/transfer/serial_transfers.h"
#include "core/transfer/upload_adoption.h"
#include "transport/steady_clock.h"

namespace veltrane::cli {

int runSerialDownload(const SerialDownloadOptions& options, std::ostream& out, std::ostream& err) {
    // Messages and the conflict question go to standard error, the question with its answer.
    PrintingPrompter prompter({options.acceptConflicts ? Answer::Yes : Answer::No}, err, true);
    Document document(prompter);
    if (!openSerialProject(document, options.projectPath, SerialProjectUse::Sent, err))
        return 1;
    if (!serialDownloadMayOpen(document))
        return 1;
    SerialPortStream port;
    if (!openSerialPort(port, options.line, document.state().DeviceType, err))
        return 1;
    LinkSession session;
    SteadyClock clock;
    SerialLink link{port, clock, {}};
    SerialProgressPrinter progress(false, out, err);
    SerialProgressPrinter readBackProgress(true, out, err);
    const DownloadOutcome outcome = runSerialDownload(document.project(), document.state(), options.verify, link,
                                                      progress, readBackProgress, prompter, session.conflicts);
    printDownloadEnding(outcome, out, err);
    const int code = downloadExitCode(outcome);
    // A success that could not be printed is no success.
    if (code == 0 && !out.flush())
        return 1;
    return code;
}

}  // namespace veltrane::cli
