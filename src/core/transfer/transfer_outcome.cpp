#include "core/transfer/transfer_outcome.h"

#include "core/strings/strings.h"

namespace veltrane {

std::string downloadEnding(const DownloadOutcome& outcome) {
    switch (outcome.end) {
    case DownloadEnd::NotDownloaded:
        return {};
    case DownloadEnd::Downloaded:
    case DownloadEnd::Verified:
        return tr(Str::SerialDownloadSuccess);
    case DownloadEnd::ReadBackDiffers:
        return tr(Str::DownloadedButDiffers);
    case DownloadEnd::ReadBackFailed:
        return format(Str::DownloadedButUnread, {outcome.error ? outcome.error->message : std::string()});
    }
    return {};
}

std::string downloadEndingDetail(const DownloadOutcome& outcome) {
    if (outcome.end == DownloadEnd::ReadBackFailed)
        return outcome.error ? outcome.error->detail : std::string();
    std::string lines;
    for (const ProjectDifference& difference : outcome.differences)
        lines += (lines.empty() ? "" : "\n") + differenceLine(difference);
    return lines;
}

int downloadExitCode(const DownloadOutcome& download, const RestartOutcome& restart) {
    switch (download.end) {
    case DownloadEnd::NotDownloaded:
        return 1;
    case DownloadEnd::ReadBackDiffers:
        return 3;
    case DownloadEnd::ReadBackFailed:
        return 4;
    case DownloadEnd::Downloaded:
    case DownloadEnd::Verified:
        break;
    }
    return restart.end == RestartEnd::Failed ? 5 : 0;
}

bool isAnnounced(const Error& error) {
    return error.kind != ErrorKind::Cancelled && error.kind != ErrorKind::Unannounced;
}

}  // namespace veltrane
