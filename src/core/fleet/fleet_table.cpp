#include "core/fleet/fleet_table.h"

#include "core/common/ipv4.h"
#include "core/common/windows1252.h"
#include "core/editor/fieldbus_parameters.h"
#include "core/model/device_profile.h"
#include "core/strings/strings.h"
#include "core/table/title_key.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace veltrane {

namespace {

// The columns that say which gateway a row is, and those the scan prints beside them.
enum class KeyColumn { Mac, Address, Port, Informational };

std::optional<KeyColumn> keyColumn(const std::string& key) {
    if (key == titleKey(tr(Str::FleetColumnMac)))
        return KeyColumn::Mac;
    if (key == titleKey(tr(Str::FleetColumnAddress)))
        return KeyColumn::Address;
    if (key == titleKey(tr(Str::FleetColumnPort)))
        return KeyColumn::Port;
    for (Str informational : {Str::FleetColumnModel, Str::FleetColumnFirmware, Str::FleetColumnRemote})
        if (key == titleKey(tr(informational)))
            return KeyColumn::Informational;
    return std::nullopt;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The titles the fieldbus grid shows for this project, as `edit --print-grid` lists them.
std::vector<std::string> fieldbusTitles(const Project& project, const ProjectState& state) {
    Project copy = project;
    ProjectState stateCopy = state;
    std::vector<std::string> titles;
    for (const ParameterRow& row : FieldbusParameters(copy, stateCopy).rows())
        if (!row.title.empty())
            titles.push_back(trimmed(windows1252ToUtf8(row.title)));
    return titles;
}

const std::string& cell(const TableRow& row, std::size_t column) {
    static const std::string empty;
    return column < row.cells.size() ? row.cells[column] : empty;
}

std::string quoted(const std::vector<std::string>& options) {
    std::string list;
    for (const std::string& option : options)
        list += (list.empty() ? "" : ", ") + ("\"" + windows1252ToUtf8(option) + "\"");
    return list;
}

// An option by its text, ignoring case and surrounding blanks as column titles are.
std::optional<std::string> matchingOption(const std::vector<std::string>& options, const std::string& typed) {
    const std::string wanted = titleKey(typed);
    for (const std::string& option : options)
        if (titleKey(windows1252ToUtf8(option)) == wanted || windows1252ToUtf8(option) == typed)
            return option;
    return std::nullopt;
}

std::optional<FleetRefusal> applyValue(FieldbusParameters& parameters, int gridRow, const std::string& title,
                                       const FleetRow& row, const FleetValue& value) {
    const auto refuse = [&](std::string message) {
        return std::optional<FleetRefusal>(FleetRefusal{row.line, title, std::move(message)});
    };
    if (!parameters.editable(gridRow))
        return refuse(format(Str::FleetReadOnlyRow, {title}));
    const std::vector<std::string> options = parameters.options(gridRow);
    if (!options.empty()) {
        const std::optional<std::string> option = matchingOption(options, value.text);
        if (!option || !parameters.commitOption(gridRow, *option))
            return refuse(format(Str::FleetNotAnOption, {value.text, quoted(options)}));
        return std::nullopt;
    }
    const std::optional<std::string> stored = utf8ToWindows1252(trimmed(value.text));
    if (!stored)
        return refuse(format(Str::FleetNotWindows1252, {value.text}));
    std::string accepts;
    parameters.commitEdit(gridRow, *stored, &accepts);
    if (!accepts.empty())
        return refuse(format(Str::FleetValueRefused, {value.text, accepts}));
    return std::nullopt;
}

bool givesValueFor(const FleetTable& table, const FleetRow& row, Str title) {
    const std::string key = titleKey(tr(title));
    return std::any_of(row.values.begin(), row.values.end(),
                       [&](const FleetValue& value) { return titleKey(table.valueTitles[value.column]) == key; });
}

}  // namespace

std::string FleetRefusal::text() const {
    return "line " + std::to_string(line) + (column.empty() ? "" : ", " + column) + ": " + message;
}

std::optional<std::string> normalisedMac(const std::string& text) {
    const std::string mac = trimmed(text);
    if (mac.size() != 17)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(mac[i]);
        if (i % 3 == 2) {
            if (c != '-' && c != ':')
                return std::nullopt;
            out += '-';
        } else {
            if (!std::isxdigit(c))
                return std::nullopt;
            out += static_cast<char>(std::tolower(c));
        }
    }
    return out;
}

FleetTable readFleetTable(const std::vector<TableRow>& rows, const Project& project, const ProjectState& state,
                          std::vector<FleetRefusal>& refusals) {
    FleetTable table;
    if (rows.empty()) {
        refusals.push_back({1, {}, tr(Str::FleetTableEmpty)});
        return table;
    }
    const TableRow& header = rows.front();
    const std::vector<std::string> gridTitles = fieldbusTitles(project, state);
    std::vector<std::string> gridKeys;
    std::string gridList;
    for (const std::string& title : gridTitles) {
        gridKeys.push_back(titleKey(title));
        gridList += (gridList.empty() ? "\"" : ", \"") + title + "\"";
    }
    std::map<KeyColumn, std::size_t> keyColumns;
    std::vector<std::pair<std::size_t, std::size_t>> valueColumns;  // table column, value index
    std::map<std::string, std::size_t> seen;
    for (std::size_t column = 0; column < header.cells.size(); ++column) {
        const std::string title = trimmed(header.cells[column]);
        const std::string key = titleKey(title);
        if (key.empty())
            continue;
        if (!seen.emplace(key, column).second) {
            refusals.push_back({header.line, title, tr(Str::FleetRepeatedColumn)});
            continue;
        }
        if (const std::optional<KeyColumn> kind = keyColumn(key)) {
            keyColumns[*kind] = column;
        } else if (std::find(gridKeys.begin(), gridKeys.end(), key) != gridKeys.end()) {
            valueColumns.emplace_back(column, table.valueTitles.size());
            table.valueTitles.push_back(title);
        } else {
            refusals.push_back({header.line, title, format(Str::FleetUnknownColumn, {gridList})});
        }
    }
    if (!keyColumns.count(KeyColumn::Mac) && !keyColumns.count(KeyColumn::Address) &&
        !keyColumns.count(KeyColumn::Port)) {
        refusals.push_back({header.line, {}, tr(Str::FleetNoKeyColumn)});
        return table;
    }
    if (rows.size() == 1)
        refusals.push_back({header.line, {}, tr(Str::FleetTableEmpty)});

    const bool ethernetProject = deviceProfile(state.DeviceType).link == LinkKind::Ethernet;
    const auto text = [&](const TableRow& row, KeyColumn kind) {
        const auto found = keyColumns.find(kind);
        return found == keyColumns.end() ? std::string() : trimmed(cell(row, found->second));
    };
    const auto titleOf = [&](KeyColumn kind) { return trimmed(header.cells[keyColumns.at(kind)]); };
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const TableRow& source = rows[r];
        FleetRow row;
        row.line = source.line;
        const std::string mac = text(source, KeyColumn::Mac);
        row.address = text(source, KeyColumn::Address);
        const std::string port = text(source, KeyColumn::Port);
        if (!port.empty() && (!mac.empty() || !row.address.empty())) {
            refusals.push_back({row.line, titleOf(KeyColumn::Port), tr(Str::FleetPortAndNetwork)});
            continue;
        }
        if (!mac.empty()) {
            const std::optional<std::string> normal = normalisedMac(mac);
            if (!normal) {
                refusals.push_back({row.line, titleOf(KeyColumn::Mac), format(Str::FleetBadMac, {mac})});
                continue;
            }
            row.target = FleetTarget::Mac;
            row.key = *normal;
        } else if (!row.address.empty()) {
            row.target = FleetTarget::Address;
            row.key = row.address;
        } else if (!port.empty()) {
            row.target = FleetTarget::Port;
            row.key = port;
        } else {
            refusals.push_back({row.line, {}, tr(Str::FleetNoKey)});
            continue;
        }
        if (!row.address.empty() && !parseIpv4(row.address)) {
            refusals.push_back({row.line, titleOf(KeyColumn::Address), format(Str::FleetBadAddress, {row.address})});
            continue;
        }
        if ((row.target == FleetTarget::Port) == ethernetProject) {
            const KeyColumn blamed = row.target == FleetTarget::Port ? KeyColumn::Port
                                     : row.target == FleetTarget::Mac ? KeyColumn::Mac
                                                                      : KeyColumn::Address;
            refusals.push_back({row.line, titleOf(blamed),
                                tr(ethernetProject ? Str::FleetSerialRowEthernetProject
                                                   : Str::FleetNetworkRowSerialProject)});
            continue;
        }
        for (const auto& [column, index] : valueColumns)
            if (const std::string value = cell(source, column); !trimmed(value).empty())
                row.values.push_back({index, value});
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::optional<FleetRefusal> applyFleetValues(Project& project, ProjectState& state, const FleetTable& table,
                                             const FleetRow& row) {
    std::vector<const FleetValue*> waiting;
    for (const FleetValue& value : row.values)
        waiting.push_back(&value);
    FieldbusParameters parameters(project, state);
    // The rows are read again after each value: a pick may grey, free or swap the rows below it.
    for (int gridRow = 0; gridRow < kFieldbusRows && !waiting.empty(); ++gridRow) {
        const std::vector<ParameterRow> shown = parameters.rows();
        const std::string key = titleKey(windows1252ToUtf8(shown[static_cast<std::size_t>(gridRow)].title));
        if (key.empty())
            continue;
        const auto found = std::find_if(waiting.begin(), waiting.end(), [&](const FleetValue* value) {
            return titleKey(table.valueTitles[value->column]) == key;
        });
        if (found == waiting.end())
            continue;
        const FleetValue& value = **found;
        waiting.erase(found);
        if (auto refused = applyValue(parameters, gridRow, table.valueTitles[value.column], row, value))
            return refused;
    }
    if (!waiting.empty())
        return FleetRefusal{row.line, table.valueTitles[waiting.front()->column], tr(Str::FleetRowNotShown)};
    return std::nullopt;
}

std::optional<std::uint32_t> newIpAddress(const Project& project, const FleetTable& table, const FleetRow& row) {
    if (!givesValueFor(table, row, Str::FbTitleIpAddress))
        return std::nullopt;
    const std::optional<Ipv4Octets> octets = parseIpv4(project.fieldbus.ipAddress);
    return octets ? std::optional(ipv4Number(*octets)) : std::nullopt;
}

std::optional<std::uint32_t> newDeviceNetAddress(const Project& project, const FleetTable& table, const FleetRow& row) {
    if (!givesValueFor(table, row, Str::FbTitleDeviceNetAddress))
        return std::nullopt;
    const std::string& text = project.fieldbus.deviceNetAddress;
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

}  // namespace veltrane
