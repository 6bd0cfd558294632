#include "core/debug/column_ranges.h"

#include <algorithm>

namespace veltrane {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

const ValueRange kUnused{};

}  // namespace

void ColumnRanges::reset(int columns, std::int64_t spanMs, std::int64_t endMs) {
    m_columns = std::max(columns, 1);
    m_spanMs = std::max<std::int64_t>(spanMs, 1);
    m_newest = columnOf(endMs);
    m_lines.clear();
}

std::int64_t ColumnRanges::columnOf(std::int64_t timeMs) const { return floorDiv(timeMs * m_columns, m_spanMs); }

std::size_t ColumnRanges::slot(std::int64_t column) const {
    const std::int64_t s = column % m_columns;
    return static_cast<std::size_t>(s < 0 ? s + m_columns : s);
}

void ColumnRanges::advanceTo(std::int64_t endMs) {
    const std::int64_t newest = columnOf(endMs);
    if (newest <= m_newest)
        return;
    // The columns that come into view reuse the slots of those that leave it.
    const std::int64_t fresh = std::min<std::int64_t>(newest - m_newest, m_columns);
    for (std::vector<ValueRange>& line : m_lines) {
        if (line.empty())
            continue;
        for (std::int64_t c = newest - fresh + 1; c <= newest; ++c)
            line[slot(c)] = ValueRange{};
    }
    m_newest = newest;
}

void ColumnRanges::add(std::size_t line, std::int64_t timeMs, std::uint16_t low, std::uint16_t high) {
    const std::int64_t column = columnOf(timeMs);
    if (column > m_newest || column < firstColumn())
        return;
    if (line >= m_lines.size())
        m_lines.resize(line + 1);
    std::vector<ValueRange>& ranges = m_lines[line];
    if (ranges.empty())
        ranges.resize(static_cast<std::size_t>(m_columns));
    ranges[slot(column)].add(low, high);
}

const ValueRange& ColumnRanges::at(std::size_t line, int column) const {
    if (!lineUsed(line) || column < 0 || column >= m_columns)
        return kUnused;
    return m_lines[line][slot(firstColumn() + column)];
}

ValueRange ColumnRanges::overall() const {
    ValueRange all;
    for (const std::vector<ValueRange>& line : m_lines)
        for (const ValueRange& range : line)
            all.add(range);
    return all;
}

}  // namespace veltrane
