// Feeds arbitrary bytes to the workbook table reader: the zip, the workbook's relationships, the
// shared strings and the sheet's cell references. A damaged or absurd workbook must end in a
// refusal, never in a crash, a hang or more memory than the table limits allow; what it reads lies
// within those limits, and written again as a workbook it reads back to the same cells.

#include "core/table/command_table.h"
#include "xlsx/table_workbook.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace veltrane;

namespace {
#define check(condition) checkAt((condition), __LINE__)
void checkAt(bool condition, int line) {
    if (condition)
        return;
    std::fprintf(stderr, "table_workbook_fuzzer: check at line %d failed\n", line);
    std::abort();
}

// The cells without the blank ones after the last text, which a written workbook leaves out.
std::vector<std::vector<std::string>> cellsOf(const std::vector<TableRow>& rows) {
    std::vector<std::vector<std::string>> cells;
    for (const TableRow& row : rows) {
        std::vector<std::string> texts = row.cells;
        while (!texts.empty() && texts.back().empty())
            texts.pop_back();
        cells.push_back(std::move(texts));
    }
    return cells;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Result<std::vector<TableRow>> rows = xlsx::readTableWorkbook(bytes);
    if (!rows) {
        check(!rows.message().empty());
        return 0;
    }
    check(rows->size() <= kTableLimits.rows);
    std::size_t textBytes = 0;
    for (const TableRow& row : *rows) {
        check(row.cells.size() <= kTableLimits.columns);
        for (const std::string& cell : row.cells) {
            check(cell.size() <= kTableLimits.cellBytes);
            textBytes += cell.size();
        }
    }
    check(textBytes <= kTableLimits.textBytes);
    const std::vector<std::vector<std::string>> cells = cellsOf(*rows);
    const Result<QByteArray> written = xlsx::tableWorkbook(cells);
    check(written.ok());
    const Result<std::vector<TableRow>> again = xlsx::readTableWorkbook(*written);
    check(again.ok());
    check(cellsOf(*again) == cells);
    (void)readCommandTable(*rows);
    return 0;
}
