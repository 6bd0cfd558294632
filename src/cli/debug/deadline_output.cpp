#include "cli/debug/deadline_output.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace veltrane::cli {

DeadlineOutput::DeadlineOutput(int fd, std::function<bool()> stopAsked) : m_fd(fd), m_stopAsked(std::move(stopAsked)) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return;  // a file never waits for a reader, and its offset must stay the shell's
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    m_own = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_own >= 0)
        m_fd = m_own;
    else
        m_small = true;  // a socket: poll() first, then no more than the kernel promised to take
}

DeadlineOutput::~DeadlineOutput() {
    if (m_own >= 0)
        ::close(m_own);
}

bool DeadlineOutput::waitWritable(Clock::time_point limit, bool stoppable) {
    for (;;) {
        if (stoppable && m_stopAsked && m_stopAsked())
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{m_fd, POLLOUT, 0};
        // Short slices, so that a stop asked by a signal is seen at once.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 50)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR) {
            m_failure = std::strerror(errno);
            return false;
        }
    }
}

DeadlineOutput::Outcome DeadlineOutput::write(std::string_view bytes, Clock::time_point limit, bool stoppable,
                                              std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        if (m_small && !waitWritable(limit, stoppable))
            return m_failure.empty() ? Outcome::TimedOut : Outcome::Failed;
        std::size_t chunk = bytes.size() - written;
        if (m_small)
            chunk = std::min<std::size_t>(chunk, PIPE_BUF);
        const ssize_t done = ::write(m_fd, bytes.data() + written, chunk);
        if (done > 0) {
            written += static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!m_small && !waitWritable(limit, stoppable))
                return m_failure.empty() ? Outcome::TimedOut : Outcome::Failed;
            continue;
        }
        m_failure = done < 0 ? std::strerror(errno) : "nothing was written";
        return Outcome::Failed;
    }
    return Outcome::Written;
}

}  // namespace veltrane::cli
