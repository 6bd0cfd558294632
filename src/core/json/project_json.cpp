#include "core/json/project_json.h"

#include "core/common/windows1252.h"
#include "core/json/json_value.h"
#include "core/model/model_switches.h"
#include "core/model/record_fields.h"
#include "core/strings/strings.h"

#include <algorithm>
#include <limits>
#include <set>

namespace veltrane {

namespace {

Error wrongType(const std::string& path, const std::string& expected) {
    return makeError(ErrorKind::Format, format(Str::JsonWrongType, {path, expected}));
}

// Reads one object: every key taken must be there, and no other may be.
class ObjectReader {
public:
    ObjectReader(const JsonValue& value, std::string path) : m_value(value), m_path(std::move(path)) {}

    Status isObject() const {
        if (m_value.kind != JsonValue::Kind::Object)
            return wrongType(m_path, "an object");
        return {};
    }

    Result<const JsonValue*> member(std::string_view key) {
        m_taken.insert(std::string(key));
        for (std::size_t i = 0; i < m_value.keys.size(); ++i)
            if (m_value.keys[i] == key)
                return &m_value.values[i];
        return makeError(ErrorKind::Format, format(Str::JsonMissingKey, {path(key)}));
    }

    Result<std::string> text(std::string_view key) {
        const Result<const JsonValue*> value = member(key);
        if (!value)
            return value.error();
        if ((*value)->kind != JsonValue::Kind::String)
            return wrongType(path(key), "a string");
        if ((*value)->beyondLatin1)
            return makeError(ErrorKind::Format, format(Str::JsonNotLatin1, {path(key)}));
        return (*value)->text;
    }

    Result<std::int32_t> integer(std::string_view key, std::int64_t low = std::numeric_limits<std::int32_t>::min(),
                                 std::int64_t high = std::numeric_limits<std::int32_t>::max()) {
        const Result<const JsonValue*> value = member(key);
        if (!value)
            return value.error();
        if ((*value)->kind != JsonValue::Kind::Integer || (*value)->integer < low || (*value)->integer > high)
            return wrongType(path(key), "an integer from " + std::to_string(low) + " to " + std::to_string(high));
        return static_cast<std::int32_t>((*value)->integer);
    }

    Result<bool> flag(std::string_view key) {
        const Result<const JsonValue*> value = member(key);
        if (!value)
            return value.error();
        if ((*value)->kind != JsonValue::Kind::Bool)
            return wrongType(path(key), "true or false");
        return (*value)->flag;
    }

    // An array of exactly `length` entries.
    Result<const JsonValue*> array(std::string_view key, std::size_t length) {
        const Result<const JsonValue*> value = member(key);
        if (!value)
            return value.error();
        if ((*value)->kind != JsonValue::Kind::Array)
            return wrongType(path(key), "an array");
        if ((*value)->items.size() != length)
            return makeError(ErrorKind::Format, format(Str::JsonWrongLength, {path(key), std::to_string(length)}));
        return *value;
    }

    template <typename Record, std::size_t N>
    Status texts(Record& record, const std::array<TextField<Record>, N>& fields) {
        for (const auto& field : fields) {
            Result<std::string> value = text(field.name);
            if (!value)
                return value.error();
            record.*field.member = std::move(*value);
        }
        return {};
    }

    // Called when every key was taken: the first key left over is unknown.
    Status noOthers() const {
        for (const std::string& key : m_value.keys)
            if (!m_taken.contains(key))
                return makeError(ErrorKind::Format, format(Str::JsonUnknownKey, {path(key)}));
        return {};
    }

    std::string path(std::string_view key) const { return m_path + "." + jsonPathKey(key); }

private:
    const JsonValue& m_value;
    std::string m_path;
    std::set<std::string> m_taken;
};

#define VELTRANE_TRY(expression)                 \
    if (auto done_ = (expression); !done_)       \
        return done_.error();

#define VELTRANE_TAKE(target, expression)        \
    if (auto value_ = (expression); !value_)     \
        return value_.error();                   \
    else                                         \
        target = std::move(*value_);

Status readCommand(const JsonValue& value, const std::string& path, INSTRUCTION& command) {
    ObjectReader in(value, path);
    VELTRANE_TRY(in.isObject());
    VELTRANE_TRY(in.texts(command, kCommandFields));
    VELTRANE_TAKE(command.nodeIndex, in.integer("nodeIndex"));
    return in.noOthers();
}

Status readNode(const JsonValue& value, const std::string& path, NodeEntry& node) {
    ObjectReader in(value, path);
    VELTRANE_TRY(in.isObject());
    VELTRANE_TRY(in.texts(node, kNodeFields));
    return in.noOthers();
}

Status readSubnet(const JsonValue& value, const std::string& path, CONFIG& subnet) {
    ObjectReader in(value, path);
    VELTRANE_TRY(in.isObject());
    VELTRANE_TRY(in.texts(subnet, kConfigFields));
    VELTRANE_TAKE(subnet.nodeCount, in.integer("nodeCount", 0, kMaxNodes));
    VELTRANE_TAKE(subnet.commandCount, in.integer("commandCount", 0, kMaxCommands));
    const JsonValue* nodes = nullptr;
    VELTRANE_TAKE(nodes, in.array("nodes", static_cast<std::size_t>(subnet.nodeCount)));
    for (std::size_t n = 0; n < nodes->items.size(); ++n)
        VELTRANE_TRY(readNode(nodes->items[n], in.path("nodes") + "[" + std::to_string(n) + "]", subnet.nodes[n]));
    const JsonValue* commands = nullptr;
    VELTRANE_TAKE(commands, in.array("commands", static_cast<std::size_t>(subnet.commandCount)));
    for (std::size_t c = 0; c < commands->items.size(); ++c)
        VELTRANE_TRY(readCommand(commands->items[c], in.path("commands") + "[" + std::to_string(c) + "]",
                                 subnet.commands[c]));
    return in.noOthers();
}

Status readModelFlags(const JsonValue& value, const std::string& path, ModelFlags& flags) {
    ObjectReader in(value, path);
    VELTRANE_TRY(in.isObject());
    for (const ModelSwitch& s : modelSwitches())
        VELTRANE_TAKE(flags.*s.flag, in.flag(s.name));
    return in.noOthers();
}

// The first value that opening the written file would not give back, by its JSON path, and what it
// would open as. A format version decides which fields and switches a file holds, and a text a
// file cannot carry comes back otherwise: such a project is refused rather than written changed.
class KeptCheck {
public:
    KeptCheck(const Project& a, const ProjectState& stateA, const Project& b, const ProjectState& stateB)
        : m_a(a), m_stateA(stateA), m_b(b), m_stateB(stateB) {}

    Status run() {
        number("$.DeviceType", m_stateA.DeviceType, m_stateB.DeviceType);
        number("$.FormatVersion", m_stateA.FormatVersion, m_stateB.FormatVersion);
        for (const ModelSwitch& s : modelSwitches())
            if (m_stateA.flags.*s.flag != m_stateB.flags.*s.flag)
                differ("$.ModelFlags." + std::string(s.name), m_stateB.flags.*s.flag ? "true" : "false");
        texts("$.FIELDBUS", m_a.fieldbus, m_b.fieldbus, kFieldbusFields);
        for (std::size_t k = 0; k < static_cast<std::size_t>(std::clamp(m_stateA.SubnetCount, 0, kSubnetSlots)); ++k) {
            const CONFIG& a = m_a.subnets[k];
            const CONFIG& b = m_b.subnets[k];
            const std::string path = "$.CONFIG[" + std::to_string(k) + "]";
            texts(path, a, b, kConfigFields);
            number(path + ".nodeCount", a.nodeCount, b.nodeCount);
            number(path + ".commandCount", a.commandCount, b.commandCount);
            for (std::size_t n = 0; n < static_cast<std::size_t>(std::clamp(a.nodeCount, 0, kMaxNodes)); ++n)
                texts(path + ".nodes[" + std::to_string(n) + "]", a.nodes[n], b.nodes[n], kNodeFields);
            for (std::size_t c = 0; c < static_cast<std::size_t>(std::clamp(a.commandCount, 0, kMaxCommands)); ++c) {
                const std::string command = path + ".commands[" + std::to_string(c) + "]";
                texts(command, a.commands[c], b.commands[c], kCommandFields);
                number(command + ".nodeIndex", a.commands[c].nodeIndex, b.commands[c].nodeIndex);
            }
        }
        if (m_path.empty())
            return {};
        return makeError(ErrorKind::Format, format(Str::JsonNotKept, {m_path, m_opensAs}));
    }

private:
    void differ(const std::string& path, const std::string& opensAs) {
        if (!m_path.empty())
            return;
        m_path = path;
        m_opensAs = opensAs;
    }
    void number(const std::string& path, std::int32_t a, std::int32_t b) {
        if (a != b)
            differ(path, std::to_string(b));
    }
    template <typename Record, std::size_t N>
    void texts(const std::string& path, const Record& a, const Record& b, const std::array<TextField<Record>, N>& fields) {
        for (const auto& field : fields)
            if (a.*field.member != b.*field.member)
                differ(path + "." + std::string(field.name), "\"" + windows1252ToDisplay(b.*field.member) + "\"");
    }

    const Project& m_a;
    const ProjectState& m_stateA;
    const Project& m_b;
    const ProjectState& m_stateB;
    std::string m_path;
    std::string m_opensAs;
};

// Writes the project as `build` would and opens the bytes again.
Status checkKeptByAFile(const JsonProject& read) {
    Project project;
    ProjectState state;
    state.SubnetCount = read.SubnetCount;
    adoptLoadedProject(read.loaded, project, state);
    const Result<LoadedProject> back = decodeProjectFile(encodeProjectFile(project, state), state);
    if (!back)
        return makeError(ErrorKind::Format, format(Str::JsonNotReopened, {back.message()}));
    Project reopened;
    ProjectState reopenedState = state;
    adoptLoadedProject(*back, reopened, reopenedState);
    return KeptCheck(project, state, reopened, reopenedState).run();
}

}  // namespace

Result<JsonProject> readProjectJson(std::string_view text) {
    const Result<JsonValue> document = parseJson(text);
    if (!document)
        return document.error();
    JsonProject out;
    LoadedProject& loaded = out.loaded;
    ObjectReader in(*document, "$");
    VELTRANE_TRY(in.isObject());
    VELTRANE_TAKE(loaded.DeviceType, in.integer("DeviceType"));
    VELTRANE_TAKE(out.SubnetCount, in.integer("SubnetCount"));
    // The value is two from start-up on and every file is read with two subnets: any other count
    // would write a file that opens with other records, or not at all.
    if (out.SubnetCount != ProjectState{}.SubnetCount)
        return makeError(ErrorKind::Format, format(Str::JsonOnlyTwoSubnets, {in.path("SubnetCount")}));
    VELTRANE_TAKE(loaded.FormatVersion, in.integer("FormatVersion"));
    const JsonValue* flags = nullptr;
    VELTRANE_TAKE(flags, in.member("ModelFlags"));
    VELTRANE_TRY(readModelFlags(*flags, in.path("ModelFlags"), loaded.flags));
    // How the values stood when the project was shown; a file does not hold them.
    for (const char* name : {"ProjectModified", "ProjectPrepared", "UploadedProjectPending"})
        VELTRANE_TRY(in.flag(name));
    const JsonValue* fieldbus = nullptr;
    VELTRANE_TAKE(fieldbus, in.member("FIELDBUS"));
    {
        ObjectReader fb(*fieldbus, in.path("FIELDBUS"));
        VELTRANE_TRY(fb.isObject());
        VELTRANE_TRY(fb.texts(loaded.project.fieldbus, kFieldbusFields));
        VELTRANE_TRY(fb.noOthers());
    }
    loaded.subnetCount = std::clamp(out.SubnetCount, 0, kSubnetSlots);
    const JsonValue* subnets = nullptr;
    VELTRANE_TAKE(subnets, in.array("CONFIG", static_cast<std::size_t>(loaded.subnetCount)));
    for (std::size_t k = 0; k < subnets->items.size(); ++k)
        VELTRANE_TRY(readSubnet(subnets->items[k], in.path("CONFIG") + "[" + std::to_string(k) + "]",
                                loaded.project.subnets[k]));
    VELTRANE_TRY(in.noOthers());
    VELTRANE_TRY(checkKeptByAFile(out));
    return out;
}

}  // namespace veltrane
