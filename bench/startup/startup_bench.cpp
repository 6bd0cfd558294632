// Start-up time and peak memory of the application against a bare Qt window (a QMainWindow holding
// one QTreeWidget), under a real X server: the time from starting the program to its main window
// being mapped (a splash screen does not count), and the peak resident memory of the process once
// it has settled. Each program is started 11 times in turn; medians and their ratios are reported,
// against the bare window at its default size and, for comparison, at the application's (the
// screen is 1366 x 768, where the application opens maximized), and the bare window linked with the
// libraries the application links beyond Qt Widgets (what loading them costs).
// Build with -DCMAKE_BUILD_TYPE=Release for figures that mean something. Runs in a network
// namespace of its own (it must run as root), each start with fresh settings.
//
//   startup_bench [RUNS]
//
// Needs Xvfb (Debian package xvfb, not installed by tools/install-deps.sh: apt-get install xvfb);
// it is started on a display of its own unless DISPLAY names one. No window manager is needed.

#include "support/private_network.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct VirtualScreen {
    pid_t pid = -1;
    bool start() {
        if (const char* given = std::getenv("DISPLAY"); given && *given)
            return true;
        const std::string display = ":" + std::to_string(60 + ::getpid() % 30);
        pid = ::fork();
        if (pid == 0) {
            ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset", nullptr);
            std::_Exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::setenv("DISPLAY", display.c_str(), 1);
        return std::filesystem::exists(socket);
    }
    ~VirtualScreen() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// A window that is a splash screen by its window type.
bool isSplash(Display* display, Window window) {
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom splash = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, type, 0, 32, False, XA_ATOM, &actual, &format, &count, &left, &data) ==
            Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, splash) != atoms + count;
        XFree(data);
    }
    return found;
}

struct Start {
    double seconds = 0;  // to the main window mapped; negative when it never was
    double peakMegabytes = 0;
};

struct Program {
    const char* name;
    std::string path;
    const char* argument;  // or nullptr
};

Start startOnce(const Program& program, const std::filesystem::path& home) {
    Display* display = XOpenDisplay(nullptr);
    Start result{-1, 0};
    if (!display)
        return result;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const auto begun = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::execl(program.path.c_str(), program.path.c_str(), program.argument, nullptr);
        std::_Exit(127);
    }
    const auto deadline = begun + std::chrono::seconds(20);
    while (Clock::now() < deadline && result.seconds < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !isSplash(display, event.xmap.window)) {
                result.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
                break;
            }
        }
        if (result.seconds < 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Settled: what it keeps once the window is up and its first events are handled.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    XCloseDisplay(display);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    if (const std::string why = veltrane::testing::enterPrivateNetwork(); !why.empty()) {
        std::fprintf(stderr, "startup_bench: %s\n", why.c_str());
        return 1;
    }
    VirtualScreen screen;
    if (!screen.start()) {
        std::fprintf(stderr, "startup_bench: Xvfb did not start (apt-get install xvfb)\n");
        return 1;
    }
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("veltrane-startup-bench-" + std::to_string(::getpid()));
    const std::vector<Program> programs = {{"bare QMainWindow + QTreeWidget", VELTRANE_BARE_WINDOW, nullptr},
                                           {"the same, maximized", VELTRANE_BARE_WINDOW, "--maximized"},
                                           {"the same, with the app's libraries", VELTRANE_BARE_WINDOW_LINKED, nullptr},
                                           {"veltrane", VELTRANE_APP, nullptr}};
    const std::size_t app = programs.size() - 1;
    std::vector<std::vector<double>> seconds(programs.size()), megabytes(programs.size());
    // One start of each first, so that all find their libraries in the page cache.
    for (const Program& program : programs)
        startOnce(program, home);
    for (int run = 0; run < runs; ++run)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const Start start = startOnce(programs[p], home);
            if (start.seconds < 0) {
                std::fprintf(stderr, "startup_bench: %s mapped no window\n", programs[p].name);
                return 1;
            }
            seconds[p].push_back(start.seconds);
            megabytes[p].push_back(start.peakMegabytes);
        }
    std::filesystem::remove_all(home);
    for (std::size_t p = 0; p < programs.size(); ++p)
        std::printf("%-36s start %6.3f s (min %6.3f, max %6.3f)  peak RSS %6.1f MB\n", programs[p].name, median(seconds[p]),
                    *std::min_element(seconds[p].begin(), seconds[p].end()),
                    *std::max_element(seconds[p].begin(), seconds[p].end()), median(megabytes[p]));
    for (std::size_t reference = 0; reference < app; ++reference)
        std::printf("veltrane / %-34s start %6.2fx  peak RSS %6.2fx  (medians of %d)\n", programs[reference].name,
                    median(seconds[app]) / median(seconds[reference]),
                    median(megabytes[app]) / median(megabytes[reference]), runs);
    return 0;
}
