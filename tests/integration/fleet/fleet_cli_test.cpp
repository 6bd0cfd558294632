// veltrane-cli fleet against veltrane-gwsim --count, inside a private network namespace: a table
// made from scan --csv, each gateway's own address written and verified, and the refusals that
// come before any write.

#include "core/common/bytes.h"
#include "core/interaction/prompter.h"
#include "core/link/ethernet/configuration_image.h"
#include "core/link/ethernet/message_header.h"
#include "core/model/file_io.h"
#include "core/model/project_file.h"
#include "core/table/csv_reader.h"
#include "core/transfer/download_checks.h"
#include "sim/engine/gateway_state_file.h"
#include "support/cli_runner.h"
#include "support/private_network.h"
#include "support/project_builder.h"
#include "support/simulator_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace veltrane;
using veltrane::testing::ProjectBuilder;
using veltrane::testing::runCli;
using veltrane::testing::SimulatorProcess;

namespace {

constexpr std::uint16_t kUdpPort = 28821;
constexpr std::uint16_t kTcpPort = 28822;

class FleetCli : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VELTRANE_GATEWAY_UDP_PORT", std::to_string(kUdpPort).c_str(), 1);
        setenv("VELTRANE_GATEWAY_TCP_PORT", std::to_string(kTcpPort).c_str(), 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::path(::testing::TempDir()) / (std::string("fleet_") + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        ProjectBuilder b;
        b.node(1, "5");
        b.command(1, 1, {"3", "4", "0"});
        b.node(2, "17");
        b.command(2, 1, {"1", "16", "10"});
        m_base = b;
        EXPECT_TRUE(writeProjectFile(path("base.chg"), b.project, b.state).ok());
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    std::unique_ptr<SimulatorProcess> startFleet(std::vector<std::string> extra) {
        std::vector<std::string> args{"--udp-port", std::to_string(kUdpPort), "--tcp-port", std::to_string(kTcpPort),
                                      "--state", path("state"), "--log-requests"};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<SimulatorProcess>(VELTRANE_GWSIM, args);
    }

    void writeTable(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
        std::ofstream(path(name), std::ios::binary) << writeCsv(rows);
    }

    // The image a download of the base project with this IP address leaves in a gateway.
    Bytes expectedImage(const std::string& ip) const {
        ProjectBuilder b = m_base;
        b.project.fieldbus.ipAddress = ip;
        ScriptedPrompter prompter;
        EXPECT_TRUE(prepareEthernetDownload(b.project, prompter));
        ethernet::ConfigurationImage image = ethernet::buildConfigurationImage(b.project, b.state);
        image.setCommandCode(ethernet::command::WriteConfiguration);  // the state file keeps the write as it came
        return Bytes(image.bytes().begin(), image.bytes().end());
    }

    std::filesystem::path m_dir;
    ProjectBuilder m_base;
};

std::map<std::string, std::vector<std::string>> reportByKey(const std::string& csv) {
    std::map<std::string, std::vector<std::string>> rows;
    const auto table = readCsv(csv);
    if (table)
        for (std::size_t i = 1; i < table->size(); ++i)
            rows[(*table)[i].cells.at(0)] = (*table)[i].cells;
    return rows;
}

}  // namespace

TEST_F(FleetCli, VerifiesEveryGatewayWithItsOwnAddressAndReportsEachRow) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    auto sim = startFleet({"--count", "20", "--gateway", "ip=127.0.0.7,remote=off"});
    ASSERT_TRUE(sim->waitFor("listening ", 20)) << sim->output();

    const auto scan = runCli({"scan", "--local", "127.0.0.1", "--csv"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    auto rows = readCsv(scan.out);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 21u) << scan.out;
    ASSERT_EQ(rows->front().cells, (std::vector<std::string>{"MAC", "Address", "Model", "Firmware", "Remote"}));
    std::vector<std::vector<std::string>> table;
    struct Gateway {
        std::string current, mac, ip;
    };
    std::vector<Gateway> gateways;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        std::vector<std::string> cells = (*rows)[i].cells;
        if (i == 0) {
            cells.push_back("IP Address");
        } else {
            const std::string ip = "10.1.0." + std::to_string(i);
            gateways.push_back({cells[1], cells[0], ip});
            cells.push_back(ip);
        }
        table.push_back(cells);
    }
    table.push_back({"02-00-7f-00-01-00", "", "", "", "", "10.1.1.1"});  // no such gateway
    writeTable("table.csv", table);

    const auto fleet = runCli({"fleet", path("base.chg"), path("table.csv"), "--verify", "--local", "127.0.0.1",
                               "--report", path("report.csv")});
    EXPECT_EQ(fleet.exitCode, 1) << fleet.err;
    EXPECT_NE(fleet.err.find("[21/21] "), std::string::npos) << fleet.err;
    std::ifstream in(path("report.csv"), std::ios::binary);
    const auto report = reportByKey(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(report.size(), 21u);
    EXPECT_EQ(report.at("02-00-7f-00-01-00").at(2), "not found");
    EXPECT_EQ(report.at("02-00-7f-00-00-07").at(2), "failed");
    EXPECT_EQ(report.at("02-00-7f-00-00-07").at(3),
              "Remote configuration is disabled, please check the local DIP switch status!");

    sim.reset();  // the state file is complete once the simulator has stopped
    const auto images = sim::loadGatewayImages(path("state"));
    ASSERT_TRUE(images) << images.message();
    EXPECT_EQ(images->size(), 19u) << "every gateway but the one that refuses remote configuration";
    for (const Gateway& gateway : gateways) {
        if (gateway.current == "127.0.0.7") {
            EXPECT_FALSE(images->count(gateway.current));
            continue;
        }
        EXPECT_EQ(report.at(gateway.mac).at(2), "verified") << gateway.mac;
        ASSERT_TRUE(images->count(gateway.current)) << gateway.current;
        const auto& stored = images->at(gateway.current).bytes();
        const Bytes expected = expectedImage(gateway.ip);
        const auto differ = std::mismatch(expected.begin(), expected.end(), stored.begin(), stored.end());
        EXPECT_TRUE(differ.first == expected.end())
            << gateway.current << " holds its own address " << gateway.ip << " and the rest of the project; "
            << "first difference at " << (differ.first - expected.begin());
    }
}

TEST_F(FleetCli, RefusesBeforeAnyWriteWhatWouldMixGatewaysUp) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    // 127.0.0.5 claims the address of 127.0.0.2 in its discovery reply, as identical gateways out of
    // the box share one.
    auto sim = startFleet({"--count", "3", "--gateway", "ip=127.0.0.5,claim=127.0.0.2"});
    ASSERT_TRUE(sim->waitFor("listening ", 4)) << sim->output();
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> table;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"one new address for two gateways",
         {{"MAC", "IP Address"}, {"02-00-7f-00-00-02", "10.0.0.1"}, {"02-00-7f-00-00-03", "10.000.0.001"}},
         "line 3, IP Address: the same new address as line 2"},
        {"two gateways at one current address",
         {{"MAC", "IP Address"}, {"02-00-7f-00-00-02", "10.0.0.1"}, {"02-00-7f-00-00-05", "10.0.0.2"}},
         "line 3, MAC: answers at 127.0.0.2, as does the gateway of line 2"},
        {"a new address another gateway has", {{"Address", "IP Address"}, {"127.0.0.3", "127.0.0.4"}},
         "line 2, IP Address: the new address 127.0.0.4 is the current address of another gateway"},
        {"an unknown column", {{"MAC", "Colour"}, {"02-00-7f-00-00-02", "red"}}, "line 1, Colour: not a column"},
    };
    for (const Case& c : cases) {
        writeTable("table.csv", c.table);
        const auto fleet = runCli({"fleet", path("base.chg"), path("table.csv"), "--local", "127.0.0.1", "--restart"});
        EXPECT_EQ(fleet.exitCode, 2) << c.what << ": " << fleet.err;
        EXPECT_NE(fleet.err.find(c.refusal), std::string::npos) << c.what << ": " << fleet.err;
        EXPECT_EQ(fleet.out, "") << c.what;
    }
    sim.reset();
    EXPECT_FALSE(std::filesystem::exists(path("state"))) << "nothing was written";
}

TEST_F(FleetCli, DryRunWritesEachGatewaysProjectDifferingOnlyInItsRows) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    auto sim = startFleet({"--count", "2"});
    ASSERT_TRUE(sim->waitFor("listening ", 2)) << sim->output();
    writeTable("table.csv", {{"MAC", "IP Address", "Subnet Mask"},
                             {"02-00-7f-00-00-02", "10.0.0.2", ""},
                             {"02-00-7f-00-00-03", "10.0.0.3", "255.255.0.0"}});
    const auto fleet = runCli({"fleet", path("base.chg"), path("table.csv"), "--local", "127.0.0.1", "--dry-run",
                               "-o", path("out")});
    EXPECT_EQ(fleet.exitCode, 0) << fleet.err;
    const auto lines = [](const std::string& text) {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    };
    const auto base = lines(runCli({"show", path("base.chg")}).out);
    const std::map<std::string, std::vector<std::string>> changed = {
        {"02-00-7f-00-00-02.chg", {"  ipAddress: \"10.0.0.2\""}},
        {"02-00-7f-00-00-03.chg", {"  ipAddress: \"10.0.0.3\"", "  subnetMask: \"255.255.0.0\""}}};
    for (const auto& [file, expected] : changed) {
        const auto shown = lines(runCli({"show", path("out/" + file)}).out);
        ASSERT_EQ(shown.size(), base.size()) << file;
        std::vector<std::string> differing;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != base[i])
                differing.push_back(shown[i]);
        EXPECT_EQ(differing, expected) << file;
    }
    sim.reset();
    EXPECT_FALSE(std::filesystem::exists(path("state"))) << "a dry run writes to no gateway";
}
