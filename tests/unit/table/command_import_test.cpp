#include "core/model/project_file.h"
#include "core/model/text_value.h"
#include "core/table/command_import.h"
#include "core/table/csv_reader.h"
#include "support/editor_fixture.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <tuple>

using namespace veltrane;
using veltrane::testing::EditorFixture;

namespace {

const std::string kHeader = "Subnet,Slave Address,Function Code,Starting Address,Number of Data,"
                            "Mapping Address (HEX),Mapping Bit (0~7),Number of Bytes,Byte Swap,Type of Check,"
                            "Type of Scan\n";

class TableImport : public EditorFixture {
protected:
    veltrane::CommandImport prepare(const std::string& csv, ImportOptions options = {}) {
        const Result<std::vector<TableRow>> rows = readCsv(csv);
        EXPECT_TRUE(rows) << rows.message();
        const Result<CommandTable> table = readCommandTable(*rows);
        EXPECT_TRUE(table) << table.message();
        return prepareCommandImport(document.project(), state(), *table, options);
    }
    // The open project's commands exported as a table and prepared again over it with --replace.
    veltrane::CommandImport reimportExported() {
        std::vector<TableRow> rows;
        int line = 0;
        for (std::vector<std::string>& cells : exportCommandTable(document.project(), state()))
            rows.push_back({++line, std::move(cells)});
        const Result<CommandTable> table = readCommandTable(rows);
        EXPECT_TRUE(table) << table.message();
        return prepareCommandImport(document.project(), state(), *table, {true, Answer::Cancel});
    }
};

TEST_F(TableImport, EntersEachCellAsTypingWould) {
    for (const Answer answer : {Answer::Ok, Answer::Cancel}) {
        const veltrane::CommandImport import =
            prepare(kHeader + "1,5,3,40011,10,0,,99,Two Bytes Swap,,Slow Scan\n1,5,01 read coil status,7,16,1A,3,,,,\n"
                              "1,9,06,,,,,,,,\n",
                    {false, answer});
        ASSERT_TRUE(import.accepted()) << import.refusals.front();
        const CONFIG& subnet = import.project.subnets[0];
        ASSERT_EQ(subnet.nodeCount, 2);
        EXPECT_EQ(subnet.nodes[0].address, "5");
        EXPECT_EQ(subnet.nodes[0].name, "Node-5");
        ASSERT_EQ(subnet.commandCount, 3);
        const INSTRUCTION& read = subnet.commands[0];
        EXPECT_EQ(read.startAddress, answer == Answer::Ok ? "10" : "40011");  // the PLC address question
        EXPECT_EQ(std::tie(read.dataCount, read.byteCount, read.mappingAddress, read.filterOrSwap, read.scanType),
                  std::tie("10", "20", "0", "Two Bytes Swap", "Slow Scan"));
        const INSTRUCTION& coils = subnet.commands[1];
        EXPECT_EQ(std::tie(coils.functionCode, coils.mappingAddress, coils.mappingBit, coils.byteCount, coils.nodeIndex),
                  std::make_tuple("1", "1a", "3", "3", 1));
        EXPECT_EQ(subnet.commands[2].nodeIndex, 2);
        EXPECT_EQ(import.added.size(), 3u);
        EXPECT_TRUE(import.added[0].newNode);
        EXPECT_FALSE(import.added[1].newNode);
    }
    // The project itself is untouched until the import is applied, and then it is one edit.
    EXPECT_EQ(subnet(0).commandCount, 0);
    ASSERT_TRUE(applyCommandImport(editor(), prepare(kHeader + "1,5,3,,,,,,,,\n")));
    EXPECT_EQ(subnet(0).commandCount, 1);
    EXPECT_TRUE(state().ProjectModified);
    EXPECT_NE(find("Subnet 1/Node-5/03 Read Holding Register"), kNoItem);
    EXPECT_EQ(editor().undoName(), "Import Commands");
    editor().undo();
    EXPECT_EQ(subnet(0).commandCount, 0);
    EXPECT_EQ(subnet(0).nodeCount, 0);
    editor().redo();
    EXPECT_EQ(subnet(0).commandCount, 1);
}

TEST_F(TableImport, RefusalsNameLineAndColumnAndNothingChanges) {
    const std::string csv = kHeader +
                            "1,5,3,0,1,0,,,,,\n"
                            "3,5,3,,,,,,,,\n"
                            "1,5,9,,,,,,,,\n"
                            "1,300,3,,,,,,,,\n"
                            "1,5,1,0,1,0,9,,,,\n"
                            "1,5,3,0,500,,,,,,Sometimes\n";
    const veltrane::CommandImport import = prepare(csv);
    const std::vector<std::string> expected = {
        "line 3, Subnet: the project has no subnet \"3\"",
        "line 4, Function Code: \"9\" is no command of the \"Select Command\" list",
        "line 5, Slave Address: \"300\" was not accepted: Slave Address (0~247) takes 0 to 247.",
        "line 6, Mapping Bit (0~7): \"9\" was not accepted: Mapping Bit (0~7) takes 0 to 7.",
        "line 7, Number of Data: The maximum number of the register command  is 100!",
        "line 7, Type of Scan: \"Sometimes\" is not one of \"Fast Scan\", \"Slow Scan\"",
    };
    EXPECT_EQ(import.refusals, expected);
    const Project before = document.project();
    EXPECT_FALSE(applyCommandImport(editor(), import));
    EXPECT_EQ(document.project(), before);
    EXPECT_FALSE(state().ProjectModified);
}

TEST_F(TableImport, TheFortyNinthCommandOfANodeIsRefused) {
    std::string csv = kHeader;
    for (int i = 0; i < 49; ++i)
        csv += "1,7,3,,,,,,,,\n";
    const veltrane::CommandImport import = prepare(csv);
    EXPECT_EQ(import.refusals, std::vector<std::string>{"line 50, Function Code: Number of commands overrun!"});
}

TEST_F(TableImport, ReplaceEmptiesTheNamedSubnetsFirst) {
    ASSERT_TRUE(applyCommandImport(editor(), prepare(kHeader + "1,5,3,,,,,,,,\n2,6,3,,,,,,,,\n")));
    const veltrane::CommandImport import = prepare(kHeader + "1,8,4,,,,,,,,\n", {true, Answer::Cancel});
    ASSERT_TRUE(import.accepted());
    EXPECT_EQ(import.project.subnets[0].nodeCount, 1);
    EXPECT_EQ(import.project.subnets[0].nodes[0].address, "8");
    EXPECT_EQ(import.project.subnets[1].commandCount, 1);  // not named: kept
}

TEST_F(TableImport, ReplaceLeavesTheSlotsAsANewProjectHoldsThem) {
    const std::string table = kHeader + "1,5,3,0,10,,,,,,\n1,6,1,0,8,,,,,,\n";
    const veltrane::CommandImport first = prepare(table);
    ASSERT_TRUE(applyCommandImport(editor(), first));
    const veltrane::CommandImport replaced = prepare(table, {true, Answer::Cancel});
    ASSERT_TRUE(replaced.accepted()) << replaced.refusals.front();
    EXPECT_EQ(replaced.project, first.project);
}

// Function 6 of an EtherNet/IP gateway swaps two bytes at most, but an upload or an older file may
// hold four: the table of such a project imports back to the same project.
TEST_F(TableImport, ValuesTheGridWouldNotOfferAreKeptAndMarked) {
    const veltrane::CommandImport import =
        prepare(kHeader + "1,5,6,0,,4000,,,four bytes swap,,\n1,5,6,1,,4001,,,Sometimes,,\n");
    EXPECT_EQ(import.refusals, std::vector<std::string>{
                                   "line 3, Byte Swap: \"Sometimes\" is not one of \"No Swap\", \"Two Bytes Swap\""});
    ASSERT_EQ(import.added.size(), 2u);
    EXPECT_EQ(import.project.subnets[0].commands[0].filterOrSwap, "Four Bytes Swap");
    EXPECT_EQ(import.added[0].notes, std::vector<std::string>{"line 2, Byte Swap: \"four bytes swap\" is kept as the file "
                                                              "holds it: the grid does not offer it for this command"});

    ASSERT_TRUE(applyCommandImport(editor(), prepare(kHeader + "1,5,6,0,,4000,,,Four Bytes Swap,,\n")));
    const veltrane::CommandImport back = reimportExported();
    ASSERT_TRUE(back.accepted()) << back.refusals.front();
    EXPECT_EQ(back.project, document.project());
}

TEST_F(TableImport, RowsRepeatingACommandOfTheNodeAreMarked) {
    ASSERT_TRUE(applyCommandImport(editor(), prepare(kHeader + "1,5,3,0,10,,,,,,\n1,5,4,0,10,,,,,,\n")));
    const veltrane::CommandImport again =
        prepare(kHeader + "1,5,03,0,10,,,,,,\n1,5,3,1,10,,,,,,\n1,6,3,0,10,,,,,,\n1,6,3,0,10,,,,,,\n");
    ASSERT_TRUE(again.accepted()) << again.refusals.front();
    ASSERT_EQ(again.added.size(), 4u);
    const std::string repeated = "the node already has this command (function 3, start 0, count 10)";
    EXPECT_EQ(again.added[0].notes, std::vector<std::string>{"line 2, Function Code: " + repeated});
    EXPECT_TRUE(again.added[1].notes.empty());  // another start
    EXPECT_TRUE(again.added[2].notes.empty());  // another node
    EXPECT_EQ(again.added[3].notes, std::vector<std::string>{"line 5, Function Code: " + repeated});
}

TEST_F(TableImport, ALongListOfRefusalsEndsInACount) {
    std::string csv = kHeader;
    for (int i = 0; i < 130; ++i)
        csv += "3,5,3,,,,,,,,\n";
    const veltrane::CommandImport import = prepare(csv);
    EXPECT_FALSE(import.accepted());
    EXPECT_EQ(import.refusals.size(), 100u);
    const std::vector<std::string> lines = import.refusalLines();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[99], "line 101, Subnet: the project has no subnet \"3\"");
    EXPECT_EQ(lines[100], "and 30 more");
}

TEST(CommandTableHeader, ColumnsAreFoundByTitleAndUnknownOnesNamed) {
    const Result<CommandTable> fine = readCommandTable({{1, {"SUBNET", "slave address (1-247)", "function code", "MAPPING ADDRESS", "Data Filter"}}});
    ASSERT_TRUE(fine) << fine.message();
    EXPECT_EQ(fine->columns[3].gridRow, 4);
    EXPECT_EQ(fine->columns[4].gridRow, 7);
    const Result<CommandTable> wrong = readCommandTable({{1, {"Subnet", "Function Code", "Colour", "Subnet"}}});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.message(), "line 1, Colour: unknown column\n"
                               "line 1, Subnet: the column appears twice\n"
                               "line 1: the column \"Slave Address\" is missing");
    // A refusal names a long title by its start.
    const Result<CommandTable> longTitle = readCommandTable({{1, {"Subnet", "Slave Address", "Function Code", std::string(200, 'x')}}});
    ASSERT_FALSE(longTitle);
    EXPECT_EQ(longTitle.message(), "line 1, " + std::string(40, 'x') + "...: unknown column");
}

// The commands of every subnet as the grid shows them, judged by value: hexadecimal letter case,
// leading zeros and the cells the grid does not let a user type (byte counts among them) aside.
std::vector<std::vector<std::string>> commandValues(const Project& project, const ProjectState& state) {
    Project copy = project;
    ProjectState copyState = state;
    ScriptedPrompter prompter;
    Editor editor(copy, copyState, prompter);
    editor.rebuildTree();
    std::vector<std::vector<std::string>> values;
    for (ItemId subnet : editor.tree().topLevel())
        for (ItemId node : editor.tree().children(subnet))
            for (ItemId command : editor.tree().children(node)) {
                editor.selectItem(command);
                std::vector<std::string> row{std::to_string(editor.tree().subnet(subnet)),
                                             std::to_string(editor.tree().data(command))};
                for (int r = 0; r < 10; ++r) {
                    std::string text = r < 2 || editor.isEditableRow(r) ? editor.grid().text(r, 1) : "-";
                    std::transform(text.begin(), text.end(), text.begin(),
                                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                    if (r == 4 && !text.empty())
                        text = std::to_string(hexValue(text));
                    else if (r >= 2 && r <= 5 && !text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
                        text = canonicalText(text);
                    row.push_back(text);
                }
                values.push_back(std::move(row));
            }
    std::sort(values.begin(), values.end());
    return values;
}

TEST_F(TableImport, ExportedTablesImportBackOverEveryFixture) {
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_FIXTURES)) {
        if (entry.path().extension() != ".chg")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ASSERT_TRUE(document.openDocument(entry.path().string()));
        const veltrane::CommandImport import = reimportExported();
        ASSERT_TRUE(import.accepted()) << import.refusals.front();
        EXPECT_EQ(commandValues(import.project, state()), commandValues(document.project(), state()));
    }
}

}  // namespace
