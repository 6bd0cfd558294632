#include "transport/capture/capture_file.h"

#include "core/model/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace veltrane {

namespace {

std::uint64_t microsecondsNow() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// 0 or the errno of the failed write.
int writeAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

Result<std::unique_ptr<CaptureFile>> CaptureFile::open(const std::string& path, std::size_t queueBytes) {
    if (Status usable = checkSaveTarget(path); !usable)
        return usable.error();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return saveError(errno, path);
    Bytes header = capture::sectionHeaderBlock("veltrane");
    const Bytes network = capture::interfaceDescriptionBlock(capture::kLinkTypeRawIpv4, "network", "veltrane sockets");
    header.insert(header.end(), network.begin(), network.end());
    if (const int error = writeAll(fd, header); error != 0) {
        ::close(fd);
        return saveError(error, path);
    }
    return std::unique_ptr<CaptureFile>(new CaptureFile(path, fd, queueBytes));
}

CaptureFile::CaptureFile(std::string path, int fd, std::size_t queueBytes)
    : m_path(std::move(path)), m_fd(fd), m_queueLimit(queueBytes) {
    m_thread = std::thread([this] { run(); });
}

CaptureFile::~CaptureFile() { stop(); }

std::uint32_t CaptureFile::addSerialInterface(const std::string& name, const std::string& description) {
    Bytes block = capture::interfaceDescriptionBlock(capture::kLinkTypeUser0, name, description);
    std::lock_guard lock(m_mutex);
    const std::uint32_t id = m_nextInterface++;
    // An interface block is never dropped: the packets after it would name an interface the
    // file does not have.
    m_queueBytes += block.size();
    m_queue.push_back({std::move(block), 0});
    ++m_enqueued;
    m_wake.notify_one();
    return id;
}

void CaptureFile::record(std::uint32_t interfaceId, Bytes packet, std::optional<capture::Direction> direction,
                         std::string comment) {
    Bytes block = capture::enhancedPacketBlock(interfaceId, microsecondsNow(), packet, direction, comment);
    enqueue({std::move(block), 1}, true);
}

void CaptureFile::enqueue(Pending pending, bool isPacket) {
    std::lock_guard lock(m_mutex);
    if (m_stopping || m_failure || (isPacket && m_queueBytes + pending.block.size() > m_queueLimit)) {
        m_unwritten += pending.packets;
        return;
    }
    m_queueBytes += pending.block.size();
    m_queue.push_back(std::move(pending));
    ++m_enqueued;
    m_wake.notify_one();
}

void CaptureFile::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty() && m_stopping)
            break;
        // Take the whole queue, and write it as one buffer of whole blocks.
        std::deque<Pending> batch;
        batch.swap(m_queue);
        m_queueBytes = 0;
        lock.unlock();
        Bytes buffer;
        std::uint64_t packets = 0;
        for (const Pending& pending : batch) {
            buffer.insert(buffer.end(), pending.block.begin(), pending.block.end());
            packets += pending.packets;
        }
        const int error = m_failure ? 0 : writeAll(m_fd, buffer);
        lock.lock();
        if (error != 0 && !m_failure)
            m_failure = saveError(error, m_path);
        (m_failure ? m_unwritten : m_written) += packets;
        m_finished += batch.size();
        m_drained.notify_all();
    }
    ::close(m_fd);
    m_fd = -1;
}

void CaptureFile::flush() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_enqueued;
    m_drained.wait(lock, [&] { return m_finished >= target || m_stopped; });
}

void CaptureFile::stop() {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_stopping = true;
        m_stopped = true;
        m_wake.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

std::uint64_t CaptureFile::written() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

std::uint64_t CaptureFile::unwritten() const {
    std::lock_guard lock(m_mutex);
    return m_unwritten;
}

std::optional<Error> CaptureFile::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

}  // namespace veltrane
