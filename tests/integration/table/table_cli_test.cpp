// veltrane-cli commands, import-commands and build on real files.

#include "support/cli_test_fixture.h"
#include "xlsx/table_workbook.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using CliTest = veltrane::testing::CliTestFixture;
using veltrane::testing::RunResult;
using veltrane::testing::runProgram;
using veltrane::testing::slurp;
using namespace std::chrono_literals;

std::vector<std::string> fixtures() {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(VELTRANE_FIXTURES))
        if (entry.path().extension() == ".chg")
            paths.push_back(entry.path().string());
    return paths;
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const std::string kHeader = "Subnet,Slave Address,Function Code,Starting Address,Number of Data,"
                            "Mapping Address (HEX),Mapping Bit (0~7),Number of Bytes,Byte Swap,Type of Check,"
                            "Type of Scan\n";

TEST_F(CliTest, ShownJsonBuildsTheBytesAResaveWrites) {
    ASSERT_EQ(cli({"new", file("new.chg")}).exitCode, 0);
    std::vector<std::string> projects = fixtures();
    projects.push_back(file("new.chg"));
    for (const std::string& project : projects) {
        SCOPED_TRACE(project);
        ASSERT_EQ(cli({"resave", project, file("resaved.chg")}).exitCode, 0);
        const RunResult built = runProgram(
            "/bin/sh", {"-c", "\"$0\" show --json \"$1\" | \"$0\" build - -o \"$2\"", VELTRANE_CLI, project, file("built.chg")});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        EXPECT_EQ(slurp(file("built.chg")), slurp(file("resaved.chg")));
    }
}

TEST_F(CliTest, BuildRefusesByJsonPathAndWritesNothing) {
    const RunResult shown = cli({"show", VELTRANE_FIXTURES "/full_312.chg", "--json"});
    ASSERT_EQ(shown.exitCode, 0);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = shown.out;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::pair<std::string, std::string> cases[] = {
        {replaced("\"nodeIndex\": 1", "\"nodeIndex\": 1, \"colour\": 2"), "$.CONFIG[0].commands[0].colour: unknown key"},
        {replaced("\"dns2\": ", "\"dns3\": "), "$.FIELDBUS.dns2: missing key"},
        {replaced("\"DeviceType\": 3", "\"DeviceType\": \"3\""), "$.DeviceType: expected an integer from -2147483648 to 2147483647"},
        {replaced("\"singleSubnetModel\": false", "\"singleSubnetModel\": 0"), "$.ModelFlags.singleSubnetModel: expected true or false"},
        {replaced("\"nodeCount\": 3", "\"nodeCount\": 2"), "$.CONFIG[0].nodes: expected 2 entries"},
    };
    for (const auto& [json, message] : cases) {
        write(file("p.json"), json);
        const RunResult built = cli({"build", file("p.json"), "-o", file("out.chg")});
        EXPECT_EQ(built.exitCode, 1);
        EXPECT_EQ(built.err, message + "\n");
        EXPECT_FALSE(fs::exists(file("out.chg")));
    }
}

TEST_F(CliTest, AWorkbookImportsLikeTheSameCsv) {
    for (const std::string& project : fixtures()) {
        SCOPED_TRACE(project);
        ASSERT_EQ(cli({"commands", project, "-o", file("t.csv")}).exitCode, 0);
        ASSERT_EQ(cli({"commands", project, "-o", file("t.xlsx")}).exitCode, 0);
        const RunResult printed = cli({"commands", project});
        EXPECT_EQ(printed.out, slurp(file("t.csv")));
        const RunResult fromCsv = cli({"import-commands", project, file("t.csv"), "--replace", "-o", file("csv.chg")});
        ASSERT_EQ(fromCsv.exitCode, 0) << fromCsv.err;
        const RunResult fromXlsx = cli({"import-commands", project, file("t.xlsx"), "--replace", "-o", file("xlsx.chg")});
        ASSERT_EQ(fromXlsx.exitCode, 0) << fromXlsx.err;
        EXPECT_EQ(slurp(file("csv.chg")), slurp(file("xlsx.chg")));
    }
}

TEST_F(CliTest, ARefusedTableWritesNothing) {
    ASSERT_EQ(cli({"new", file("new.chg")}).exitCode, 0);
    const std::pair<std::string, std::string> cases[] = {
        {kHeader + "1,5,3,0,1,0,,,,,\n1,5,3,70000,,,,,,,\n",
         "line 3, Starting Address: \"70000\" was not accepted: Starting Address takes 0 to 65535.\n"},
        {kHeader + "1,5,3,\"0,1\n", "line 2: a quoted cell is not closed\n"},
    };
    for (const auto& [table, message] : cases) {
        write(file("t.csv"), table);
        const RunResult run = cli({"import-commands", file("new.chg"), file("t.csv"), "-o", file("out.chg")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, message);
        EXPECT_FALSE(fs::exists(file("out.chg")));
    }
}

}  // namespace

namespace {

// Tables built to cost a reader memory and time are refused, or read, within a bounded address
// space and time: at their first cell or row past the limits, naming the limit.
TEST_F(CliTest, HostileTablesAreBoundedByWhatTheyHold) {
    ASSERT_EQ(cli({"new", file("new.chg")}).exitCode, 0);
    const RunResult made = runProgram("/usr/bin/python3", {VELTRANE_SOURCE_DIR "/tools/make-hostile-tables.py", file("")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string beyondColumns = "line 2: a cell with text lies beyond column 64\n";
    const std::string longCell = "line 2: a cell holds more than 256 bytes: \"" + std::string(40, 'A') + "...\"\n";
    const std::string damaged = "the workbook cannot be read: it is damaged or no workbook\n";
    const std::pair<std::string, std::string> cases[] = {
        {"xfd-5000.xlsx", beyondColumns},
        {"xfd-20000.xlsx", beyondColumns},
        {"shared-200.xlsx", longCell},
        {"shared-2000.xlsx", longCell},
        {"tiny-rows.csv", "line 1001: the table has more than 1000 rows with text\n"},
        {"commas.csv", ""},  // a header and blank lines: nothing to add
        {"comma-row.csv", ""},
        {"entity-shared.xlsx", damaged},
        {"trailing-shared.xlsx", damaged},
    };
    for (const auto& [table, message] : cases) {
        SCOPED_TRACE(table);
        fs::remove(file("out.chg"));
        const RunResult run = runProgram(
            "/bin/sh", {"-c", "ulimit -v 1048576 && exec \"$0\" \"$@\"", VELTRANE_CLI, "import-commands", file("new.chg"),
                        file(table), "-o", file("out.chg")},
            30s);
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.exitCode, message.empty() ? 0 : 1);
        EXPECT_EQ(fs::exists(file("out.chg")), message.empty());
    }
}

// What commands exports imports back: a value the grid would not offer is kept and reported, a
// repeated command is reported, and --replace gives the very project the first import gave.
TEST_F(CliTest, ExportedCommandsImportBackAndTheReportMarksWhatToLookAt) {
    ASSERT_EQ(cli({"new", file("new.chg")}).exitCode, 0);
    write(file("t.csv"), kHeader + "1,5,6,0,,4000,,,Four Bytes Swap,,\n1,5,3,0,10,0,,,,,\n");
    const RunResult first = cli({"import-commands", file("new.chg"), file("t.csv"), "-o", file("a.chg")});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "line 2, Byte Swap: \"Four Bytes Swap\" is kept as the file holds it: the grid does not offer "
                         "it for this command\n");
    ASSERT_EQ(cli({"commands", file("a.chg"), "-o", file("exported.csv")}).exitCode, 0);
    const RunResult replaced =
        cli({"import-commands", file("a.chg"), file("exported.csv"), "--replace", "-o", file("b.chg")});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(slurp(file("b.chg")), slurp(file("a.chg")));
    const RunResult again = cli({"import-commands", file("a.chg"), file("exported.csv"), "-o", file("c.chg")});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("line 3, Function Code: the node already has this command (function 3, start 0, count 10)\n"),
              std::string::npos)
        << again.err;
}

// Control characters, which XML cannot hold, and texts that look like their escapes survive a
// workbook as they survive CSV.
TEST(TableWorkbook, EveryTextReadsBackAsWritten) {
    const std::vector<std::vector<std::string>> table = {
        {"Subnet", "a\x01" "b", "tab\there"},
        {"1", "cr\rlf\n", "_x0041_ and _x005F_", "\x1F_x", "=1+1"},
    };
    const veltrane::Result<QByteArray> workbook = veltrane::xlsx::tableWorkbook(table);
    ASSERT_TRUE(workbook) << workbook.message();
    const veltrane::Result<std::vector<veltrane::TableRow>> rows = veltrane::xlsx::readTableWorkbook(*workbook);
    ASSERT_TRUE(rows) << rows.message();
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].cells, table[0]);
    EXPECT_EQ((*rows)[1].cells, table[1]);
}

}  // namespace
