#include "Platform/Base/JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace base {
namespace {

using nlohmann::json;

std::string written(std::string_view text)
{
    std::string out;
    JsonWriter(out).string(text);
    return out;
}

// What nlohmann writes for the same string when told to replace bad UTF-8.
std::string nlohmannWritten(const std::string& text)
{
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

TEST(JsonWriter, StringsAreEscapedAsNlohmannEscapesThem)
{
    const struct {
        std::string input;
        std::string expected;
    } rows[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("nul\0here", 8), R"("nul\u0000here")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},                              // DEL is not a control character to JSON
        {"/", R"("/")"},                                   // nor is the solidus escaped
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"\xEF\xBF\xBF", "\"\xEF\xBF\xBF\""},               // a noncharacter is still well formed
        {"\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},       // U+10FFFF, the last code point
        {"a\xFFz", "\"a\xEF\xBF\xBDz\""},                   // a byte that never starts a character
        {"\x80", "\"\xEF\xBF\xBD\""},                       // a lone continuation byte
        {"\xC3", "\"\xEF\xBF\xBD\""},                       // cut short at the end
        {"\xE2\x82", "\"\xEF\xBF\xBD\""},                   // one replacement for the whole stub
        {"\xE2\x82z", "\"\xEF\xBF\xBDz\""},                 // the byte that breaks it is read again
        {"\xE2\x82\xC3\xA9", "\"\xEF\xBF\xBD\xC3\xA9\""},   // even when it starts a character
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},       // an overlong '/'
        {"\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // a surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // above U+10FFFF
        {"\"\xFF\n", "\"\\\"\xEF\xBF\xBD\\n\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.input));
        const std::string text = written(row.input);
        EXPECT_EQ(text, row.expected);
        EXPECT_EQ(text, nlohmannWritten(row.input));
        EXPECT_TRUE(json::accept(text));
    }
}

// Every one- and two-byte string, and three-byte ones built from the bytes
// where UTF-8's rules change, written exactly as nlohmann writes them.
TEST(JsonWriter, EveryShortByteStringIsWrittenAsNlohmannWritesIt)
{
    std::vector<std::string> inputs;
    for (int first = 0; first < 256; ++first) {
        inputs.push_back(std::string(1, static_cast<char>(first)));
        for (int second = 0; second < 256; ++second)
            inputs.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
    const unsigned char edges[] = {0x00, 0x22, 0x41, 0x5C, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                   0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    for (auto a : edges)
        for (auto b : edges)
            for (auto c : edges)
                inputs.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
    std::size_t mismatches = 0;
    for (const auto& input : inputs) {
        if (written(input) != nlohmannWritten(input) && ++mismatches <= 5)
            ADD_FAILURE() << "differs for " << ::testing::PrintToString(input) << ": " << written(input);
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(JsonWriter, NumbersReadBackAsTheSameValueOfTheSameType)
{
    const struct {
        double value;
        std::string expected;
    } rows[] = {
        {0, "0.0"},
        {-0.0, "-0.0"},
        {20, "20.0"},
        {-3, "-3.0"},
        {0.31, "0.31"},
        {0.1 + 0.2, "0.30000000000000004"},
        {10.3, "10.3"},
        {1e-5, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {123456789, "123456789.0"},
        {1e21, "1e+21"},
        {1e6, "1000000.0"},
        {999999999999999.0, "999999999999999.0"}, // the most digits written in full
        {1e15, "1e+15"},
        {-9007199254740991.0, "-9.007199254740991e+15"},
        {1e16, "1e+16"},
        {123456789012345680.0, "1.2345678901234568e+17"},
        {0.001, "0.001"}, // the least written without an exponent
        {0.00099, "0.00099"},
        {0.0001, "0.0001"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        std::string text;
        JsonWriter(text).number(row.value);
        EXPECT_EQ(text, row.expected);
        EXPECT_EQ(text, json(row.value).dump()) << "as a dump of the same number";
        const json read = json::parse(text);
        EXPECT_TRUE(read.is_number_float());
        EXPECT_EQ(read.get<double>(), row.value);
        EXPECT_EQ(std::signbit(read.get<double>()), std::signbit(row.value));
    }
}

TEST(JsonWriter, NonFiniteNumbersAreNullAndIntegersExact)
{
    std::string text;
    JsonWriter out(text);
    out.beginArray();
    out.number(std::numeric_limits<double>::infinity());
    out.number(-std::numeric_limits<double>::infinity());
    out.number(std::numeric_limits<double>::quiet_NaN());
    out.integer(std::numeric_limits<std::int64_t>::min());
    out.integer(std::numeric_limits<std::uint64_t>::max());
    out.integer(0);
    out.endArray();
    EXPECT_EQ(text, "[null,null,null,-9223372036854775808,18446744073709551615,0]");
    EXPECT_EQ(json::parse(text)[4].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
}

TEST(JsonWriter, CommasGoBetweenMembersAndItemsAtEveryDepth)
{
    std::string text = "prefix ";
    JsonWriter out(text);
    out.beginObject();
    out.key("a");
    out.beginArray();
    out.endArray();
    out.key("b");
    out.beginArray();
    out.beginObject();
    out.endObject();
    out.beginObject();
    out.key("c\"");
    out.boolean(false);
    out.endObject();
    out.null();
    out.raw(R"({"d":1})");
    out.endArray();
    out.key("e");
    out.string("f");
    out.endObject();
    // The writer appends: what the string held before stays.
    EXPECT_EQ(text, R"(prefix {"a":[],"b":[{},{"c\"":false},null,{"d":1}],"e":"f"})");
}

TEST(JsonWriter, IndentedTextIsATwoSpaceDumpOfTheSameTree)
{
    std::string text;
    JsonWriter out(text, JsonLayout::Indented);
    out.beginObject();
    out.key("empty");
    out.beginArray();
    out.endArray();
    out.key("list");
    out.beginArray();
    out.integer(1);
    out.beginObject();
    out.endObject();
    out.beginObject();
    out.key("name");
    out.string("caf\xC3\xA9\n");
    out.key("share");
    out.number(12.5);
    out.endObject();
    out.null();
    out.endArray();
    out.key("on");
    out.boolean(true);
    out.endObject();
    const json tree = {{"empty", json::array()},
                       {"list", {1, json::object(), {{"name", "caf\xC3\xA9\n"}, {"share", 12.5}}, nullptr}},
                       {"on", true}};
    EXPECT_EQ(text, tree.dump(2));
}

}  // namespace
}  // namespace base
