#include "Platform/Server/QrCode.h"

#include <gtest/gtest.h>

#include <regex>

namespace server {
namespace {

// A drawn line without its colour escapes, one string per character cell.
std::vector<std::string> cells(const std::string& line)
{
    const std::string plain = std::regex_replace(line, std::regex("\x1b\\[[0-9;]*m"), "");
    std::vector<std::string> result;
    for (std::size_t at = 0; at < plain.size();) {
        const std::size_t length = (static_cast<unsigned char>(plain[at]) & 0x80) ? 3 : 1;  // the blocks take 3 bytes
        result.push_back(plain.substr(at, length));
        at += length;
    }
    return result;
}

TEST(QrCode, EncodesTheAddressAtTheSizeItsLengthNeeds)
{
    auto small = encodeQr("HELLO");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 21u);  // version 1
    // A screen address: 62 bytes at level M is version 4.
    auto address = encodeQr("https://192.0.2.2:8443/#token=0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->width, 33u);
    EXPECT_EQ(address->dark.size(), 33u * 33u);
    // The finder pattern in the top left corner: a dark ring around a light one.
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(address->at(0, i) && address->at(6, i) && address->at(i, 0) && address->at(i, 6));
        EXPECT_TRUE(address->at(7, i) == false && address->at(i, 7) == false);
    }
    EXPECT_FALSE(encodeQr(std::string(8000, 'x')));  // past the largest version
}

// Each character shows two rows: upper and lower half blocks, a full block
// or a space, inside a four-module light margin, black on white.
TEST(QrCode, DrawsTwoModuleRowsPerLineWithHalfBlocks)
{
    QrModules code;
    code.width = 3;
    code.dark = {true, false, true,
                 true, true, false,
                 false, true, true};
    auto lines = drawQr(code);
    const std::size_t side = 3 + 2 * kQuietModules;  // 11 modules: 6 lines, the last half margin
    ASSERT_EQ(lines.size(), (side + 1) / 2);
    for (const auto& line : lines) {
        EXPECT_TRUE(line.starts_with("\x1b[30;107m"));
        EXPECT_TRUE(line.ends_with("\x1b[0m"));
        EXPECT_EQ(cells(line).size(), side);
    }
    auto row = [&](std::size_t line) {
        auto all = cells(lines[line]);
        return std::vector<std::string>(all.begin() + kQuietModules, all.begin() + kQuietModules + 3);
    };
    // Module rows 0 and 1, then row 2 over the margin.
    EXPECT_EQ(row(2), (std::vector<std::string>{"\u2588", "\u2584", "\u2580"}));
    EXPECT_EQ(row(3), (std::vector<std::string>{" ", "\u2580", "\u2580"}));
    for (std::size_t line : {0u, 1u, 4u, 5u})
        EXPECT_EQ(row(line), (std::vector<std::string>(3, " ")));
}

}  // namespace
}  // namespace server
