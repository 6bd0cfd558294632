#include "core/json/json_value.h"
#include "core/json/project_json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

using namespace veltrane;

namespace {

TEST(JsonReader, StringsAreLatin1Bytes) {
    const Result<JsonValue> value =
        parseJson(R"({"a": "Caf\u00e9 \"q\"", "b": "é", "c": "\u20ac", "n": [-12, 1.5, true, null], "z": "a\u0000b"})");
    ASSERT_TRUE(value) << value.message();
    ASSERT_EQ(value->keys, (std::vector<std::string>{"a", "b", "c", "n", "z"}));
    EXPECT_EQ(value->values[0].text, "Caf\xE9 \"q\"");
    EXPECT_EQ(value->values[1].text, "\xE9");  // written as UTF-8, stored as its character
    EXPECT_TRUE(value->values[2].beyondLatin1);
    EXPECT_FALSE(value->values[1].beyondLatin1);
    const JsonValue& n = value->values[3];
    EXPECT_EQ(n.items[0].kind, JsonValue::Kind::Integer);
    EXPECT_EQ(n.items[0].integer, -12);
    EXPECT_EQ(n.items[1].kind, JsonValue::Kind::Fraction);
    EXPECT_EQ(n.items[2].kind, JsonValue::Kind::Bool);
    EXPECT_EQ(value->values[4].text, std::string("a\0b", 3));  // a stored 0 byte comes back
}

TEST(JsonReader, IntegersAreExactToSixtyFourBits) {
    const struct {
        const char* text;
        JsonValue::Kind kind;
        std::int64_t integer;
    } cases[] = {
        {"-9223372036854775808", JsonValue::Kind::Integer, INT64_MIN},
        {"9223372036854775807", JsonValue::Kind::Integer, INT64_MAX},
        {"9223372036854775808", JsonValue::Kind::Fraction, 0},
        {"-9223372036854775809", JsonValue::Kind::Fraction, 0},
        {"1e2", JsonValue::Kind::Fraction, 0},
    };
    for (const auto& c : cases) {
        const Result<JsonValue> value = parseJson(c.text);
        ASSERT_TRUE(value) << c.text << ": " << value.message();
        EXPECT_EQ(value->kind, c.kind) << c.text;
        if (c.kind == JsonValue::Kind::Integer) {
            EXPECT_EQ(value->integer, c.integer) << c.text;
        }
    }
}

TEST(JsonReader, RefusesMalformedTextNamingWhereItStopped) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\"a\": 1,}", "$: not valid JSON at offset 8: "},
        {"{\"a\": 1} x", "$: not valid JSON at offset 9: "},
        {"{\"a\": [1, {\"b\": [tru]}]}", "$.a[1].b[0]: not valid JSON at offset 20: "},
        {"[\"open", "$[0]: not valid JSON at offset 6: "},
        {"[012]", "$[1]: not valid JSON at offset 3: "},
        {"{\"a\": 1, \"a\": 2}", "$.a: a key repeated"},
        {"{\"x\": {\"k\\n\": 1, \"k\\n\": 2}}", "$.x.k\\u000a: a key repeated"},
        {std::string(100, '[') + std::string(100, ']'), "$" + [] {
             std::string path;
             for (int i = 0; i < kMaxJsonDepth; ++i)
                 path += "[0]";
             return path;
         }() + ": nested more than 64 levels deep"},
    };
    for (const auto& [text, message] : cases) {
        const Result<JsonValue> value = parseJson(text);
        ASSERT_FALSE(value) << text;
        EXPECT_EQ(value.message().substr(0, message.size()), message) << value.message();
    }
}

// One set of keys per object: 200,000 keys took a minute when each key was compared with all before.
TEST(JsonReader, ManyKeysAreReadInLinearTime) {
    std::string text = "{";
    for (int i = 0; i < 200000; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    const auto started = std::chrono::steady_clock::now();
    const Result<JsonValue> value = parseJson(text + "}");
    const auto repeated = parseJson(text + ",\"k199999\":0}");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_TRUE(value) << value.message();
    EXPECT_EQ(value->keys.size(), 200000u);
    ASSERT_FALSE(repeated);
    EXPECT_EQ(repeated.message(), "$.k199999: a key repeated");
}

TEST(ProjectJson, OnlyTwoSubnetsAreTaken) {
    for (const char* count : {"0", "1", "-5", "3", "4", "5", "1000"}) {
        const std::string text = std::string(R"({"DeviceType": 0, "SubnetCount": )") + count + "}";
        const Result<JsonProject> read = readProjectJson(text);
        ASSERT_FALSE(read) << count;
        EXPECT_EQ(read.message(), "$.SubnetCount: expected 2: a project file always holds two subnets") << count;
    }
}

}  // namespace
