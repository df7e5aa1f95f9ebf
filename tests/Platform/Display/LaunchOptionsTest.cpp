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
}

TEST(LaunchOptions, ReadsTheTlsOptions)
{
    auto parse = parseLaunchOptions({"--listen", "::", "--cert", "c.pem", "--key", "k.pem", "--no-qr"});
    ASSERT_TRUE(parse.options) << parse.error;
    EXPECT_EQ(parse.options->certificateFile, "c.pem");
    EXPECT_EQ(parse.options->keyFile, "k.pem");
    EXPECT_FALSE(parse.options->showQrCode);
    EXPECT_FALSE(parse.options->insecureHttp);
    EXPECT_TRUE(parseLaunchOptions({}).options->showQrCode);
}

// HTTPS beyond loopback unless plain HTTP is asked for; loopback stays plain
// unless the user hands over a certificate.
TEST(LaunchOptions, ServesTlsBeyondLoopbackOrWithACertificate)
{
    struct Row {
        std::vector<std::string> arguments;
        bool tls;
    } rows[] = {
        {{}, false},
        {{"--listen", "127.0.0.2"}, false},
        {{"--listen", "::1"}, false},
        {{"--listen", "::ffff:127.0.0.1"}, false},
        {{"--listen", "0.0.0.0"}, true},
        {{"--listen", "::"}, true},
        {{"--listen", "192.0.2.2"}, true},
        {{"--listen", "::ffff:192.0.2.2"}, true},
        {{"--listen", "0.0.0.0", "--insecure-http"}, false},
        {{"--cert", "c.pem", "--key", "k.pem"}, true},
    };
    for (const auto& row : rows) {
        auto parse = parseLaunchOptions(row.arguments);
        ASSERT_TRUE(parse.options) << parse.error;
        EXPECT_EQ(servesTls(*parse.options), row.tls) << (row.arguments.empty() ? "" : row.arguments.back());
    }
}

TEST(LaunchOptions, RefusesBadInputWithAMessage)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--port"}, {"--port", "x"}, {"--port", "65536"}, {"--port", "-1"}, {"--port", "80x"},
        {"--listen"}, {"--listen", ""}, {"--listen", "localhost"}, {"--listen", "10.0.0.300"}, {"--verbose"},
        {"--cert"}, {"--cert", ""}, {"--cert", "c.pem"}, {"--key", "k.pem"},
        {"--insecure-http", "--cert", "c.pem", "--key", "k.pem"},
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
