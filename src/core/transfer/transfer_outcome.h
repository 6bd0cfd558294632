#pragma once
// How a download ended, typed. The transfer use-cases fill it; the window and veltrane-cli only
// render it, so a read-back that differs, a failed read-back and a restart that could not be sent
// end the same way in both.

#include "core/common/result.h"
#include "core/compare/project_diff.h"
#include "core/model/records.h"

#include <optional>
#include <string>
#include <vector>

namespace veltrane {

enum class DownloadEnd {
    NotDownloaded,    // refused before the write, or the write failed or was cancelled
    Downloaded,       // the gateway accepted it; no check was asked for
    Verified,         // accepted, and read back equal byte for byte
    ReadBackDiffers,  // accepted, but the gateway holds something else
    ReadBackFailed,   // accepted, but it could not be read back
};

struct DownloadOutcome {
    DownloadEnd end = DownloadEnd::NotDownloaded;
    // What stopped the write, or why the read-back failed. Absent after a refusal whose message
    // the checks have shown.
    std::optional<Error> error;
    std::vector<ProjectDifference> differences;  // ReadBackDiffers
    // A serial download stopped after the gateway had taken some of its frames.
    bool partlyWritten = false;
    // The gateway is of another type: the serial port is to be closed.
    bool closePort = false;
    // The records as the download left them (the byte counts it recomputes), to be kept in the
    // project; absent when nothing changed or a cancel before the write puts the old ones back.
    std::optional<Project> records;

    bool accepted() const { return end != DownloadEnd::NotDownloaded; }
    // True when no check was asked for or the check found the image the download wrote.
    bool checkPassed() const { return end == DownloadEnd::Downloaded || end == DownloadEnd::Verified; }
};

// The line that says how an accepted download ended: the usual success text, or that the download
// succeeded and the check after it did not. Empty for a download that was not accepted.
std::string downloadEnding(const DownloadOutcome& outcome);

// What lies behind an ending whose check did not pass: one line per difference, or why the
// configuration could not be read back.
std::string downloadEndingDetail(const DownloadOutcome& outcome);

enum class RestartEnd {
    Declined,  // the user (or the command line) did not ask for it; the connection is closed
    Withheld,  // not sent because the check after the download did not pass (veltrane-cli)
    Sent,
    Failed,    // the request could not be sent; its message has been shown
};

struct RestartOutcome {
    RestartEnd end = RestartEnd::Declined;
    std::optional<Error> error;
};

// veltrane-cli download's exit code: 0 downloaded (and read back equal when asked), 1 not
// downloaded, 3 downloaded but read back differently, 4 downloaded but not read back, 5 downloaded
// (and checked when asked) but the restart request could not be sent. 2 stays the usage error.
int downloadExitCode(const DownloadOutcome& download, const RestartOutcome& restart = {});

// A failure worth a message box or a line of its own: not a cancel, not one the rules keep quiet.
bool isAnnounced(const Error& error);

}  // namespace veltrane
