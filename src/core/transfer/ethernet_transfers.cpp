#include "core/transfer/ethernet_transfers.h"

#include "core/compare/gateway_comparison.h"
#include "core/strings/strings.h"
#include "core/transfer/download_checks.h"

namespace veltrane {

namespace {

void showFailure(const Error& error, Prompter& prompter) {
    if (isAnnounced(error))
        prompter.messageWithDetail(error.message, error.detail);
}

}  // namespace

DownloadOutcome runEthernetDownload(const Project& project, const ProjectState& state, bool verify,
                                    EthernetLink& link, Prompter& prompter,
                                    std::unique_ptr<StreamSocket>& connection) {
    DownloadOutcome outcome;
    Project prepared = project;
    const bool ready = prepareEthernetDownload(prepared, prompter);
    // The recomputed byte counts stay, even when a later check refuses.
    if (!(prepared == project))
        outcome.records = prepared;
    if (!ready)
        return outcome;

    connection = link.newSocket();
    const ethernet::ConfigurationImage image = ethernet::buildConfigurationImage(prepared, state);
    if (Status written = ethernet::downloadImage(*connection, link.gateway, image); !written) {
        connection.reset();
        // A cancel before the gateway took the image leaves the project as it was.
        if (written.kind() == ErrorKind::Cancelled)
            outcome.records.reset();
        showFailure(written.error(), prompter);
        outcome.error = written.error();
        return outcome;
    }
    outcome.end = DownloadEnd::Downloaded;
    if (!verify)
        return outcome;

    // Read back on a connection of its own: the download's stays open for the restart request.
    std::unique_ptr<StreamSocket> reading = link.newSocket();
    auto readBack = ethernet::uploadImage(*reading, link.gateway, link.clock);
    if (!readBack) {
        outcome.end = DownloadEnd::ReadBackFailed;
        outcome.error = readBack.error();
        return outcome;
    }
    outcome.differences = compareWithEthernetGateway(prepared, state, *readBack);
    outcome.end = outcome.differences.empty() ? DownloadEnd::Verified : DownloadEnd::ReadBackDiffers;
    return outcome;
}

RestartDecision decideEthernetRestart(const DownloadOutcome& download, Prompter& prompter,
                                      RestartAfterFailedCheck afterFailedCheck) {
    if (!download.accepted())
        return RestartDecision::Decline;
    if (download.checkPassed())
        return prompter.ask(tr(Str::EthRestartQuestion), Buttons::OkCancel) == Answer::Ok ? RestartDecision::Send
                                                                                          : RestartDecision::Decline;
    const bool differs = download.end == DownloadEnd::ReadBackDiffers;
    if (afterFailedCheck == RestartAfterFailedCheck::Withhold) {
        prompter.message(tr(differs ? Str::RestartNotSentDiffers : Str::RestartNotSentUnread));
        return RestartDecision::Withhold;
    }
    return prompter.ask(tr(differs ? Str::RestartAnywayDiffers : Str::RestartAnywayUnread), Buttons::YesNoDefaultNo) ==
                   Answer::Yes
               ? RestartDecision::Send
               : RestartDecision::Decline;
}

RestartOutcome sendEthernetRestart(EthernetLink& link, Prompter& prompter, std::unique_ptr<StreamSocket>& connection) {
    Status sent;
    if (connection) {
        // The connection the download left open; a gateway may have dropped it meanwhile.
        sent = connection->isConnected() ? ethernet::sendRestart(*connection)
                                         : Status(makeError(ErrorKind::Io, tr(Str::RestartNoConnection)));
    } else {
        // A second try, after a failed one closed the download's connection: a new one carries it.
        connection = link.newSocket();
        sent = ethernet::connectToGateway(*connection, link.gateway);
        if (sent)
            sent = ethernet::sendRestart(*connection);
    }
    connection.reset();
    if (sent)
        return {RestartEnd::Sent, std::nullopt};
    if (sent.kind() == ErrorKind::Cancelled)
        return {RestartEnd::Declined, sent.error()};
    const std::string reason = sent.kind() == ErrorKind::Unannounced ? tr(Str::RestartNoConnection) : sent.message();
    Error error = makeError(sent.kind(), format(Str::RestartSendFailed, {link.gateway.address, reason}));
    prompter.message(error.message);
    return {RestartEnd::Failed, error};
}

RestartOutcome offerEthernetRestart(const DownloadOutcome& download, EthernetLink& link, Prompter& prompter,
                                    std::unique_ptr<StreamSocket>& connection, RestartAfterFailedCheck afterFailedCheck) {
    switch (decideEthernetRestart(download, prompter, afterFailedCheck)) {
    case RestartDecision::Send:
        return sendEthernetRestart(link, prompter, connection);
    case RestartDecision::Withhold:
        connection.reset();
        return {RestartEnd::Withheld, std::nullopt};
    case RestartDecision::Decline:
        break;
    }
    connection.reset();
    return {RestartEnd::Declined, std::nullopt};
}

Result<ethernet::ConfigurationImage> runEthernetUpload(EthernetLink& link, Prompter& prompter) {
    std::unique_ptr<StreamSocket> socket = link.newSocket();
    auto image = ethernet::uploadImage(*socket, link.gateway, link.clock);
    if (!image)
        showFailure(image.error(), prompter);
    return image;
}

Result<std::vector<ProjectDifference>> compareOverEthernet(const Project& project, const ProjectState& state,
                                                           EthernetLink& link, Prompter& prompter) {
    auto image = runEthernetUpload(link, prompter);
    if (!image)
        return image.error();
    return compareWithEthernetGateway(project, state, *image);
}

}  // namespace veltrane
