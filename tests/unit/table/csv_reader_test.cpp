#include "core/table/csv_reader.h"

#include <gtest/gtest.h>

using namespace veltrane;

namespace {

TEST(CsvReader, ReadsRowsAsASpreadsheetNumbersThem) {
    struct Case {
        std::string text;
        std::vector<TableRow> rows;
    };
    const Case cases[] = {
        // Semicolons told by the header, a byte-order mark, a comma inside a cell.
        {"\xEF\xBB\xBFSubnet;Slave Address\r\n1;2,5\r\n", {{1, {"Subnet", "Slave Address"}}, {2, {"1", "2,5"}}}},
        // Quoted separators, doubled quotes, a line break inside a cell that does not start a row.
        {"a,b\n\"x,\"\"y\"\"\",\"two\nlines\"\n3,4", {{1, {"a", "b"}}, {2, {"x,\"y\"", "two\nlines"}}, {3, {"3", "4"}}}},
        // A blank row keeps its number; an empty last cell is a cell.
        {"a,b\n\n,\n1,\n", {{1, {"a", "b"}}, {4, {"1", ""}}}},
    };
    for (const Case& c : cases) {
        const Result<std::vector<TableRow>> rows = readCsv(c.text);
        ASSERT_TRUE(rows) << rows.message();
        EXPECT_EQ(*rows, c.rows) << c.text;
    }
}

TEST(CsvReader, RefusesMalformedTablesWithTheLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"a,b\n1,\"open\n2,3\n", "line 2: a quoted cell is not closed"},
        {"a,b\n1,x\"y\n", "line 2: a quote inside a cell that does not start with one"},
        {"a,b\n\"q\"x,1\n", "line 2: text after the closing quote of a cell"},
        {"a,b\n1,\xC3\n", "line 2: the text is not UTF-8"},
    };
    for (const auto& [text, message] : cases) {
        const Result<std::vector<TableRow>> rows = readCsv(text);
        ASSERT_FALSE(rows) << text;
        EXPECT_EQ(rows.message(), message);
    }
}

TEST(CsvReader, RefusesATableBeyondTheLimitsNamingThem) {
    const TableLimits small{.rows = 3, .columns = 4, .cellBytes = 8, .textBytes = 30, .quotedBytes = 5};
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb\nc\nd\n", "line 4: the table has more than 3 rows with text"},
        {"a,,,,x\n", "line 1: a cell with text lies beyond column 4"},
        {"a\n123456789\n", "line 2: a cell holds more than 8 bytes: \"12345...\""},
        {"a\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n", "line 2: a cell holds more than 8 bytes: \"\xC3\xA9\xC3\xA9...\""},
        {"12345678,12345678,12345678\n12345678\n", "line 2: the table holds more than 30 bytes of text"},
    };
    for (const auto& [text, message] : cases) {
        const Result<std::vector<TableRow>> rows = readCsv(text, small);
        ASSERT_FALSE(rows) << text;
        EXPECT_EQ(rows.message(), message);
    }
    // Blank rows and blank cells past the last column cost nothing and count for nothing.
    std::string blanks = "a,b\n";
    for (int i = 0; i < 1000; ++i)
        blanks += ",,,,,,,,\n";
    blanks += "c" + std::string(100000, ',') + "\n";
    const Result<std::vector<TableRow>> rows = readCsv(blanks, small);
    ASSERT_TRUE(rows) << rows.message();
    EXPECT_EQ(*rows, (std::vector<TableRow>{{1, {"a", "b"}}, {1002, {"c", "", "", ""}}}));
}

TEST(CsvReader, ACellASpreadsheetWouldRunIsWrittenAsText) {
    const std::pair<std::string, std::string> cases[] = {
        {"=1+1", "'=1+1"},
        {"+SUM(1)", "'+SUM(1)"},
        {"@SUM(1,2)", "\"'@SUM(1,2)\""},
        {"=HYPERLINK(\"http://127.0.0.1\")", "\"'=HYPERLINK(\"\"http://127.0.0.1\"\")\""},
        {"-x", "'-x"},
        {"\tA", "'\tA"},
        {"\rB", "\"'\rB\""},
        {"'quoted", "''quoted"},
        {"-1", "-1"},
        {"+5", "+5"},
        {"-1.5", "-1.5"},
        {"-1.", "'-1."},
        {"1-2", "1-2"},
        {"Two Bytes Swap", "Two Bytes Swap"},
    };
    std::vector<std::string> cells;
    for (const auto& [cell, written] : cases) {
        EXPECT_EQ(writeCsv({{cell}}), written + "\r\n");
        cells.push_back(cell);
    }
    const Result<std::vector<TableRow>> rows = readCsv(writeCsv({cells}));
    ASSERT_TRUE(rows) << rows.message();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().cells, cells);
}

TEST(CsvReader, WrittenTablesReadBack) {
    const std::vector<std::vector<std::string>> table = {{"a", "b;c", "say \"hi\""}, {"1", "", "x\ny"}};
    const Result<std::vector<TableRow>> rows = readCsv(writeCsv(table));
    ASSERT_TRUE(rows) << rows.message();
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].cells, table[0]);
    EXPECT_EQ((*rows)[1].cells, table[1]);
}

}  // namespace
