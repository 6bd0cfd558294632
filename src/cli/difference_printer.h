#pragma once
// The list of differences that diff, compare and download --verify print, and how a download ends.

#include "core/compare/project_diff.h"
#include "core/transfer/transfer_outcome.h"

#include <ostream>
#include <vector>

namespace veltrane::cli {

// The exit code of a comparison that could not read a side (a damaged file, a gateway that did not answer).
inline constexpr int kCompareTrouble = 2;

// One line per difference, or {"equal": ..., "differences": [...]}.
void printDifferences(const std::vector<ProjectDifference>& differences, bool json, std::ostream& out);

}  // namespace veltrane::cli

namespace veltrane::cli {

// How an accepted download ended, as both links print it: the success line on `out`, or on `err`
// that the download succeeded and its check did not, with what differs (on `out`) or why the
// configuration could not be read back.
void printDownloadEnding(const DownloadOutcome& outcome, std::ostream& out, std::ostream& err);

}  // namespace veltrane::cli
