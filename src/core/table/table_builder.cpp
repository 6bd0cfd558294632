#include "core/table/table_builder.h"

#include "core/common/utf8.h"
#include "core/strings/strings.h"

#include <algorithm>

namespace veltrane {

std::string quotedStart(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes)
        return std::string(text);
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return std::string(text.substr(0, bytes)) + "...";
}

void TableBuilder::startRow(int line) {
    m_line = line;
    m_cells.clear();
    m_nextColumn = 0;
}

bool TableBuilder::refuse(std::string text) {
    if (!m_refusal)
        m_refusal = makeError(ErrorKind::Format, std::move(text));
    return false;
}

bool TableBuilder::addCell(std::size_t column, std::string_view text) {
    if (m_refusal)
        return false;
    column = std::max(column, m_nextColumn);
    m_nextColumn = column + 1;
    if (text.empty())
        return true;
    const std::string line = std::to_string(m_line);
    if (column >= m_limits.columns)
        return refuse(format(Str::TableTooManyColumns, {line, std::to_string(m_limits.columns)}));
    if (text.size() > m_limits.cellBytes)
        return refuse(format(Str::TableCellTooLong, {line, std::to_string(m_limits.cellBytes),
                                                     quotedStart(text, m_limits.quotedBytes)}));
    if (!isUtf8(text))
        return refuse(format(Str::TableNotUtf8, {line}));
    m_textBytes += text.size();
    if (m_textBytes > m_limits.textBytes)
        return refuse(format(Str::TableTooMuchText, {line, std::to_string(m_limits.textBytes)}));
    m_cells.resize(column);
    m_cells.emplace_back(text);
    return true;
}

bool TableBuilder::endRow() {
    if (m_refusal)
        return false;
    if (m_cells.empty())
        return true;
    if (m_rows.size() >= m_limits.rows)
        return refuse(format(Str::TableTooManyRows, {std::to_string(m_line), std::to_string(m_limits.rows)}));
    m_cells.resize(std::min(m_nextColumn, m_limits.columns));
    m_rows.push_back({m_line, std::move(m_cells)});
    m_cells.clear();
    return true;
}

}  // namespace veltrane
