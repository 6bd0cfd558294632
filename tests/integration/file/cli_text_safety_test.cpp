// Hostile input through veltrane-cli: projects built from JSON come back from show --json as they
// went in, oversized input is refused before it is read, and stored texts reach a terminal with
// their control characters escaped.

#include "cli/json_writer.h"
#include "support/cli_test_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using CliTest = veltrane::testing::CliTestFixture;
using veltrane::testing::RunResult;
using veltrane::testing::runProgram;

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string shownJson(const CliTest& test, const std::string& project) {
    (void)test;
    const RunResult shown = veltrane::testing::runCli({"show", "--json", project});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    return shown.out;
}

// A node name that would retitle a terminal and begin a forged line of its own.
const std::string kHostileName = R"(Evil\u001b]0;owned\u0007\nSubnet: forged\r\u0000\u0081)";

TEST_F(CliTest, BuildTakesTwoSubnetsOnly) {
    const std::string json = shownJson(*this, VELTRANE_FIXTURES "/full_312.chg");
    for (const char* count : {"0", "1", "-5", "3", "4", "5", "1000"}) {
        SCOPED_TRACE(count);
        write(file("p.json"), replaced(json, "\"SubnetCount\": 2", std::string("\"SubnetCount\": ") + count));
        const RunResult built = cli({"build", file("p.json"), "-o", file("out.chg")});
        EXPECT_EQ(built.exitCode, 1);
        EXPECT_EQ(built.err, "$.SubnetCount: expected 2: a project file always holds two subnets\n");
        EXPECT_FALSE(fs::exists(file("out.chg")));
    }
}

TEST_F(CliTest, WhatBuildWritesShowGivesBack) {
    const std::string base = shownJson(*this, VELTRANE_FIXTURES "/full_312.chg");
    const std::string texts = replaced(replaced(base, R"("name": "Node-1")", "\"name\": \"" + kHostileName + "\""),
                                       R"("slaveAddress": "1")", R"("slaveAddress": "\u0000\u00ff\u0081")");
    for (const std::string& json : {texts, replaced(texts, "\"DeviceType\": 3", "\"DeviceType\": 7"),
                                    replaced(texts, "\"DeviceType\": 3", "\"DeviceType\": 0")}) {
        write(file("p.json"), json);
        const RunResult built = cli({"build", file("p.json"), "-o", file("out.chg")});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        EXPECT_EQ(shownJson(*this, file("out.chg")), json);
    }
    // What the file's format version does not hold is refused, not written changed.
    const std::pair<std::string, std::string> notKept[] = {
        {replaced(base, "\"FormatVersion\": 312", "\"FormatVersion\": 232"), "$.ModelFlags.dataFilterModel"},
        {replaced(base, "\"FormatVersion\": 312", "\"FormatVersion\": 311"), "$.CONFIG[0].startDelimiter"},
        {replaced(base, "\"FormatVersion\": 312", "\"FormatVersion\": -1"), "$.FIELDBUS.configMode"},
    };
    for (const auto& [json, path] : notKept) {
        write(file("p.json"), json);
        fs::remove(file("out.chg"));
        const RunResult built = cli({"build", file("p.json"), "-o", file("out.chg")});
        EXPECT_EQ(built.exitCode, 1);
        EXPECT_EQ(built.err.substr(0, path.size() + 2), path + ": ") << built.err;
        EXPECT_NE(built.err.find("does not keep this value"), std::string::npos) << built.err;
        EXPECT_FALSE(fs::exists(file("out.chg")));
    }
}

TEST_F(CliTest, InputBeyondTheProjectLimitIsRefusedBeforeItIsRead) {
    // A sparse file: refused by its size, never read.
    { std::ofstream(file("big.json")); }
    fs::resize_file(file("big.json"), 64ull * 1024 * 1024 + 1);
    RunResult built = cli({"build", file("big.json"), "-o", file("out.chg")});
    EXPECT_EQ(built.exitCode, 1);
    EXPECT_NE(built.err.find("too large"), std::string::npos) << built.err;

    // Standard input, as a regular file and as a pipe of 300 MB, under an address-space limit of
    // 256 MiB that reading it whole exceeds.
    const std::string limited = "ulimit -v 262144; ";
    for (const std::string& command : {limited + "exec \"$0\" build - -o \"$1\" < \"$2\"",
                                       limited + "head -c 300000000 /dev/zero | \"$0\" build - -o \"$1\""}) {
        SCOPED_TRACE(command);
        built = runProgram("/bin/sh", {"-c", command, VELTRANE_CLI, file("out.chg"), file("big.json")},
                           std::chrono::seconds(30));
        EXPECT_EQ(built.exitCode, 1);
        EXPECT_EQ(built.err, "standard input is larger than 67108864 bytes, the most a project may take\n");
        EXPECT_FALSE(fs::exists(file("out.chg")));
    }
}

TEST_F(CliTest, TextsForAPersonEscapeControlCharacters) {
    const std::string base = shownJson(*this, VELTRANE_FIXTURES "/full_312.chg");
    const std::string hostile = replaced(base, R"("name": "Node-1")", "\"name\": \"" + kHostileName + "\"");
    write(file("a.json"), hostile);
    write(file("b.json"), replaced(hostile, R"("dataCount": "10")", R"("dataCount": "1\u001b[2J")"));
    ASSERT_EQ(cli({"build", file("a.json"), "-o", file("a.chg")}).exitCode, 0);
    ASSERT_EQ(cli({"build", file("b.json"), "-o", file("b.chg")}).exitCode, 0);

    const std::string escapedName = R"(Evil\x1b]0;owned\x07\x0aSubnet: forged\x0d\x00\x81)";
    const RunResult diff = cli({"diff", file("a.chg"), file("b.chg")});
    EXPECT_EQ(diff.exitCode, 1);
    EXPECT_EQ(diff.out, "Subnet/" + escapedName + "/03 Read Holding Register: Number of Data: \"10\" -> \"1\\u001b[2J\"\n");

    const RunResult tree = cli({"edit", file("a.chg"), "--print-tree"});
    ASSERT_EQ(tree.exitCode, 0) << tree.err;
    EXPECT_NE(tree.out.find("\n  " + escapedName + "\n"), std::string::npos) << tree.out;
    EXPECT_NE(tree.out.find("\n  Pump \"A\" \\ line\\x092\n"), std::string::npos) << tree.out;
    for (const RunResult* run : {&diff, &tree})
        EXPECT_EQ(std::count_if(run->out.begin(), run->out.end(),
                                [](char c) { return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7f; }),
                  0);
}

TEST_F(CliTest, ADiffThatCannotBeWrittenIsTrouble) {
    const RunResult diff = runProgram(
        "/bin/sh", {"-c", "exec \"$0\" diff \"$1\" \"$2\" > /dev/full", VELTRANE_CLI, VELTRANE_FIXTURES "/full_312.chg",
                    VELTRANE_FIXTURES "/new_project.chg"});
    EXPECT_EQ(diff.exitCode, 2);
    EXPECT_NE(diff.err.find("could not be written"), std::string::npos) << diff.err;
}

TEST(JsonWriterText, UnicodeTextsAreEscapedPerCharacter) {
    using veltrane::cli::JsonWriter;
    const std::pair<std::string, std::string> cases[] = {
        {"Caf\xC3\xA9", R"("Caf\u00e9")"},
        {"\xE2\x82\xAC \"q\" \\", R"("\u20ac \"q\" \\")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"a\nb\x1b\x7f", R"("a\nb\u001b\u007f")"},
        {"\xC3(", R"("\ufffd(")"},
    };
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(JsonWriter::quoteUtf8(text), quoted) << text;
    // Stored bytes keep their one escape a byte.
    EXPECT_EQ(JsonWriter::quote("Caf\xC3\xA9"), R"("Caf\u00c3\u00a9")");
}

}  // namespace
