#include "core/table/csv_reader.h"

#include "core/table/table_builder.h"
#include "core/strings/strings.h"

#include <algorithm>
#include <cctype>

namespace veltrane {

namespace {

// The separator the header line uses: the one of the two that appears more often outside quotes.
char separatorOf(std::string_view text) {
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

Error tableError(Str id, int line) { return makeError(ErrorKind::Format, format(id, {std::to_string(line)})); }

}  // namespace

Result<std::vector<TableRow>> readCsv(std::string_view bytes, const TableLimits& limits) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const char separator = separatorOf(bytes);
    TableBuilder table(limits);
    int line = 1;
    table.startRow(line);
    std::string cell;
    bool cellStarted = false;  // the cell had a character or quotes
    bool rowStarted = false;   // the row had a separator or a cell
    std::size_t i = 0;
    const auto endCell = [&] {
        // A leading quote mark is what the export put before a text a spreadsheet would run.
        const std::string_view text = std::string_view(cell).substr(cell.starts_with('\'') ? 1 : 0);
        const bool added = table.addCell(text);
        cell.clear();
        cellStarted = false;
        rowStarted = true;
        return added;
    };
    const auto endRow = [&] {
        const bool ended = endCell() && table.endRow();
        table.startRow(++line);
        rowStarted = false;
        return ended;
    };
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '"') {
            if (cellStarted)
                return tableError(Str::TableStrayQuote, line);
            // A quoted cell: up to the quote that is not doubled.
            ++i;
            for (;;) {
                if (i >= bytes.size())
                    return tableError(Str::TableQuoteNotClosed, line);
                if (bytes[i] == '"') {
                    if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += bytes[i++];
            }
            cellStarted = true;
            if (i < bytes.size() && bytes[i] != separator && bytes[i] != '\r' && bytes[i] != '\n')
                return tableError(Str::TableAfterQuote, line);
            continue;
        }
        if (c == separator) {
            if (!endCell())
                break;
            ++i;
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            if (!endRow())
                break;
        } else {
            cell += c;
            cellStarted = true;
            ++i;
        }
    }
    if (!table.refused() && (cellStarted || rowStarted))
        endRow();
    if (table.refused())
        return table.refusal();
    return table.take();
}

namespace {

// A text a spreadsheet would take for a formula or a command when it opens the file; a number
// with a sign is only a number.
bool needsQuoteMark(const std::string& text) {
    if (text.empty() || std::string_view("=+-@\t\r'").find(text.front()) == std::string_view::npos)
        return false;
    if (text.front() != '-' && text.front() != '+')
        return true;
    const std::string_view digits = std::string_view(text).substr(1);
    const std::size_t point = digits.find('.');
    const auto allDigits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    if (point == std::string_view::npos)
        return !allDigits(digits);
    return !allDigits(digits.substr(0, point)) || !allDigits(digits.substr(point + 1));
}

}  // namespace

std::string writeCsv(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += ',';
            const std::string text = needsQuoteMark(row[i]) ? "'" + row[i] : row[i];
            if (text.find_first_of(",;\"\r\n") == std::string::npos) {
                out += text;
                continue;
            }
            out += '"';
            for (char c : text) {
                if (c == '"')
                    out += '"';
                out += c;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace veltrane
