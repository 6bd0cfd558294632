#include "cli/ethernet/ethernet_commands.h"
#include "cli/ethernet/gateway_login.h"

#include "cli/cli_prompter.h"
#include "cli/difference_printer.h"
#include "core/document/document.h"
#include "core/model/file_io.h"
#include "core/strings/strings.h"
#include "core/transfer/download_checks.h"
#include "core/transfer/ethernet_entry.h"
#include "core/transfer/ethernet_transfers.h"
#include "core/transfer/link_session.h"
#include "core/transfer/upload_adoption.h"
#include "transport/ethernet/ethernet_environment.h"
#include "transport/steady_clock.h"
#include "transport/tcp_stream_socket.h"

namespace veltrane::cli {

namespace {

ethernet::GatewayEndpoint gatewayOf(const ethernet::GatewaySelection& selection) {
    return {selection.GatewayAddress, endpointsFromEnvironment().gatewayTcpPort};
}

// The project must be one of the Ethernet gateway; then the Log In, as the Scan dialog's.
bool logInFor(const Document& document, const GatewayTarget& target, ethernet::GatewaySelection& selection,
              std::ostream& out, std::ostream& err) {
    if (deviceProfile(document.state().DeviceType).link != LinkKind::Ethernet) {
        err << tr(Str::EthNotEthernetProject) << '\n';
        return false;
    }
    return logIn(target.to, target.broadcast, target.localAddresses, selection, out);
}

// The link of one command: fresh sockets on this thread, nobody to cancel them.
struct CommandLink {
    explicit CommandLink(const ethernet::GatewaySelection& selection)
        : link{gatewayOf(selection), [] { return std::make_unique<TcpStreamSocket>(); }, clock} {}
    SteadyClock clock;
    EthernetLink link;
};

}  // namespace

int runDownloadCommand(const DownloadOptions& options, std::ostream& out, std::ostream& err) {
    PrintingPrompter prompter({options.restart ? Answer::Ok : Answer::Cancel}, out);
    Document document(prompter);
    if (!openProjectToSend(document, options.file))
        return 1;
    LinkSession session;
    if (!logInFor(document, options.gateway, session.gateway, out, err))
        return 1;
    if (!ethernetEntryAllowed(EthernetOperation::Download, session.gateway, document.state(), prompter) ||
        !ethernetDownloadMayOpen(document.project(), document.state(), prompter, session.conflicts))
        return 1;
    CommandLink link(session.gateway);
    std::unique_ptr<StreamSocket> connection;
    const DownloadOutcome download =
        runEthernetDownload(document.project(), document.state(), options.verify, link.link, prompter, connection);
    printDownloadEnding(download, out, err);
    const RestartOutcome restart =
        offerEthernetRestart(download, link.link, prompter, connection, RestartAfterFailedCheck::Withhold);
    if (restart.end == RestartEnd::Sent)
        out << tr(Str::EthRestartSent) << '\n';
    out.flush();
    return downloadExitCode(download, restart);
}

int runCompareCommand(const CompareOptions& options, std::ostream& out, std::ostream& err) {
    // Standard output holds only the list; messages go to standard error.
    PrintingPrompter prompter({}, err);
    Document document(prompter);
    if (!openProjectToSend(document, options.file))
        return kCompareTrouble;
    LinkSession session;
    if (!logInFor(document, options.gateway, session.gateway, err, err) ||
        !ethernetEntryAllowed(EthernetOperation::Upload, session.gateway, document.state(), prompter))
        return kCompareTrouble;
    CommandLink link(session.gateway);
    const auto differences = compareOverEthernet(document.project(), document.state(), link.link, prompter);
    if (!differences)
        return kCompareTrouble;
    printDifferences(*differences, options.json, out);
    if (!out.flush())
        return kCompareTrouble;
    return differences->empty() ? 0 : 1;
}

int runUploadCommand(const UploadOptions& options, std::ostream& out, std::ostream& err) {
    PrintingPrompter prompter({}, out);
    Document document(prompter);
    if (options.into) {
        if (!document.openDocument(*options.into))
            return 1;
    } else {
        document.newDocument();
    }
    // An output that could never be saved is told before the gateway is asked anything.
    if (const Status usable = checkSaveTarget(options.output); !usable) {
        prompter.message(usable.message());
        return 1;
    }
    LinkSession session;
    if (!logInFor(document, options.gateway, session.gateway, out, err) ||
        !ethernetEntryAllowed(EthernetOperation::Upload, session.gateway, document.state(), prompter))
        return 1;
    CommandLink link(session.gateway);
    const auto image = runEthernetUpload(link.link, prompter);
    if (!image)
        return 1;
    adoptEthernetUpload(document, *image, link.link.gateway.address);
    if (!document.saveDocument(options.output))
        return 1;
    prompter.message(tr(Str::SerialUploadSuccess));
    out << ethernetUploadNotCarried() << '\n';
    return 0;
}

}  // namespace veltrane::cli
