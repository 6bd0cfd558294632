#pragma once
// The trend plot's lines reduced to one value range per pixel column: each column keeps the lowest
// and highest value every line took in its slice of time, so a paint costs the columns and never the
// reports, and a spike narrower than a column still shows as that column's high or low. Columns are
// fixed slices of absolute time, so a new report only widens the newest column's range and a view
// that moves on drops its oldest columns; nothing already taken is taken again.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace veltrane {

struct ValueRange {
    std::uint16_t low = std::numeric_limits<std::uint16_t>::max();
    std::uint16_t high = 0;

    bool used() const { return low <= high; }
    void add(std::uint16_t from, std::uint16_t to) {
        low = from < low ? from : low;
        high = to > high ? to : high;
    }
    void add(const ValueRange& other) {
        if (other.used())
            add(other.low, other.high);
    }
};

class ColumnRanges {
public:
    // `columns` columns across `spanMs`, the newest holding `endMs`; every line starts empty.
    void reset(int columns, std::int64_t spanMs, std::int64_t endMs);
    // Moves the newest column on to the one holding `endMs`: columns that leave the view are dropped
    // and the new ones start empty. An earlier end changes nothing (the view is rebuilt instead).
    void advanceTo(std::int64_t endMs);
    // Widens `line`'s range in the column holding `timeMs`; a time outside the view is ignored.
    // Lines are made as they are first used.
    void add(std::size_t line, std::int64_t timeMs, std::uint16_t low, std::uint16_t high);

    int columns() const { return m_columns; }
    std::size_t lineCount() const { return m_lines.size(); }
    bool lineUsed(std::size_t line) const { return line < m_lines.size() && !m_lines[line].empty(); }
    // Column `column` of the view (0 is the oldest) of `line`.
    const ValueRange& at(std::size_t line, int column) const;
    // The view's column of a time, which may lie outside 0 .. columns() - 1.
    std::int64_t viewColumnOf(std::int64_t timeMs) const { return columnOf(timeMs) - firstColumn(); }
    // Every line's values over the whole view; unused when the view holds none.
    ValueRange overall() const;

private:
    std::int64_t columnOf(std::int64_t timeMs) const;
    std::int64_t firstColumn() const { return m_newest - m_columns + 1; }
    std::size_t slot(std::int64_t column) const;

    int m_columns = 1;
    std::int64_t m_spanMs = 1;
    std::int64_t m_newest = 0;  // the absolute column of the view's right edge
    std::vector<std::vector<ValueRange>> m_lines;  // each a ring of m_columns, indexed by slot()
};

}  // namespace veltrane
