#pragma once
// Comma- or semicolon-separated tables as spreadsheet applications save them: UTF-8 with an
// optional byte-order mark, cells in double quotes where they hold a separator, a quote or a line
// break. The header line tells the separator.

#include "core/common/result.h"
#include "core/table/table_limits.h"
#include "core/table/table_row.h"

#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// Every row, the header first; a quoted line break stays inside its cell, so a row's line is its
// row number, not the count of physical lines before it. Rows without any text are left out. One
// leading quote mark of a cell is taken off (the export's mark of a text that is no formula). A
// table beyond the limits is refused at the first cell or row that passes them.
Result<std::vector<TableRow>> readCsv(std::string_view bytes, const TableLimits& limits = kTableLimits);

// The rows as one text, separated by commas, lines ending in CR LF, cells quoted where needed. A
// cell that a spreadsheet would run as a formula (it starts with =, +, -, @, a tab or a carriage
// return, and is no signed number) gets a leading quote mark, and so does one that starts with a
// quote mark, so that reading the text back gives the cells exactly.
std::string writeCsv(const std::vector<std::vector<std::string>>& rows);

}  // namespace veltrane
