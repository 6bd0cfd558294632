#include "core/transfer/serial_transfers.h"

#include "core/compare/gateway_comparison.h"
#include "core/link/serial/serial_download.h"
#include "core/model/project_kind.h"
#include "core/strings/strings.h"
#include "core/transfer/download_checks.h"

namespace veltrane {

namespace {

void showFailure(const Error& error, Prompter& prompter) {
    if (isAnnounced(error))
        prompter.messageWithDetail(error.message, error.detail);
}

serial::SerialTransferResult runSequence(serial::SerialSequence& sequence, bool upload, SerialLink& link,
                                         serial::SerialTransferObserver& progress) {
    progress.transferStarted(upload);
    return serial::runSerialTransfer(sequence, link.port, link.clock, progress, link.cancelled);
}

// The first exchange only asks for the device information; every later one writes.
constexpr int kExchangesBeforeAnyWrite = 1;

}  // namespace

DownloadOutcome runSerialDownload(const Project& project, const ProjectState& state, bool verify, SerialLink& link,
                                  serial::SerialTransferObserver& progress,
                                  serial::SerialTransferObserver& readBackProgress, Prompter& prompter,
                                  MappingConflictState& conflicts) {
    DownloadOutcome outcome;
    if (!prepareSerialDownload(project, state, prompter, conflicts))
        return outcome;

    serial::SerialDownload download(project, state);
    const serial::SerialTransferResult written = runSequence(download, false, link, progress);
    outcome.closePort = written.closePort;
    if (!written.status || !download.finished()) {
        Error error = written.status ? makeError(ErrorKind::Cancelled, tr(Str::TransferCancelled)) : written.status.error();
        // Nothing is rolled back: a gateway that took some frames holds a mix of both configurations.
        outcome.partlyWritten = written.exchanges > kExchangesBeforeAnyWrite && error.kind != ErrorKind::DeviceMismatch;
        if (outcome.partlyWritten)
            error.detail += (error.detail.empty() ? "" : "\n") + tr(Str::DownloadedPartly);
        showFailure(error, prompter);
        outcome.error = std::move(error);
        return outcome;
    }
    outcome.end = DownloadEnd::Downloaded;
    if (!verify)
        return outcome;

    serial::SerialUpload readBack(state);
    const serial::SerialTransferResult read = runSequence(readBack, true, link, readBackProgress);
    if (!read.status || !readBack.finished()) {
        outcome.end = DownloadEnd::ReadBackFailed;
        outcome.error = read.status ? makeError(ErrorKind::Cancelled, tr(Str::TransferCancelled)) : read.status.error();
        return outcome;
    }
    outcome.differences = compareWithSerialGateway(project, state, readBack);
    outcome.end = outcome.differences.empty() ? DownloadEnd::Verified : DownloadEnd::ReadBackDiffers;
    return outcome;
}

SerialUploadOutcome runSerialUpload(const ProjectState& state, serial::SerialUpload::Base base, SerialLink& link,
                                    serial::SerialTransferObserver& progress, Prompter& prompter,
                                    bool mismatchOffered) {
    SerialUploadOutcome outcome;
    outcome.upload = std::make_shared<serial::SerialUpload>(state, base);
    const serial::SerialTransferResult read = runSequence(*outcome.upload, true, link, progress);
    outcome.closePort = read.closePort;
    outcome.status = read.status;
    if (outcome.status && !outcome.upload->finished())
        outcome.status = makeError(ErrorKind::Cancelled, tr(Str::TransferCancelled));
    if (outcome.status)
        return outcome;
    if (outcome.status.kind() == ErrorKind::DeviceMismatch && base == serial::SerialUpload::Base::OpenProject)
        outcome.gatewayType = serialDeviceTypeOfCode(outcome.upload->deviceCode());
    if (!(mismatchOffered && outcome.gatewayType))
        showFailure(outcome.status.error(), prompter);
    return outcome;
}

Result<std::vector<ProjectDifference>> compareOverSerial(const Project& project, const ProjectState& state,
                                                         SerialLink& link, serial::SerialTransferObserver& progress,
                                                         Prompter& prompter, std::vector<std::string>* information) {
    const SerialUploadOutcome read =
        runSerialUpload(state, serial::SerialUpload::Base::OpenProject, link, progress, prompter);
    if (!read.finished())
        return read.status.error();
    if (information)
        *information = serialGatewayInformation(*read.upload);
    return compareWithSerialGateway(project, state, *read.upload);
}

}  // namespace veltrane
