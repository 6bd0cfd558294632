#include "core/json/json_value.h"

#include "core/common/utf8.h"
#include "core/strings/strings.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <unordered_set>

namespace veltrane {

namespace {

// Builds the tree from nlohmann-json's events. Each open object or array is a frame; a finished
// value is moved into the frame below. Every object keeps the set of its keys while it is open, so
// a repeated key is found in constant time however many members the object has.
class TreeBuilder {
public:
    using json = nlohmann::json;

    bool null() { return add(JsonValue{}); }
    bool boolean(bool flag) {
        JsonValue value;
        value.kind = JsonValue::Kind::Bool;
        value.flag = flag;
        return add(std::move(value));
    }
    bool number_integer(json::number_integer_t number) {
        JsonValue value;
        value.kind = JsonValue::Kind::Integer;
        value.integer = number;
        return add(std::move(value));
    }
    bool number_unsigned(json::number_unsigned_t number) {
        JsonValue value;
        // Beyond 63 bits it is no integer of any field.
        value.kind = number > static_cast<json::number_unsigned_t>(INT64_MAX) ? JsonValue::Kind::Fraction
                                                                               : JsonValue::Kind::Integer;
        value.integer = value.kind == JsonValue::Kind::Integer ? static_cast<std::int64_t>(number) : 0;
        return add(std::move(value));
    }
    bool number_float(json::number_float_t, const json::string_t&) {
        JsonValue value;
        value.kind = JsonValue::Kind::Fraction;
        return add(std::move(value));
    }
    bool string(json::string_t& text) {
        JsonValue value;
        value.kind = JsonValue::Kind::String;
        // The parser hands over valid UTF-8; each character up to U+00FF is the byte of its value.
        value.text.reserve(text.size());
        std::size_t pos = 0;
        std::uint32_t character = 0;
        while (pos < text.size() && nextUtf8Character(text, pos, character)) {
            if (character > 0xFF)
                value.beyondLatin1 = true;
            else
                value.text += static_cast<char>(character);
        }
        return add(std::move(value));
    }
    bool binary(json::binary_t&) { return add(JsonValue{}); }  // not produced by JSON text

    bool start_object(std::size_t) { return open(JsonValue::Kind::Object); }
    bool start_array(std::size_t) { return open(JsonValue::Kind::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& key) {
        Frame& frame = m_frames.back();
        if (!frame.keys.insert(key).second) {
            m_error = format(Str::JsonRepeatedKey, {path() + "." + jsonPathKey(key)});
            return false;
        }
        frame.pendingKey = std::move(key);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ..."
        std::string what = error.what();
        if (const std::size_t column = what.find("column "); column != std::string::npos)
            if (const std::size_t colon = what.find(": ", column); colon != std::string::npos)
                what.erase(0, colon + 2);
        // The offset counts from 0, the character the parser stopped at.
        const std::size_t offset = position > 0 ? position - 1 : 0;
        m_error = format(Str::JsonSyntax, {path(), std::to_string(offset), what});
        return false;
    }

    Result<JsonValue> result(bool parsed) {
        if (!parsed || !m_document)
            return makeError(ErrorKind::Format, m_error.empty() ? format(Str::JsonSyntax, {"$", "0", "no value"}) : m_error);
        return std::move(*m_document);
    }

private:
    struct Frame {
        JsonValue value;
        std::unordered_set<std::string> keys;
        std::string pendingKey;
    };

    bool open(JsonValue::Kind kind) {
        if (m_frames.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            m_error = format(Str::JsonTooDeep, {path(), std::to_string(kMaxJsonDepth)});
            return false;
        }
        m_frames.emplace_back();
        m_frames.back().value.kind = kind;
        return true;
    }

    bool close() {
        JsonValue value = std::move(m_frames.back().value);
        m_frames.pop_back();
        return add(std::move(value));
    }

    bool add(JsonValue value) {
        if (m_frames.empty()) {
            m_document = std::move(value);
            return true;
        }
        Frame& frame = m_frames.back();
        if (frame.value.kind == JsonValue::Kind::Array) {
            frame.value.items.push_back(std::move(value));
        } else {
            frame.value.keys.push_back(std::move(frame.pendingKey));
            frame.pendingKey.clear();
            frame.value.values.push_back(std::move(value));
        }
        return true;
    }

    // Where the next value goes: the open frames and, in the innermost, its key or index.
    std::string path() const {
        std::string out = "$";
        for (const Frame& frame : m_frames) {
            if (frame.value.kind == JsonValue::Kind::Array) {
                out += "[" + std::to_string(frame.value.items.size()) + "]";
            } else if (frame.keys.size() > frame.value.keys.size()) {
                out += "." + jsonPathKey(frame.pendingKey);  // a key read, its value not yet
            }
        }
        return out;
    }

    std::vector<Frame> m_frames;
    std::optional<JsonValue> m_document;
    std::string m_error;
};

}  // namespace

Result<JsonValue> parseJson(std::string_view text) {
    TreeBuilder builder;
    const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                                  nlohmann::json::input_format_t::json, true, false);
    return builder.result(parsed);
}

std::string jsonPathKey(std::string_view key) {
    std::string out;
    char escape[8];
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace veltrane
