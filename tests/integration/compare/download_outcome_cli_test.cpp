// How veltrane-cli download ends once the gateway has taken the configuration: a read-back that
// differs (3) or fails (4), a restart request that cannot be sent (5), and no restart after a check
// that did not pass; over a serial line a stop after the first write says that the gateway may hold
// a partly written configuration.

#include "core/model/project_defaults.h"
#include "core/model/project_file.h"
#include "core/strings/strings.h"
#include "support/cli_test_fixture.h"
#include "support/private_network.h"
#include "support/project_builder.h"
#include "support/simulator_process.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace veltrane::testing {
namespace {

constexpr std::uint16_t kUdpPort = 28841;
constexpr std::uint16_t kTcpPort = 28842;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DownloadOutcome : public CliTestFixture {
protected:
    std::string project(std::int32_t deviceType) {
        ProjectBuilder b;
        b.state.DeviceType = deviceType;
        applyProjectDefaults(b.project, b.state);
        const int node = b.node(1, "9");
        b.command(1, node, {.functionCode = "3", .dataCount = "1", .mappingAddress = "0", .mappingBit = "0",
                            .startAddress = "100"});
        b.command(1, node, {.functionCode = "3", .dataCount = "1", .mappingAddress = "2", .mappingBit = "0",
                            .startAddress = "200"});
        const std::string path = file("project.chg");
        EXPECT_TRUE(writeProjectFile(path, b.project, b.state).ok());
        return path;
    }
};

std::vector<std::string> ethernetSim(std::vector<std::string> extra) {
    std::vector<std::string> args{"--udp-port", std::to_string(kUdpPort), "--tcp-port", std::to_string(kTcpPort),
                                  "--log-requests", "--gateway", "ip=127.0.0.2,model=30202"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST_F(DownloadOutcome, EthernetEndingsAfterTheGatewayTookTheConfiguration) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    setenv("VELTRANE_GATEWAY_UDP_PORT", std::to_string(kUdpPort).c_str(), 1);
    setenv("VELTRANE_GATEWAY_TCP_PORT", std::to_string(kTcpPort).c_str(), 1);
    const std::string restartLogged = "request 127.0.0.2 10";
    struct Case {
        const char* name;
        std::vector<std::string> sim;
        std::vector<std::string> options;
        int exitCode;
        std::string ending;   // on standard error
        std::string restart;  // the line about the restart, on standard output
        bool restartSent;
    };
    const std::vector<Case> cases{
        {"read back differs", {"--alter-stored"}, {"--verify", "--restart"}, 3, tr(Str::DownloadedButDiffers),
         tr(Str::RestartNotSentDiffers), false},
        {"read-back fails", {"--fault", "silent@read"}, {"--verify", "--restart"}, 4,
         format(Str::DownloadedButUnread, {tr(Str::EthReadConfigFailed)}), tr(Str::RestartNotSentUnread), false},
        {"restart cannot be sent", {"--fault", "reset@write"}, {"--restart"}, 5, "",
         "The restart request could not be sent to the gateway at 127.0.0.2: ", false},
        {"verified and restarted", {}, {"--verify", "--restart"}, 0, "", tr(Str::EthRestartSent), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatorProcess sim(VELTRANE_GWSIM, ethernetSim(c.sim));
        ASSERT_TRUE(sim.waitFor("listening ")) << sim.output();
        std::vector<std::string> args{"download", project(device::EtherNetIP), "--to", "127.0.0.2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult run = cli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_TRUE(contains(run.err, c.ending)) << run.err;
        EXPECT_TRUE(contains(run.out, c.restart)) << run.out;
        // Success is said only when the check passed.
        EXPECT_EQ(contains(run.out, tr(Str::SerialDownloadSuccess)), c.ending.empty()) << run.out;
        sim.waitFor(restartLogged, 1, std::chrono::milliseconds(c.restartSent ? 3000 : 300));
        EXPECT_EQ(contains(sim.output(), restartLogged), c.restartSent) << sim.output();
        EXPECT_TRUE(contains(sim.output(), "request 127.0.0.2 6")) << "the write went out";
    }
}

TEST_F(DownloadOutcome, SerialEndingsAfterTheGatewayTookFrames) {
    const std::string written = project(device::DeviceNet);
    {
        // Requests 0 to 5 are the download; the read-back starts with request 6.
        SimulatorProcess sim(VELTRANE_GWSIM, {"--serial", "--device-code", "1", "--baud", "0", "--fault", "silence@6"});
        ASSERT_FALSE(sim.serialPath().empty()) << sim.output();
        const RunResult run = cli({"download", written, "--port", sim.serialPath(), "--verify"});
        EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
        EXPECT_TRUE(contains(run.err, format(Str::DownloadedButUnread, {tr(Str::SerialDeviceInfoTimeout)}))) << run.err;
    }
    // A stop at the clear-commands frame: the parameters are already written.
    SimulatorProcess sim(VELTRANE_GWSIM, {"--serial", "--device-code", "1", "--baud", "0", "--fault", "silence@3"});
    ASSERT_FALSE(sim.serialPath().empty()) << sim.output();
    const RunResult run = cli({"download", written, "--port", sim.serialPath()});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(contains(run.err, tr(Str::DownloadedPartly))) << run.err;
    EXPECT_FALSE(contains(run.out, tr(Str::SerialDownloadSuccess))) << run.out;
}

}  // namespace
}  // namespace veltrane::testing
