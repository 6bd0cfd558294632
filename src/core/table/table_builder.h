#pragma once
// Collects the rows of a table as a reader finds them and holds it to the table limits: a row,
// column or text beyond them is refused at once, naming the limit, so that a reader never holds
// more than the limits allow. Blank cells cost nothing until a cell with text follows them.

#include "core/common/result.h"
#include "core/table/table_limits.h"
#include "core/table/table_row.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// The start of a cell as a refusal quotes it: at most `bytes`, cut at a character, "..." when cut.
std::string quotedStart(std::string_view text, std::size_t bytes = kTableLimits.quotedBytes);

class TableBuilder {
public:
    explicit TableBuilder(const TableLimits& limits = kTableLimits) : m_limits(limits) {}

    // Starts a row numbered `line` (1 for the header).
    void startRow(int line);
    // The cell in the given 0-based column of the current row, right of the cells before it; the
    // cells between stay blank. False once refused (a text that is not UTF-8 is refused too).
    bool addCell(std::size_t column, std::string_view text);
    // The next cell of the current row.
    bool addCell(std::string_view text) { return addCell(m_nextColumn, text); }
    // Ends the current row; a row without text is left out. Blank cells after the last text are
    // kept as far as the column limit.
    bool endRow();

    bool refused() const { return m_refusal.has_value(); }
    Error refusal() const { return *m_refusal; }
    std::vector<TableRow> take() { return std::move(m_rows); }

private:
    bool refuse(std::string text);

    TableLimits m_limits;
    std::vector<TableRow> m_rows;
    std::vector<std::string> m_cells;  // the current row up to its last cell with text
    std::size_t m_nextColumn = 0;
    std::size_t m_textBytes = 0;
    int m_line = 0;
    std::optional<Error> m_refusal;
};

}  // namespace veltrane
