/*
 * Pins down the string class mostly with tables of input and expected result, where a trace names
 * the row so that a failure points to its input. Ordering comes first because sorted containers
 * depend on it; section parsing, cutting, splitting, trimming, conversion and searching follow.
 * The tests share no state, and operations that change a string in place get a fresh copy for each
 * row.
 */
#include "SysLib/util/StringData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Pieces = std::map<int, std::string>;

// Copies by explicit length, so a zero byte inside a piece would survive, and yields plain
// standard strings, so the comparison in Split does not depend on the equality operator of the
// class under test.
Pieces toPieces(const std::map<int, StringData>& pieces)
{
    Pieces result;
    for (const auto& [index, piece] : pieces)
        result[index] = std::string(piece.getData(), piece.length());
    return result;
}

TEST(StringData, NaturalOrder)
{
    struct Row {
        const char* a;
        const char* b;
        // Two columns are needed because equal strings must give false for both operators, as in
        // the rows "" against "" and "x" against "x".
        bool greater;  // a > b
        bool less;     // a < b
    };
    const Row rows[] = {
        {"file10", "file9", true, false},
        {"file9", "file10", false, true},
        {"A", "a", true, false},
        {"a", "A", false, true},
        {"Ab", "aZ", true, false},  // the first case difference decides
        {"b", "A", true, false},    // both cases of a letter rank below the next letter
        {"B", "b", true, false},
        {"007", "7", true, false},  // leading zeros count
        {"070", "007", true, false},
        {"a1", "1a", true, false},  // text ranks above a number at the same place
        {"abc1", "abc", true, false},
        {"abc", "abc1", false, true},
        {"abc", "abd", false, true},
        {"abcd", "abc", true, false},
        {"", "", false, false},
        {"", "x", false, true},
        {"x", "", true, false},
        {"x", "x", false, false},
        {"x2y", "x10a", false, true},
        {"v1.10", "v1.9", true, false},
        {"\xE4", "a", false, true},  // bytes from 0x80 rank below ASCII
        {"[", "a", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(StringData(row.a) > StringData(row.b), row.greater);
        EXPECT_EQ(StringData(row.a) < StringData(row.b), row.less);
    }
}

// Keyed containers rely on operator< being a strict total order: check it on
// every pair and triple of a mixed sample.
TEST(StringData, OrderIsStrictAndTotal)
{
    // The last two entries need their explicit length. Taken as plain C strings they would end at
    // the zero byte and both become "a", which is already in the sample, and the size check on the
    // set would fail.
    const std::vector<StringData> sample = {
        "", "a", "A", "b", "B", "ab", "aB", "Ab", "AB", "a1", "a01", "a10", "a2", "1", "01", "10",
        "1a", "x y", "x\xE4", "zz", "Z", "0", "00", StringData("a\0b", 3), StringData("a\0", 2),
    };
    for (const StringData& a : sample) {
        EXPECT_FALSE(a < a) << a;
        for (const StringData& b : sample) {
            const bool same = std::string(a) == std::string(b);
            // The three bools add up as integers, so exactly one of less, greater and same must
            // hold. Sameness is taken from std::string, independent of the order being tested: "1"
            // and "01" have equal numeric value but differ as text, so one must rank below the
            // other.
            EXPECT_EQ((a < b) + (b < a) + same, 1) << '"' << a << "\" vs \"" << b << '"';
            for (const StringData& c : sample) {
                if (a < b && b < c) {
                    EXPECT_TRUE(a < c) << a << " < " << b << " < " << c;
                }
            }
        }
    }
    std::set<StringData> sorted(sample.begin(), sample.end());
    // A set drops elements that neither rank below nor above each other, so an unchanged size
    // shows that no two different strings count as equivalent.
    EXPECT_EQ(sorted.size(), sample.size());
}

TEST(StringData, SortedSetUsesNaturalOrder)
{
    const std::set<StringData> names = {"file10", "File2", "file2", "file1", "b", "a"};
    std::vector<std::string> order;
    for (const StringData& name : names)
        order.emplace_back(name);
    // The case of a text section decides before the numbers that follow it,
    // so "File2" ranks above "file10".
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "file1", "file2", "file10", "File2"}));
}

TEST(StringData, GetDataSection)
{
    const StringData text("ab12c");
    // The call reads its start from next and moves it past the section it took: 0 to 2 for "ab",
    // then to 4 for "12" and to 5 for "c".
    unsigned next = 0;
    StringData out;
    // Starts as the opposite of the expected answer, so the check proves that the call wrote it.
    bool isDigits = true;
    getDataSection(text, next, out, isDigits);
    EXPECT_EQ(out, "ab");
    EXPECT_FALSE(isDigits);
    EXPECT_EQ(next, 2u);

    out.erase();
    getDataSection(text, next, out, isDigits);
    EXPECT_EQ(out, "12");
    EXPECT_TRUE(isDigits);

    getDataSection(text, next, out, isDigits);  // appends, does not clear
    EXPECT_EQ(out, "12c");
    EXPECT_EQ(next, 5u);

    out.erase();
    // With next already at 5, the length of the text, there is no section left. The flag is set to
    // true first to show that the call resets it even then.
    isDigits = true;
    getDataSection(text, next, out, isDigits);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(isDigits);
}

TEST(StringData, Substr)
{
    struct Row {
        const char* text;
        int pos;
        int len;
        const char* expected;
    };
    // A length of -1 means up to the end, while 0 and -2 give nothing, and so does a negative
    // position. A length that reaches too far is clipped: position 4 with length 10 gives "ef".
    // Position 6 equals the length of "abcdef" and is still valid, with an empty result.
    const Row rows[] = {
        {"abcdef", -1, 3, ""},     {"abcdef", 0, 0, ""},     {"abcdef", 0, -2, ""},
        {"abcdef", 2, -1, "cdef"}, {"abcdef", 4, 10, "ef"},  {"abcdef", 1, 2, "bc"},
        {"abcdef", 6, -1, ""},     {"abcdef", 6, 3, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + std::to_string(row.pos) + "," + std::to_string(row.len));
        EXPECT_EQ(StringData(row.text).substr(row.pos, row.len), row.expected);
    }
    // One past the length is where the exception starts: 7 for six characters, 1 for the empty
    // string.
    EXPECT_THROW(StringData("abcdef").substr(7, 1), std::out_of_range);
    EXPECT_THROW(StringData("").substr(1, -1), std::out_of_range);
}

TEST(StringData, Match)
{
    struct Row {
        const char* text;
        const char* pattern;
        bool cut;
        const char* replacement;
        int result;
        const char* before;
        const char* after;
    };
    // The result tells three cases apart: 0 for a match with text before it, -2 for a match at the
    // very start, -1 for none, which leaves both strings alone. With cut set, everything up to and
    // including the first match gives way to the replacement, so "a::b::c" leaves "a" in before
    // and becomes "R" plus "b::c". Without cut the text stays whole.
    const Row rows[] = {
        {"key=value", "=", true, "", 0, "key", "value"},
        {"=x", "=", true, "", -2, "", "x"},
        {"abc", "=", true, "", -1, "untouched", "abc"},
        {"key=value", "=", false, "", 0, "key", "key=value"},
        {"a::b::c", "::", true, "R", 0, "a", "Rb::c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        StringData text(row.text);
        // The preset value shows whether the call wrote to before; it must survive when nothing
        // matches.
        StringData before("untouched");
        EXPECT_EQ(text.match(row.pattern, &before, row.cut, row.replacement), row.result);
        EXPECT_EQ(before, row.before);
        EXPECT_EQ(text, row.after);
    }
    StringData text("k=v");
    // A null pointer is accepted by callers that want the cut but not the text in front of it.
    EXPECT_EQ(text.match("=", nullptr, true, ""), 0);
    EXPECT_EQ(text, "v");
}

TEST(StringData, Split)
{
    struct Row {
        const char* text;
        const char* separator;
        bool skipRepeats;
        Pieces expected;
    };
    // Keys count up from 0 without gaps, so when repeats are skipped in "a,b,,c" the "c" moves
    // from key 3 to key 2. A leading separator gives an empty first piece even with skipping,
    // whereas a trailing one adds no piece at all.
    const Row rows[] = {
        {"a,b,,c", ",", false, {{0, "a"}, {1, "b"}, {2, ""}, {3, "c"}}},
        {"a,b,,c", ",", true, {{0, "a"}, {1, "b"}, {2, "c"}}},
        {",a", ",", false, {{0, ""}, {1, "a"}}},
        {",a", ",", true, {{0, ""}, {1, "a"}}},
        {"a,b,", ",", false, {{0, "a"}, {1, "b"}}},
        {"abc", ",", false, {{0, "abc"}}},
        {"", ",", false, {}},
        {"1, 2, 3", ", ", false, {{0, "1"}, {1, "2"}, {2, "3"}}},
        {"a,,,", ",", true, {{0, "a"}}},
        // An empty separator is not valid; the string stays one piece
        // instead of splitting forever.
        {"abc", "", false, {{0, "abc"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " on '" + row.separator + "'");
        EXPECT_EQ(toPieces(StringData(row.text).split(row.separator, row.skipRepeats)), row.expected);
    }
}

TEST(StringData, MakePath)
{
    struct Row {
        const char* text;
        bool flag;
        const char* expected;
    };
    // The separator follows the ones already in the text, and the flag decides just when there are
    // none: "skin" gets a slash for true and a backslash for false. A path that already ends in
    // either kind stays as it is, and an empty path stays empty instead of turning into a root.
    const Row rows[] = {
        {"/var/skin", false, "/var/skin/"}, {"skin", false, "skin\\"},  {"skin", true, "skin/"},
        {"a\\b", true, "a\\b\\"},          {"a\\b", false, "a\\b\\"},  {"a/b", true, "a/b/"},
        {"", false, ""},                    {"", true, ""},             {"dir/", false, "dir/"},
        {"dir\\", true, "dir\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + (row.flag ? " true" : " false"));
        StringData path(row.text);
        path.makePath(row.flag);
        EXPECT_EQ(path, row.expected);
    }
}

TEST(StringData, Trimming)
{
    struct Row {
        const char* text;
        // A member pointer lets one table drive three operations that share the same signature.
        void (StringData::*operation)();
        const char* expected;
    };
    // removeSpaces trims blanks at the two ends and stops at any other character, so the outer
    // tabs protect the blanks inside them. removeCRLF and removeTab also delete in the middle of
    // the text.
    const Row rows[] = {
        {"   ", &StringData::removeSpaces, ""},
        {"  a b  ", &StringData::removeSpaces, "a b"},
        {"\t a \t", &StringData::removeSpaces, "\t a \t"},
        {"\r\na\rb\n", &StringData::removeCRLF, "ab"},
        {"\ta\tb\t", &StringData::removeTab, "ab"},
        {" \t ", &StringData::removeTab, "  "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        StringData text(row.text);
        (text.*row.operation)();
        EXPECT_EQ(text, row.expected);
    }
}

TEST(StringData, NumericConversions)
{
    struct Row {
        const char* text;
        int asInt;
        float asFloat;
    };
    // The leading number counts and the rest is ignored, with 0 when there is none. The lowest int
    // is written as a subtraction because 2147483648 does not fit an int literal.
    const Row rows[] = {
        {"12abc", 12, 12.0f}, {"abc", 0, 0.0f},         {"2.5", 2, 2.5f},
        {"  -7", -7, -7.0f},  {"+3x", 3, 3.0f},          {"", 0, 0.0f},
        // Beyond the int range the value saturates instead of being undefined.
        {"99999999999", 2147483647, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, -99999999999.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(static_cast<int>(StringData(row.text)), row.asInt);
        EXPECT_FLOAT_EQ(static_cast<float>(StringData(row.text)), row.asFloat);
    }
    // The value is beyond the float range and must turn into infinity.
    EXPECT_TRUE(std::isinf(static_cast<float>(StringData("1e300"))));
}

TEST(StringData, AccessAndConcatenation)
{
    const StringData text("abc");
    EXPECT_EQ(text[0u], 'a');
    EXPECT_EQ(text[2], 'c');
    EXPECT_EQ(text[text.length()], 0);
    // Reading at or beyond the end gives 0, here for index 3 and index 100, instead of touching
    // foreign memory.
    EXPECT_EQ(text[100u], 0);
    // High bytes read back as negative numbers: 0xE4 gives -28, not 228.
    EXPECT_EQ(StringData("\xE4")[0u], static_cast<signed char>(0xE4));

    EXPECT_EQ(StringData("n") + -5, "n-5");
    EXPECT_EQ(StringData("n") + 42, "n42");
    EXPECT_EQ(text + "d", "abcd");
    EXPECT_EQ(text + StringData("de"), "abcde");

    StringData grown("a");
    grown += "b";
    EXPECT_EQ(grown, "ab");
    grown = grown;  // self-assignment keeps the value
    EXPECT_EQ(grown, "ab");
    grown.erase();
    EXPECT_TRUE(grown.isEmpty());

    const StringData withZero("a\0b", 3);
    EXPECT_EQ(withZero.length(), 3u);
    EXPECT_EQ(std::string(withZero), std::string("a\0b", 3));
    EXPECT_TRUE(StringData("abc") == "abc");
    EXPECT_TRUE(StringData("abc") != "ABC");
}

TEST(StringData, FindAndReplace)
{
    const StringData text("a/b\\c/");
    // The slashes sit at 1 and 5. A search from 2 skips the first, and one from 6, the length of
    // the text, finds nothing.
    EXPECT_EQ(text.find("/", 0), 1);
    EXPECT_EQ(text.find("/", 2), 5);
    EXPECT_EQ(text.find("x", 0), -1);
    EXPECT_EQ(text.find("/", 6), -1);

    const StringData five("a/b\\c");
    // The first argument is a set of characters, not a substring: slash and backslash never stand
    // side by side here, yet the backslash at 3 is found. A start of -1 searches back from the
    // end; a start of 2 reaches the slash at 1.
    EXPECT_EQ(five.findlast("/\\", -1), 3);
    EXPECT_EQ(five.findlast("/\\", 2), 1);
    EXPECT_EQ(five.findlast("xy", -1), -1);

    StringData edited("abcdef");
    edited.replace(1, 2, "XYZ");
    EXPECT_EQ(edited, "aXYZdef");
    // A length that reaches too far is clipped: from position 5 of "aXYZdef" just "ef" is
    // replaced. The result has six characters, so position 7 lies past the end and throws.
    edited.replace(5, 10, "!");
    EXPECT_EQ(edited, "aXYZd!");
    EXPECT_THROW(edited.replace(7, 1, "x"), std::out_of_range);
}

TEST(StringData, IsEqualNoCase)
{
    EXPECT_TRUE(isEqualNoCase("Section", "SECTION"));
    EXPECT_TRUE(isEqualNoCase("", ""));
    EXPECT_FALSE(isEqualNoCase("abc", "abcd"));
    EXPECT_FALSE(isEqualNoCase("\xE4", "\xC4"));  // only ASCII letters fold
    // These two characters differ by 0x20 just like the two cases of a letter, so folding by that
    // bit without checking for letters would make them equal.
    EXPECT_FALSE(isEqualNoCase("a[", "A{"));
}

}  // namespace
