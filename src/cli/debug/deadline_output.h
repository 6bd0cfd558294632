#pragma once
// Standard output for a command that must end on time however slowly its reader reads: every write
// gives up at a given moment instead of blocking in the kernel, so a pipe that is held open and
// never read cannot keep the process alive past its limit.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace veltrane::cli {

class DeadlineOutput {
public:
    using Clock = std::chrono::steady_clock;

    // Takes the descriptor as it is: a pipe, terminal or device is reopened without blocking for
    // this writer alone, so the descriptor the shell shares keeps its flags. `stopAsked` is looked
    // at while a write waits.
    DeadlineOutput(int fd, std::function<bool()> stopAsked);
    ~DeadlineOutput();
    DeadlineOutput(const DeadlineOutput&) = delete;
    DeadlineOutput& operator=(const DeadlineOutput&) = delete;

    enum class Outcome { Written, TimedOut, Failed };

    // Writes the bytes whole, or as many as the reader takes until `limit` (when `stoppable`, or
    // until stopAsked()). `written` counts the bytes that went out.
    Outcome write(std::string_view bytes, Clock::time_point limit, bool stoppable, std::size_t& written);
    // Why a write failed (a full disk, a reader that has gone): the system's text.
    const std::string& failure() const { return m_failure; }

private:
    // Waits until the descriptor takes bytes, at most until `limit`; false when it is time to give up.
    bool waitWritable(Clock::time_point limit, bool stoppable);

    int m_fd = -1;
    int m_own = -1;        // the descriptor reopened without blocking, or -1
    bool m_small = false;  // could not be reopened: writes of at most one pipe buffer, after poll()
    std::function<bool()> m_stopAsked;
    std::string m_failure;
};

}  // namespace veltrane::cli
