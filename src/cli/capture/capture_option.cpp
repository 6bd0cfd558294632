#include "cli/capture/capture_option.h"

#include "core/model/project_file.h"
#include "core/strings/strings.h"
#include "transport/capture/capture_tap.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <thread>

namespace veltrane::cli {

namespace {

// Ctrl+C and SIGTERM reach a thread through this pipe; it ends the capture, then lets the
// signal stop the program as it would have.
int g_signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int signalNumber) {
    const auto byte = static_cast<unsigned char>(signalNumber);
    (void)!::write(g_signalPipe[1], &byte, 1);
}

void tellUnwritten(const CaptureFile& file, std::ostream& err) {
    if (const auto failure = file.failure())
        err << failure->message << '\n';
    if (const std::uint64_t unwritten = file.unwritten())
        err << format(Str::CaptureUnwritten, {std::to_string(unwritten), file.path()}) << '\n';
}

class SignalWatch {
public:
    explicit SignalWatch(std::shared_ptr<CaptureFile> file) {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
            return;
        m_thread = std::thread([file] {
            unsigned char byte = 0;
            while (::read(g_signalPipe[0], &byte, 1) < 0 && errno == EINTR) {
            }
            if (byte == 0)
                return;  // the command ended on its own
            capture_tap::install(nullptr);
            file->stop();
            tellUnwritten(*file, std::cerr);
            std::signal(byte, SIG_DFL);
            ::raise(byte);
        });
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
    ~SignalWatch() {
        if (!m_thread.joinable())
            return;
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        const unsigned char quit = 0;
        (void)!::write(g_signalPipe[1], &quit, 1);
        m_thread.join();
        ::close(g_signalPipe[0]);
        ::close(g_signalPipe[1]);
    }

private:
    std::thread m_thread;
};

std::optional<NewProjectKind> kindOfFile(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    auto loaded = readProjectFile(path, ProjectState{});
    if (!loaded || loaded->emptyFile)
        return std::nullopt;  // the command itself says what is wrong with the file
    return NewProjectKind{loaded->DeviceType, loaded->flags};
}

}  // namespace

void addCaptureOption(CLI::App& command, CaptureRequest& request) {
    command.add_option("--capture", request.path,
                       "record everything sent and received into this pcapng file (for Wireshark)");
}

int runCaptured(const CaptureRequest& request, const std::function<int()>& run, const std::string& projectFile) {
    if (request.path.empty())
        return run();
    auto opened = CaptureFile::open(request.path);
    if (!opened) {
        std::cerr << opened.message() << '\n';
        return 1;
    }
    std::shared_ptr<CaptureFile> file = std::move(*opened);
    capture_tap::setProjectKind(kindOfFile(projectFile));
    capture_tap::install(file);
    int code = 0;
    {
        SignalWatch watch(file);
        code = run();
    }
    capture_tap::install(nullptr);
    file->stop();
    tellUnwritten(*file, std::cerr);
    return code;
}

}  // namespace veltrane::cli
