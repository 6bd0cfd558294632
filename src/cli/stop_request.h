#pragma once
// Ctrl+C and SIGTERM as a request to stop: a flag the command looks at between its steps, so that
// it ends in order (every row reported, a file complete) instead of being killed mid-write.

#include <atomic>

namespace veltrane::cli {

// Clears the flag and routes both signals to it; a system call they interrupt carries on.
void installStopRequest();
// The flag, for threads that look at it.
const std::atomic<bool>& stopRequest();
bool stopRequested();

}  // namespace veltrane::cli
