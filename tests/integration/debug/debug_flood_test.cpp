// A gateway that reports as fast as loopback carries them, unacknowledged: veltrane-cli's monitor and
// write keep their time limits, counts and Ctrl+C, and memory stays bounded. The receiver's queue
// drops, and counts, what its reader does not take.

#include "core/link/ethernet/configuration_image.h"
#include "transport/debug_receiver.h"
#include "sim/engine/gateway_state_file.h"
#include "support/cli_runner.h"
#include "support/private_network.h"
#include "support/project_builder.h"
#include "support/simulator_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace veltrane;
using namespace veltrane::testing;
using std::chrono::milliseconds;

namespace {

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// The most a monitor may grow to under a flood; it grew to gigabytes when every pending datagram was
// stored before any limit was looked at.
constexpr long kPeakLimitKilobytes = 256 * 1024;

class DebugFloodTest : public ::testing::Test {
protected:
    void SetUp() override {
        VELTRANE_REQUIRE_PRIVATE_NETWORK();
        ProjectBuilder b;
        b.node(1, "1");
        b.command(1, 1, {"3", "4", "0", "", "No Swap", "100"});
        b.command(1, 1, {"3", "8", "10", "", "No Swap", "200"});
        m_state = std::filesystem::temp_directory_path() / ("veltrane-flood-" + std::to_string(::getpid()) + ".txt");
        sim::GatewayImages images;
        images["127.0.0.2"] = ethernet::buildConfigurationImage(b.project, b.state);
        ASSERT_TRUE(sim::saveGatewayImages(m_state.string(), images));
        // No rate and no waiting for answers: reports as fast as the simulator can send them.
        m_sim = std::make_unique<SimulatorProcess>(
            VELTRANE_GWSIM, std::vector<std::string>{"--gateway", "ip=127.0.0.2", "--no-broadcast", "--state",
                                                     m_state.string(), "--debug-rate", "0", "--debug-no-ack"});
        ASSERT_TRUE(m_sim->waitFor("listening")) << m_sim->output();
    }
    void TearDown() override {
        m_sim.reset();
        std::filesystem::remove(m_state);
    }

    std::filesystem::path m_state;
    std::unique_ptr<SimulatorProcess> m_sim;
};

TEST_F(DebugFloodTest, TheMonitorKeepsItsLimitsAndItsMemory) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        milliseconds interruptAfter;
        milliseconds longest;
    } cases[] = {
        {"--seconds", {"monitor", "--to", "127.0.0.2", "--seconds", "1"}, milliseconds(0), milliseconds(4000)},
        {"--count", {"monitor", "--to", "127.0.0.2", "--count", "5"}, milliseconds(0), milliseconds(3000)},
        {"Ctrl+C", {"monitor", "--to", "127.0.0.2", "--json"}, milliseconds(700), milliseconds(3700)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stops = m_sim->count("debug stop");
        const RunResult run = runProgram(VELTRANE_CLI, c.args, milliseconds(20000), c.interruptAfter);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_LT(run.elapsed, c.longest);
        EXPECT_LT(run.peakKilobytes, kPeakLimitKilobytes);
        EXPECT_GT(lineCount(run.out), 0u);
        if (std::string(c.what) == "--count") {
            EXPECT_EQ(lineCount(run.out), 5u) << run.out.substr(0, 400);
        }
        // The gateway is told to stop in every case.
        EXPECT_TRUE(m_sim->waitFor("debug stop", stops + 1)) << m_sim->output();
    }
}

TEST_F(DebugFloodTest, AWriteGoesOutInPlaceOfOneOfTheFloodsAcknowledgements) {
    const RunResult run = runProgram(VELTRANE_CLI, {"write", "--to", "127.0.0.2", "4000", "12 34"}, milliseconds(20000));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(run.elapsed, milliseconds(4000));
    EXPECT_LT(run.peakKilobytes, kPeakLimitKilobytes);
    EXPECT_TRUE(m_sim->waitFor("debug write 127.0.0.2 4000 1234")) << m_sim->output();
}

// A monitor whose standard output is `output` (a pipe the test holds and reads slowly or never, or
// /dev/full), standard error a file; SIGTERM after `signalAfter` when it is not zero.
struct MonitorEnd {
    int exitCode = -1;  // -1: still running at the time-out, then killed
    milliseconds elapsed{0};
    milliseconds afterSignal{0};
    std::string err;
};

MonitorEnd runMonitorInto(const std::vector<std::string>& args, int output, milliseconds signalAfter,
                          const std::function<void()>& whileRunning = {}) {
    const std::string errPath = (std::filesystem::temp_directory_path() / ("veltrane-monitor-err-" + std::to_string(::getpid()))).string();
    std::vector<std::string> all = {VELTRANE_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    MonitorEnd end;
    int status = 0;
    bool signalled = signalAfter.count() == 0;
    auto signalledAt = started;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!signalled && now - started >= signalAfter) {
            ::kill(pid, SIGTERM);
            signalled = true;
            signalledAt = now;
        }
        if (now - started > std::chrono::seconds(20)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        if (whileRunning)
            whileRunning();
        std::this_thread::sleep_for(milliseconds(5));
    }
    const auto ended = std::chrono::steady_clock::now();
    end.elapsed = std::chrono::duration_cast<milliseconds>(ended - started);
    end.afterSignal = std::chrono::duration_cast<milliseconds>(ended - signalledAt);
    std::ifstream in(errPath);
    end.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(errPath);
    return end;
}

// Ends on time with a reader that is slow, or that holds its end open and never reads: it used to
// print everything queued after the deadline, ignore SIGTERM until then, and block in a write.
TEST_F(DebugFloodTest, TheMonitorEndsOnTimeHoweverSlowlyItsOutputIsRead) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        milliseconds signalAfter;
        bool readSlowly;
    } cases[] = {
        {"never read, --seconds", {"monitor", "--to", "127.0.0.2", "--seconds", "1", "--csv"}, milliseconds(0), false},
        {"never read, SIGTERM", {"monitor", "--to", "127.0.0.2", "--json"}, milliseconds(1000), false},
        {"read slowly, --seconds", {"monitor", "--to", "127.0.0.2", "--seconds", "1", "--csv"}, milliseconds(0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto stops = m_sim->count("debug stop");
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        char buffer[512];
        const auto slowReader = [&] {
            if (c.readSlowly)
                (void)!::read(pipe[0], buffer, sizeof buffer);  // a few lines each turn, a few hundred a second
        };
        const MonitorEnd end = runMonitorInto(c.args, pipe[1], c.signalAfter, slowReader);
        ::close(pipe[0]);
        ::close(pipe[1]);
        EXPECT_EQ(end.exitCode, 0) << end.err;
        // Within a second of the deadline or the signal (and the start-up before it).
        EXPECT_LT(c.signalAfter.count() ? end.afterSignal : end.elapsed, milliseconds(c.signalAfter.count() ? 1500 : 2500));
        EXPECT_NE(end.err.find("reports had arrived but were not shown"), std::string::npos) << end.err;
        EXPECT_TRUE(m_sim->waitFor("debug stop", stops + 1)) << m_sim->output();
    }
}

TEST_F(DebugFloodTest, AnOutputThatCannotBeWrittenEndsTheMonitorWithAMessage) {
    const auto stops = m_sim->count("debug stop");
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const MonitorEnd end = runMonitorInto({"monitor", "--to", "127.0.0.2", "--seconds", "10"}, full, milliseconds(0));
    ::close(full);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_LT(end.elapsed, milliseconds(3000));
    EXPECT_NE(end.err.find("its output could not be written: No space left on device"), std::string::npos) << end.err;
    EXPECT_TRUE(m_sim->waitFor("debug stop", stops + 1)) << m_sim->output();
}

}  // namespace

// The receiver's queue is bounded in bytes: a step of a long report holds ten times what a short one
// does, so a bound in steps let 32,768 of them take about 100 MB. A reader that does not keep up
// loses the surplus, counted, never memory.
TEST(DebugReceiverQueue, StepsBeyondTheQueuesBytesAreDroppedAndCounted) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    const int gateway = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kDebugGatewayPort);
    ::inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
    ASSERT_EQ(::bind(gateway, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    constexpr std::size_t kQueueBytes = 64 * 1024;
    DebugEndpoint endpoint;
    endpoint.transport = DebugTransport::Ethernet;
    endpoint.gatewayAddress = "127.0.0.2";
    endpoint.queueBytes = kQueueBytes;
    auto receiver = DebugReceiver::open(endpoint);
    ASSERT_TRUE(receiver) << receiver.message();

    sockaddr_in tool{};
    tool.sin_family = AF_INET;
    tool.sin_port = htons(kDebugLocalPort);
    ::inet_pton(AF_INET, "127.0.0.1", &tool.sin_addr);
    DebugReport report;
    report.status = report_status::Correct;
    report.subnet = 1;
    report.slave = 3;
    report.data = Bytes(kEthernetReportMaxSize - kEthernetReportFixedSize, 0xAB);  // the longest report
    const Bytes bytes = report.encodeEthernet();
    for (int i = 0; i < 100; ++i)
        ::sendto(gateway, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&tool), sizeof tool);

    // Every report is answered whether or not it is kept for the reader.
    for (int i = 0; i < 500 && (*receiver)->counts().acknowledged < 100; ++i)
        std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ((*receiver)->counts().acknowledged, 100u);
    const std::vector<MonitorStep> kept = (*receiver)->take(1000, milliseconds(0));
    std::size_t keptBytes = 0;
    for (const MonitorStep& step : kept)
        keptBytes += heldBytes(step);
    EXPECT_LE(keptBytes, kQueueBytes);
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), 50u);  // long reports: far fewer steps than a short report's would fit
    EXPECT_EQ((*receiver)->dropped(), 100u - kept.size());
    (*receiver)->stop();
    ::close(gateway);
}

// The default bound holds a few megabytes whatever the reports hold.
static_assert(kDefaultDebugQueueBytes <= 16u * 1024 * 1024);
