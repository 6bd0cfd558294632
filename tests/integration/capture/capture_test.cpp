// Captures made by veltrane-cli against veltrane-gwsim, read back by tshark through the Wireshark
// dissector: every field it prints equals what the core's codecs decode from the same bytes
// (capture-codec-view), nothing is marked malformed and the made-up TCP segments follow each other.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "core/model/project_defaults.h"
#include "core/model/project_file.h"
#include "support/cli_test_fixture.h"
#include "support/private_network.h"
#include "support/project_builder.h"
#include "support/simulator_process.h"

namespace veltrane::testing {
namespace {

using FieldValues = std::map<std::string, std::vector<std::string>>;

const std::string kTshark = "/usr/bin/tshark";
const std::string kDissector = std::string(VELTRANE_SOURCE_DIR) + "/resources/wireshark/veltrane.lua";

// One spelling for both sides: numbers in decimal, hexadecimal strings bare and lower case.
std::string normalized(std::string value) {
    if (value == "True")
        return "1";
    if (value == "False")
        return "0";
    if (value.size() > 2 && value[0] == '0' && value[1] == 'x')
        return std::to_string(std::stoull(value, nullptr, 16));
    // MAC addresses and byte strings: "00:1a" and "00 1a" are "001a".
    const bool hexPairs = value.size() > 2 && (value[2] == ':' || value[2] == ' ') &&
                          value.find_first_not_of("0123456789abcdefABCDEF: ") == std::string::npos;
    if (hexPairs) {
        std::erase(value, ':');
        std::erase(value, ' ');
        for (char& c : value)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return value;
}

FieldValues codecView(const std::string& capture) {
    const RunResult run = runProgram(CAPTURE_CODEC_VIEW, {capture});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    FieldValues values;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        values[line.substr(0, tab)].push_back(normalized(line.substr(tab + 1)));
    }
    return values;
}

RunResult tshark(const std::string& capture, std::vector<std::string> args) {
    std::vector<std::string> all{"-n", "-r", capture, "-X", "lua_script:" + kDissector};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(kTshark, all);
}

FieldValues dissected(const std::string& capture, const std::set<std::string>& fields) {
    std::vector<std::string> args{"-T", "fields", "-E", "separator=/t", "-E", "occurrence=a", "-E", "aggregator=|"};
    for (const std::string& field : fields) {
        args.push_back("-e");
        args.push_back(field);
    }
    const RunResult run = tshark(capture, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    FieldValues values;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cells(line);
        for (const std::string& field : fields) {
            std::string cell;
            std::getline(cells, cell, '\t');
            std::istringstream each(cell);
            for (std::string value; !cell.empty() && std::getline(each, value, '|');)
                values[field].push_back(normalized(value));
        }
    }
    return values;
}

// The fields every capture of a kind of exchange must show, so that a dissector that decodes
// nothing cannot pass for one that agrees.
void expectDecodedAsTheCodecs(const std::string& capture, const std::set<std::string>& mustShow) {
    ASSERT_TRUE(std::filesystem::exists(capture));
    const FieldValues expected = codecView(capture);
    std::set<std::string> fields(mustShow);
    for (const auto& [field, values] : expected)
        fields.insert(field);
    const FieldValues shown = dissected(capture, fields);
    for (const std::string& field : fields) {
        const auto want = expected.find(field);
        const auto got = shown.find(field);
        EXPECT_TRUE(want != expected.end()) << capture << ": the codecs found no " << field;
        EXPECT_EQ(got == shown.end() ? std::vector<std::string>{} : got->second,
                  want == expected.end() ? std::vector<std::string>{} : want->second)
            << capture << ": " << field;
    }
    // Nothing malformed, no dissector error, and made-up TCP segments that follow each other.
    const RunResult bad = tshark(capture, {"-Y", "_ws.malformed or _ws.expert.severity >= 0x00800000 or "
                                                 "tcp.analysis.flags or veltrane.serial.bad_checksum"});
    EXPECT_EQ(bad.exitCode, 0) << bad.err;
    EXPECT_EQ(bad.out, "") << capture;
}

// A project of the given kind with random line settings, nodes and read/write commands whose
// mapping addresses follow each other, so it passes every check before a download.
std::string randomProject(const std::string& path, std::mt19937& random, std::int32_t deviceType,
                          bool singleSubnet = false) {
    const auto pick = [&](std::initializer_list<const char*> options) {
        const auto at = std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random);
        return std::string(*(options.begin() + static_cast<std::ptrdiff_t>(at)));
    };
    const auto number = [&](int low, int high) { return std::to_string(std::uniform_int_distribution<int>(low, high)(random)); };
    ProjectBuilder b;
    b.state.DeviceType = deviceType;
    b.state.flags.singleSubnetModel = singleSubnet;
    applyProjectDefaults(b.project, b.state);
    const bool ethernet = deviceType == device::EtherNetIP;
    int input = 0, output = 0x4000;  // the subnets share the gateway's buffers
    for (int k = 1; k <= (ethernet && !singleSubnet ? 2 : 1); ++k) {
        CONFIG& s = b.project.subnets[static_cast<std::size_t>(k - 1)];
        s.baudRate = pick({"1200", "2400", "9600", "19200", "38400", "57600", "115200"});
        s.dataBits = pick({"8", "7"});
        s.parity = pick({"None", "Odd", "Even"});
        s.stopBits = pick({"1", "2"});
        s.responseTimeout = number(100, 3000);
        s.pollDelay = std::to_string(10 * std::uniform_int_distribution<int>(0, 20)(random));
        s.scanRate = number(1, 100);
        s.outputMode = pick({"Cycle", "Forbidden", "Change of Value"});
        if (ethernet && k == 2 && std::uniform_int_distribution<int>(0, 1)(random) == 1) {
            // A User Config subnet: its own line settings and framing, no commands.
            s.protocolType = "User Config";
            s.userBaudRate = s.baudRate;
            s.userDataBits = s.dataBits;
            s.userParity = s.parity;
            s.userStopBits = s.stopBits;
            s.frameType = pick({"Frame Length", "Time Interval between Characters"});
            s.charInterval = number(0, 500);
            s.frameLength = number(1, 200);
            s.autoSend = pick({"Enable", "Disable"});
            s.autoSendPeriod = number(0, 9999);
            s.crcCheck = pick({"Enable", "Disable"});
            continue;
        }
        s.protocolType = "Modbus Master";
        const int nodes = std::uniform_int_distribution<int>(1, 3)(random);
        for (int n = 1; n <= nodes; ++n) {
            const int node = b.node(k, number(1, 247));
            for (int c = 0, count = std::uniform_int_distribution<int>(1, 2)(random); c < count; ++c) {
                const bool write = ethernet && std::uniform_int_distribution<int>(0, 1)(random) == 1;
                const int data = std::uniform_int_distribution<int>(1, 2)(random);
                int& cursor = write ? output : input;
                char mapping[8];
                std::snprintf(mapping, sizeof mapping, "%X", cursor);
                cursor += 2 * data;
                const int slot = b.command(k, node, {.functionCode = write ? pick({"6", "16"}) : pick({"3", "4"}),
                                                     .dataCount = write ? "1" : std::to_string(data),
                                                     .mappingAddress = mapping,
                                                     .mappingBit = "0",
                                                     .filterOrSwap = ethernet ? pick({"No Swap", "Two Bytes Swap"}) : "No Swap",
                                                     .startAddress = number(0, 9999)});
                b.at(k, slot).scanType = pick({"Fast Scan", "Slow Scan"});
            }
        }
    }
    EXPECT_TRUE(writeProjectFile(path, b.project, b.state).ok());
    return path;
}

const std::set<std::string> kImageFields{"veltrane.cfg.code", "veltrane.cfg.ip", "veltrane.cfg.subnet.protocol",
                                         "veltrane.cfg.subnet.baud", "veltrane.cfg.cmd.slave", "veltrane.cfg.cmd.mapping"};

class Capture : public CliTestFixture {};

TEST_F(Capture, EthernetScanDownloadUploadAndRestartDecodeAsTheCodecs) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    std::mt19937 random(35);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const bool singleSubnet = round % 2 == 1;
        SimulatorProcess sim(VELTRANE_GWSIM, {"--gateway", singleSubnet ? "ip=127.0.0.1,model=30102" : "ip=127.0.0.1"});
        ASSERT_TRUE(sim.waitFor("listening")) << sim.output();
        const std::string project = randomProject(file("project.chg"), random, device::EtherNetIP, singleSubnet);
        const std::string scan = file("scan.pcapng"), down = file("download.pcapng"), up = file("upload.pcapng");

        const RunResult scanned = cli({"scan", "--capture", scan});
        ASSERT_EQ(scanned.exitCode, 0) << scanned.err;
        expectDecodedAsTheCodecs(scan, {"veltrane.disc.code", "veltrane.disc.model", "veltrane.disc.ip",
                                        "veltrane.disc.mac", "veltrane.disc.firmware", "veltrane.disc.remote"});

        const RunResult downloaded =
            cli({"download", project, "--to", "127.0.0.1", "--verify", "--restart", "--capture", down});
        ASSERT_EQ(downloaded.exitCode, 0) << downloaded.out << downloaded.err;
        expectDecodedAsTheCodecs(down, kImageFields);
        // The restart went out with its key, and the kind of project came along.
        const RunResult restart = tshark(down, {"-Y", "veltrane.cfg.code == 10", "-T", "fields", "-e", "veltrane.cfg.restart_key"});
        EXPECT_EQ(restart.out, "LumaFern\n");
        const RunResult kind = tshark(down, {"-Y", "frame.comment", "-T", "fields", "-e", "frame.comment"});
        EXPECT_NE(kind.out.find("veltrane-kind: device-type=4 switches="), std::string::npos) << kind.out;

        const RunResult uploaded = cli({"upload", "--to", "127.0.0.1", "--into", project, "-o", file("up.chg"), "--capture", up});
        ASSERT_EQ(uploaded.exitCode, 0) << uploaded.out << uploaded.err;
        expectDecodedAsTheCodecs(up, kImageFields);
    }
}

TEST_F(Capture, AFailedConnectIsRecorded) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    // The gateway answers the discovery but listens for connections elsewhere.
    SimulatorProcess sim(VELTRANE_GWSIM, {"--tcp-port", "28812"});
    ASSERT_TRUE(sim.waitFor("listening")) << sim.output();
    const std::string capture = file("refused.pcapng");
    const RunResult run = cli({"upload", "--to", "127.0.0.1", "-o", file("out.chg"), "--capture", capture});
    EXPECT_NE(run.exitCode, 0);
    const RunResult shown = tshark(capture, {"-T", "fields", "-e", "tcp.flags.syn", "-e", "tcp.flags.reset"});
    EXPECT_NE(shown.out.find("1\t0\n"), std::string::npos) << shown.out;  // the attempt
    EXPECT_NE(shown.out.find("0\t1\n"), std::string::npos) << shown.out;  // refused
}

TEST_F(Capture, DebugReportsAndAWriteDecodeAsTheCodecs) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    std::mt19937 random(6);
    SimulatorProcess sim(VELTRANE_GWSIM, {"--debug-rate", "0", "--debug-exceptions", "20", "--debug-timeouts", "10"});
    ASSERT_TRUE(sim.waitFor("listening")) << sim.output();
    const std::string project = randomProject(file("project.chg"), random, device::EtherNetIP);
    ASSERT_EQ(cli({"download", project, "--to", "127.0.0.1"}).exitCode, 0);

    const std::string monitor = file("monitor.pcapng"), write = file("write.pcapng");
    const RunResult monitored = cli({"monitor", "--to", "127.0.0.1", "--count", "60", "--capture", monitor});
    ASSERT_EQ(monitored.exitCode, 0) << monitored.err;
    expectDecodedAsTheCodecs(monitor, {"veltrane.dbg.kind", "veltrane.dbg.subnet", "veltrane.dbg.status",
                                       "veltrane.dbg.slave", "veltrane.dbg.start", "veltrane.dbg.count",
                                       "veltrane.dbg.exception", "veltrane.dbg.data"});
    const RunResult written = cli({"write", "--to", "127.0.0.1", "4000", "0a 0b 0c", "--capture", write});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    expectDecodedAsTheCodecs(write, {"veltrane.dbg.kind", "veltrane.dbg.address", "veltrane.dbg.data"});
}

TEST_F(Capture, SerialDownloadAndUploadDecodeAsTheCodecs) {
    std::mt19937 random(44);
    for (std::int32_t type : {0, 1, 2, 3, 5, 6, 7}) {
        SCOPED_TRACE(type);
        SimulatorProcess sim(VELTRANE_GWSIM, {"--serial", "--device-code", std::to_string(type + 1), "--baud", "0"});
        ASSERT_FALSE(sim.serialPath().empty()) << sim.output();
        const std::string project = randomProject(file("project.chg"), random, type);
        const std::string down = file("serial-download.pcapng"), up = file("serial-upload.pcapng");
        const RunResult downloaded = cli({"download", project, "--port", sim.serialPath(), "--accept-conflicts", "--capture", down});
        ASSERT_EQ(downloaded.exitCode, 0) << downloaded.out << downloaded.err;
        expectDecodedAsTheCodecs(down, {"veltrane.serial.code", "veltrane.serial.length", "veltrane.serial.checksum_ok",
                                        "veltrane.serial.subnet.protocol", "veltrane.serial.cmd.slave"});
        const RunResult uploaded =
            cli({"upload", "--port", sim.serialPath(), "--into", project, "-o", file("up.chg"), "--capture", up});
        ASSERT_EQ(uploaded.exitCode, 0) << uploaded.out << uploaded.err;
        expectDecodedAsTheCodecs(up, {"veltrane.serial.code", "veltrane.serial.command_count", "veltrane.serial.cmd.start"});
    }
}

TEST_F(Capture, SerialDebugReportsDecodeAsTheCodecs) {
    std::mt19937 random(9);
    const std::string project = randomProject(file("project.chg"), random, device::ProfibusFilter);
    SimulatorProcess sim(VELTRANE_GWSIM, {"--serial", "--debug-project", project, "--debug-rate", "0", "--baud", "0",
                                          "--debug-exceptions", "20", "--debug-timeouts", "10"});
    ASSERT_FALSE(sim.serialPath().empty()) << sim.output();
    const std::string capture = file("serial-debug.pcapng");
    const RunResult monitored = cli({"monitor", "--port", sim.serialPath(), "--count", "40", "--capture", capture});
    ASSERT_EQ(monitored.exitCode, 0) << monitored.err;
    expectDecodedAsTheCodecs(capture, {"veltrane.dbg.kind", "veltrane.dbg.status", "veltrane.dbg.slave",
                                       "veltrane.dbg.start", "veltrane.dbg.count", "veltrane.dbg.exception"});
}

TEST_F(Capture, CtrlCLeavesAWholeFile) {
    VELTRANE_REQUIRE_PRIVATE_NETWORK();
    SimulatorProcess sim(VELTRANE_GWSIM, {"--debug-rate", "200"});
    ASSERT_TRUE(sim.waitFor("listening")) << sim.output();
    const std::string capture = file("interrupted.pcapng");
    // A scan runs for about two seconds; it is stopped halfway.
    const RunResult run = runProgram(VELTRANE_CLI, {"scan", "--capture", capture}, std::chrono::seconds(10),
                                     std::chrono::milliseconds(600));
    EXPECT_NE(run.exitCode, 0);
    const RunResult whole = runProgram(CAPTURE_CODEC_VIEW, {capture});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    const RunResult read = tshark(capture, {});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.out.find("Discovery request"), std::string::npos) << read.out;
}

TEST_F(Capture, TargetsASaveRefusesAreRefused) {
    std::filesystem::create_directory(file("folder"));
    for (const std::string& target : {file("folder"), std::string("/dev/full")}) {
        const RunResult run = cli({"scan", "--direct", "127.0.0.1", "--capture", target});
        EXPECT_EQ(run.exitCode, 1) << target;
        EXPECT_NE(run.err.find(target), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "nothing runs after a refusal";
    }
}

}  // namespace
}  // namespace veltrane::testing
