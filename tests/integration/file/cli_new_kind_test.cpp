// veltrane-cli new for every kind of gateway: the file holds the type, the switches and a version
// that stores them; a wrong value writes nothing.

#include "core/model/model_switches.h"
#include "core/model/project_file.h"
#include "support/cli_test_fixture.h"

#include <filesystem>
#include <fstream>

namespace veltrane::testing {
namespace {

using CliNewKind = CliTestFixture;

TEST_F(CliNewKind, MakesTheTypeAndSwitchesAsked) {
    struct Case {
        std::vector<std::string> options;
        std::int32_t type;
        ModelFlags flags;
        std::string fieldbusType;
        std::string inputSize;
        std::string subnet1Protocol;
    };
    const std::vector<Case> cases = {
        {{}, device::EtherNetIP, {}, "EtherNet/IP", "8", "Modbus Master"},
        {{"--type", "0"}, device::DeviceNet, {}, "DeviceNet", "64", "Modbus Master"},
        {{"--type", "5"}, device::ProfibusSlave, {}, "Profibus", "112", "Modbus Slave"},
        {{"--type", "2", "--model", "userConfigOnlyModel"}, device::FourSubnets,
         {.userConfigOnlyModel = true}, "DeviceNet", "8", "User Config"},
        // Any combination is stored, whatever the type makes of it.
        {{"--type", "1", "--model", "hardwareSizedModel", "--model", "singleSubnetModel"}, device::Profibus,
         {.hardwareSizedModel = true, .singleSubnetModel = true}, "Profibus", "112", "Modbus Master"},
    };
    for (const Case& c : cases) {
        const std::string out = file("kind.chg");
        std::vector<std::string> args{"new", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult made = cli(args);
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // A run that last opened an old file must still read the switches back.
        ProjectState reader;
        reader.FormatVersion = 232;
        const Result<LoadedProject> read = readProjectFile(out, reader);
        ASSERT_TRUE(read.ok()) << read.message();
        EXPECT_EQ(read->DeviceType, c.type) << args.back();
        EXPECT_EQ(read->flags, c.flags) << args.back();
        EXPECT_EQ(read->FormatVersion, kDefaultFormatVersion);
        EXPECT_EQ(read->project.fieldbus.fieldbusType, c.fieldbusType) << args.back();
        EXPECT_EQ(read->project.fieldbus.inputSize, c.inputSize) << args.back();
        EXPECT_EQ(read->project.subnets[0].protocolType, c.subnet1Protocol) << args.back();
        std::filesystem::remove(out);
    }
}

// Every switch by its name alone: made by new, read back from the file, shown as JSON and built
// from that JSON into the same bytes.
TEST_F(CliNewKind, EverySwitchRoundTripsThroughTheFileAndJson) {
    for (const ModelSwitch& modelSwitch : modelSwitches()) {
        const std::string name(modelSwitch.name);
        SCOPED_TRACE(name);
        const std::string made = file(name + ".chg");
        ASSERT_EQ(cli({"new", made, "--type", "3", "--model", name}).exitCode, 0);
        ModelFlags expected;
        expected.*modelSwitch.flag = true;
        const Result<LoadedProject> read = readProjectFile(made, ProjectState{});
        ASSERT_TRUE(read.ok()) << read.message();
        EXPECT_EQ(read->flags, expected);

        const RunResult shown = cli({"show", made, "--json"});
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        const RunResult set = python(shown.out, "' '.join(k for k, v in d['ModelFlags'].items() if v)");
        EXPECT_EQ(set.out, name + "\n");
        const std::string json = file(name + ".json");
        std::ofstream(json) << shown.out;
        const std::string built = file(name + ".built.chg");
        const RunResult build = cli({"build", json, "-o", built});
        ASSERT_EQ(build.exitCode, 0) << build.err;
        EXPECT_EQ(slurp(built), slurp(made));
    }
}

TEST_F(CliNewKind, AWrongValueIsAUsageErrorAndWritesNothing) {
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--type", "8"}, {"--type", "-1"}, {"--type", "x"}, {"--model", "turboModel"},
          {"--model", "DataFilterModel"}, {"--type", "0", "--model", ""}}) {
        std::vector<std::string> args{"new", file("never.chg")};
        args.insert(args.end(), wrong.begin(), wrong.end());
        const RunResult run = cli(args);
        EXPECT_EQ(run.exitCode, 2) << wrong.back() << run.err;
        EXPECT_NE(run.err.find("usage: veltrane-cli new"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(file("never.chg")));
    }
}

TEST_F(CliNewKind, AWrongValueNamesTheValuesTaken) {
    const RunResult type = cli({"new", file("never.chg"), "--type", "9"});
    EXPECT_EQ(type.exitCode, 2);
    EXPECT_EQ(type.err, "usage: veltrane-cli new OUT.chg [--type N] [--model SWITCH]...\n"
                        "--type: 9 is not a device type; the types are:\n"
                        "  0: DeviceNet gateway, one subnet\n"
                        "  1: PROFIBUS DP gateway, one subnet, Modbus Master only\n"
                        "  2: Modbus gateway with four subnets, no fieldbus\n"
                        "  3: PROFIBUS DP gateway, one subnet, data filter on commands\n"
                        "  4: EtherNet/IP gateway, two subnets\n"
                        "  5: PROFIBUS DP gateway, subnet a Modbus slave\n"
                        "  6: PROFIBUS DP gateway, subnet in User Config\n"
                        "  7: PROFIBUS DP gateway, one subnet, Modbus Master or User Config\n");
    const RunResult model = cli({"new", file("never.chg"), "--model", "turboModel"});
    EXPECT_EQ(model.exitCode, 2);
    EXPECT_NE(model.err.find("dataFilterModel"), std::string::npos) << model.err;
    EXPECT_NE(model.err.find("singleSubnetModel"), std::string::npos) << model.err;
}

}  // namespace
}  // namespace veltrane::testing
