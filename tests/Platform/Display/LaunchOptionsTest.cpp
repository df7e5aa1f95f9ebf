#include "Platform/Display/LaunchOptions.h"

#include <gtest/gtest.h>

namespace display {
namespace {

TEST(LaunchOptions, DefaultsToLoopbackAndAFreePort)
{
    auto parse = parseLaunchOptions({});
    ASSERT_TRUE(parse.options);
    EXPECT_EQ(parse.options->listenAddress, "127.0.0.1");
    EXPECT_EQ(parse.options->port, 0);
    EXPECT_EQ(parse.options->openBrowser, BrowserLaunch::No);
}

TEST(LaunchOptions, ReadsEveryOption)
{
    auto parse = parseLaunchOptions({"--listen", "0.0.0.0", "--port", "8080", "--open-browser"});
    ASSERT_TRUE(parse.options);
    EXPECT_EQ(parse.options->listenAddress, "0.0.0.0");
    EXPECT_EQ(parse.options->port, 8080);
    EXPECT_EQ(parse.options->openBrowser, BrowserLaunch::Yes);
    EXPECT_TRUE(parseLaunchOptions({"--help"}).options->helpRequested);
    EXPECT_EQ(parseLaunchOptions({"--metrics-token-file", "/etc/velmark/token"}).options->metricsTokenFile,
              "/etc/velmark/token");
}

TEST(LaunchOptions, RefusesBadInputWithAMessage)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--port"}, {"--port", "x"}, {"--port", "65536"}, {"--port", "-1"}, {"--port", "80x"},
        {"--listen"}, {"--listen", ""}, {"--verbose"},
        {"--metrics-token-file"}, {"--metrics-token-file", ""},
    };
    for (const auto& arguments : bad) {
        SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " " + arguments[1] : ""));
        auto parse = parseLaunchOptions(arguments);
        EXPECT_FALSE(parse.options);
        EXPECT_FALSE(parse.error.empty());
    }
}

}  // namespace
}  // namespace display
