#include "Platform/Server/AccessToken.h"

#include <gtest/gtest.h>

#include <set>

namespace server {
namespace {

TEST(AccessToken, GeneratesDistinct128BitHexTokens)
{
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        auto token = AccessToken::generate();
        ASSERT_TRUE(token);
        EXPECT_EQ(token->text().size(), 32u);
        EXPECT_EQ(token->text().find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(token->text());
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(AccessToken, MatchesOnlyTheWholeToken)
{
    auto token = AccessToken::fromText("00112233445566778899aabbccddeeff");
    EXPECT_TRUE(token.matches("00112233445566778899aabbccddeeff"));
    for (std::string wrong : {"", "00112233445566778899aabbccddeefe", "00112233445566778899aabbccddeeff0",
                              "00112233445566778899aabbccddeef", "00112233445566778899AABBCCDDEEFF"}) {
        SCOPED_TRACE(wrong);
        EXPECT_FALSE(token.matches(wrong));
    }
    // An empty secret must never let an empty cookie through.
    EXPECT_FALSE(AccessToken::fromText("").matches(""));
}

}  // namespace
}  // namespace server
