#pragma once
// A JSON document read into a tree of values. Strings hold one byte per character, the Latin-1
// value of the character, as the project's texts are written; a character above U+00FF is marked.

#include "core/common/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

struct JsonValue {
    enum class Kind { Null, Bool, Integer, Fraction, String, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    std::int64_t integer = 0;
    std::string text;           // Latin-1 bytes of a string
    bool beyondLatin1 = false;  // the string holds a character that is no byte
    std::vector<JsonValue> items;
    // An object's members in document order, keys unique: keys[i] names values[i]. Keys are UTF-8.
    std::vector<std::string> keys;
    std::vector<JsonValue> values;
};

// Objects and arrays nested deeper than this are refused.
inline constexpr int kMaxJsonDepth = 64;

// The whole text must be one value (blanks around it allowed). A number that is no 64-bit integer
// is a Fraction. Errors name the JSON path of the value where reading stopped ("$.CONFIG[1]"): a
// syntax error also gives its byte offset, a repeated key and too deep a nesting their own message.
Result<JsonValue> parseJson(std::string_view text);

// A key as it appears in a JSON path: control characters escaped, so a message stays one line.
std::string jsonPathKey(std::string_view key);

}  // namespace veltrane
