// How fast the debug window answers a key or a click while reports flood in: the window under a
// real X server (Xvfb, which pays for painting as a desktop does, where the offscreen platform does
// not), veltrane-gwsim sending at a fixed rate with every report acknowledged, commands plotted.
// Keys and clicks go through the X server (XSendEvent), so they queue behind whatever the window
// is busy with, as a user's do. Runs in a network namespace of its own (it must run as root).
//
//   debug_response_bench [--rate N] [--plotted N] [--seconds S] [--shot FILE]
//
//   --rate     reports per second (default 5000)
//   --plotted  commands selected in the live table and plotted, at most 8 (default 8)
//   --seconds  how long keys and clicks are sent (default 10)
//   --shot     saves the screen (1024 x 600) at the end
//
// Needs Xvfb (Debian package xvfb, not installed by tools/install-deps.sh: apt-get install xvfb);
// it is started on a display of its own unless DISPLAY names one. No window manager is needed.
//
// Reported, each as median, 95th percentile and worst over all tries: a key (= and -, zooming the
// plot) from sent to handled and to the plot painted with the new span; a click on Pause from sent
// to handled; a click on Send from sent to the gateway's acknowledgement of the write.

#include "app/common/qt_text.h"
#include "app/debug/debug_dialog.h"
#include "app/debug/live_table_model.h"
#include "app/debug/trend_plot.h"
#include "core/debug/debug_monitor.h"
#include "core/debug/trend_series.h"
#include "eight_command_state.h"
#include "core/interaction/file_chooser.h"
#include "core/interaction/prompter.h"
#include "core/link/ethernet/configuration_image.h"
#include "core/model/project_defaults.h"
#include "sim/engine/gateway_state_file.h"
#include "support/private_network.h"
#include "support/simulator_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace veltrane;
using namespace veltrane::testing;

namespace {

struct Options {
    std::string rate = "5000";
    int plotted = 8;
    double seconds = 10;
    std::string shot;
};

// Xvfb on a display of its own; stopped with the bench.
struct VirtualScreen {
    pid_t pid = -1;
    bool start() {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            return true;
        const std::string display = ":" + std::to_string(60 + ::getpid() % 30);
        pid = ::fork();
        if (pid == 0) {
            ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x600x24", "-nolisten", "tcp", "-noreset", nullptr);
            std::_Exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!std::filesystem::exists(socket))
            return false;
        qputenv("DISPLAY", QByteArray::fromStdString(display));
        return true;
    }
    ~VirtualScreen() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Key presses and clicks as the X server delivers them, from a connection of the bench's own.
class XInput {
public:
    XInput() : m_display(XOpenDisplay(nullptr)) {}
    ~XInput() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool open() const { return m_display != nullptr; }

    void key(QWidget* window, KeySym symbol) {
        XKeyEvent event{};
        event.display = m_display;
        event.window = static_cast<Window>(window->winId());
        event.root = DefaultRootWindow(m_display);
        event.keycode = XKeysymToKeycode(m_display, symbol);
        event.same_screen = True;
        event.type = KeyPress;
        XSendEvent(m_display, event.window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
        event.type = KeyRelease;
        XSendEvent(m_display, event.window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
        XFlush(m_display);
    }

    void click(QWidget* button) {
        QWidget* window = button->window();
        const QPoint at = button->mapTo(window, button->rect().center());
        XButtonEvent event{};
        event.display = m_display;
        event.window = static_cast<Window>(window->winId());
        event.root = DefaultRootWindow(m_display);
        event.x = at.x();
        event.y = at.y();
        event.button = Button1;
        event.same_screen = True;
        event.type = ButtonPress;
        XSendEvent(m_display, event.window, True, ButtonPressMask, reinterpret_cast<XEvent*>(&event));
        event.type = ButtonRelease;
        event.state = Button1Mask;
        XSendEvent(m_display, event.window, True, ButtonReleaseMask, reinterpret_cast<XEvent*>(&event));
        XFlush(m_display);
    }

private:
    Display* m_display;
};

struct Times {
    const char* what;
    std::vector<double> ms;
    void print() const {
        if (ms.empty()) {
            std::printf("%-34s no answer\n", what);
            return;
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))]; };
        std::printf("%-34s n %3zu  median %7.1f ms  p95 %7.1f ms  worst %7.1f ms\n", what, sorted.size(), at(0.5),
                    at(0.95), sorted.back());
    }
};

std::string eightCommandState(const std::filesystem::path& dir) {
    const std::string path = (dir / "state.txt").string();
    return bench::writeEightCommandState(path) ? path : std::string();
}

// Runs the event loop until `done` or `ms` pass; the time it took.
double waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < static_cast<qint64>(ms))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--rate")
            options.rate = value;
        else if (name == "--plotted")
            options.plotted = std::clamp(std::stoi(value), 0, 8);
        else if (name == "--seconds")
            options.seconds = std::stod(value);
        else if (name == "--shot")
            options.shot = value;
    }
    if (const std::string why = enterPrivateNetwork(); !why.empty()) {
        std::fprintf(stderr, "debug_response_bench: %s\n", why.c_str());
        return 1;
    }
    VirtualScreen screen;
    if (!screen.start()) {
        std::fprintf(stderr, "debug_response_bench: Xvfb did not start (apt-get install xvfb)\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    XInput input;
    if (!input.open())
        return 1;

    const auto dir = std::filesystem::temp_directory_path() / ("veltrane-response-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string state = eightCommandState(dir);
    SimulatorProcess sim(VELTRANE_GWSIM, {"--gateway", "ip=127.0.0.2", "--no-broadcast", "--state", state,
                                          "--debug-rate", options.rate});
    if (!sim.waitFor("listening"))
        return 1;

    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    DebugConnection connection;
    connection.transport = DebugTransport::Ethernet;
    connection.gateway = QHostAddress(QStringLiteral("127.0.0.2"));
    DebugDialog dialog(connection, prompter, files);
    dialog.show();
    dialog.activateWindow();
    TrendPlot* plot = dialog.trendPlot();
    waitFor([&] { return dialog.liveTable().rowCount() >= 8; }, 5000);
    QItemSelectionModel* selection = dialog.liveView()->selectionModel();
    for (int row = 0; row < options.plotted && row < dialog.liveTable().rowCount(); ++row)
        selection->select(dialog.liveTable().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    plot->setFocus();
    // The plot fills with a few seconds of reports before the first try.
    waitFor([] { return false; }, 3000);
    std::printf("%s reports/s, %zu commands plotted, window %dx%d on %dx%d\n", options.rate.c_str(),
                dialog.trend().tracks().size(), dialog.width(), dialog.height(), dialog.screen()->size().width(),
                dialog.screen()->size().height());

    Times keyHandled{"key to handled", {}}, keyPainted{"key to plot painted", {}}, pauseClick{"click Pause to handled", {}},
        sendClick{"click Send to write acknowledged", {}};
    QPushButton* pause = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == qtr(Str::DebugPlotPause))
            pause = button;
    const auto since = [](const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; };
    QElapsedTimer total;
    total.start();
    for (int round = 0; static_cast<double>(total.elapsed()) < options.seconds * 1000; ++round) {
        QElapsedTimer clock;
        // A key: = zooms in, - zooms out again.
        const std::int64_t span = plot->spanMs();
        const std::uint64_t paints = plot->paintCount();
        // A click on a button took the focus: keys go to the plot again, as after a click on it.
        plot->setFocus();
        clock.start();
        input.key(&dialog, round % 2 == 0 ? XK_equal : XK_minus);
        waitFor([&] { return plot->spanMs() != span; }, 5000);
        if (plot->spanMs() != span)
            keyHandled.ms.push_back(since(clock));
        std::uint64_t paintsAfterKey = plot->paintCount();
        waitFor([&] { return plot->paintCount() > paintsAfterKey || plot->paintCount() > paints + 1; }, 5000);
        if (plot->spanMs() != span && plot->paintCount() > paints)
            keyPainted.ms.push_back(since(clock));
        waitFor([] { return false; }, 100);

        // Pause and resume by clicking.
        if (pause) {
            const bool paused = plot->paused();
            clock.start();
            input.click(pause);
            waitFor([&] { return plot->paused() != paused; }, 5000);
            if (plot->paused() != paused)
                pauseClick.ms.push_back(since(clock));
            waitFor([] { return false; }, 100);
        }
        // Send, every third round: answered when the gateway acknowledged the write.
        if (round % 3 == 2 && dialog.sendButton()->isEnabled()) {
            bool written = false;
            QMetaObject::Connection c = QObject::connect(&dialog, &DebugDialog::written, [&] { written = true; });
            clock.start();
            input.click(dialog.sendButton());
            waitFor([&] { return written; }, 10000);
            if (written)
                sendClick.ms.push_back(since(clock));
            QObject::disconnect(c);
        }
        waitFor([] { return false; }, 100);
    }
    if (plot->paused())
        plot->setPaused(false);
    waitFor([] { return false; }, 500);
    keyHandled.print();
    keyPainted.print();
    pauseClick.print();
    sendClick.print();
    std::printf("dropped (came faster than shown): %llu, acknowledged %llu, plot paints %llu\n",
                static_cast<unsigned long long>(dialog.droppedReports()),
                static_cast<unsigned long long>(dialog.counts().acknowledged),
                static_cast<unsigned long long>(plot->paintCount()));
    if (!options.shot.empty())
        std::printf("screen saved: %s\n", QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(options.shot)) ? "yes" : "no");
    dialog.exitDialog();
    std::filesystem::remove_all(dir);
    return 0;
}
