#include "iPhoneLib/OS2X/func.h"

#include <gtest/gtest.h>

namespace {

TEST(URLEncode, EncodesPercentSpaceAndHighBytesOnly)
{
    struct Row {
        std::string input;
        std::string expected;
    };
    const Row rows[] = {
        {std::string("a b%c", 5), "a%20b%25c"},
        {"\x80", "%80"},
        {"\xE4\xB8\xAD", "%e4%b8%ad"},
        {"\xFF", "%ff"},
        // URL punctuation is the caller's to keep: a whole query passes through.
        {"x=1&y=2", "x=1&y=2"},
        {"http://h/p?q=a+b#f", "http://h/p?q=a+b#f"},
        {"%%", "%25%25"},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(URLEncode(row.input), row.expected);
    }
}

} // namespace
