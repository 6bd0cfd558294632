#pragma once
// A pcapng capture being written. Packets are handed over from any thread and wait in a queue
// bounded in bytes; a thread of its own writes them, so a slow disk never holds up a transfer or
// the debug monitor. A packet that finds the queue full is not written and is counted. The file
// holds only whole blocks at any moment (each batch goes out in one write), so a program stopped
// mid-capture leaves a file every reader opens.

#include "core/capture/pcapng_blocks.h"
#include "core/common/result.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace veltrane {

inline constexpr std::size_t kDefaultCaptureQueueBytes = 32u << 20;

class CaptureFile {
public:
    // The interface every IPv4 packet is recorded on.
    static constexpr std::uint32_t kNetworkInterface = 0;

    // Creates or truncates the file and writes its header; refuses what a save refuses (a directory,
    // a device, a FIFO) and reports a full disk as a save does.
    static Result<std::unique_ptr<CaptureFile>> open(const std::string& path,
                                                     std::size_t queueBytes = kDefaultCaptureQueueBytes);
    // Writes what waits, then closes the file.
    ~CaptureFile();

    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    // A new interface for a serial port; its packets use the returned id.
    std::uint32_t addSerialInterface(const std::string& name, const std::string& description);
    // Queues one packet, stamped now; returns at once.
    void record(std::uint32_t interfaceId, Bytes packet, std::optional<capture::Direction> direction,
                std::string comment = {});
    // Writes everything queued so far and waits until it is in the file.
    void flush();
    // Ends the capture: what waits is written and the file closed. Later records are ignored.
    void stop();

    const std::string& path() const { return m_path; }
    std::uint64_t written() const;
    // Packets that found the queue full, or came after writing failed.
    std::uint64_t unwritten() const;
    // Why writing stopped, if it did.
    std::optional<Error> failure() const;

private:
    struct Pending {
        Bytes block;
        std::uint64_t packets = 0;  // 0 for an interface block
    };

    CaptureFile(std::string path, int fd, std::size_t queueBytes);
    void enqueue(Pending pending, bool isPacket);
    void run();

    std::string m_path;
    int m_fd;
    std::size_t m_queueLimit;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    std::deque<Pending> m_queue;
    std::size_t m_queueBytes = 0;
    std::uint32_t m_nextInterface = 1;
    std::uint64_t m_enqueued = 0;   // blocks ever queued
    std::uint64_t m_finished = 0;   // blocks written or given up
    std::uint64_t m_written = 0;
    std::uint64_t m_unwritten = 0;
    std::optional<Error> m_failure;
    bool m_stopping = false;
    bool m_stopped = false;
    std::thread m_thread;
};

}  // namespace veltrane
