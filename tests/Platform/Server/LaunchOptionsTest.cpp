#include "Platform/Server/LaunchOptions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace server {
namespace {

TEST(LaunchOptions, DefaultsToLoopbackAndAFreePort)
{
    auto parse = parseLaunchOptions({});
    ASSERT_TRUE(parse);
    EXPECT_EQ(parse->listenAddress, "127.0.0.1");
    EXPECT_EQ(parse->port, 0);
    EXPECT_EQ(parse->openBrowser, BrowserLaunch::No);
}

TEST(LaunchOptions, ReadsEveryOption)
{
    auto parse = parseLaunchOptions({"--listen", "0.0.0.0", "--port", "8080", "--open-browser", "--config", "c.conf",
                                     "--token-file=/var/lib/velmark/token", "--lists", "l.xml", "--print-address",
                                     "--metrics-token-file", "/etc/velmark/metrics-token"});
    ASSERT_TRUE(parse) << parse.error().text;
    EXPECT_EQ(parse->listenAddress, "0.0.0.0");
    EXPECT_EQ(parse->port, 8080);
    EXPECT_EQ(parse->openBrowser, BrowserLaunch::Yes);
    EXPECT_EQ(parse->configFile, "c.conf");
    EXPECT_EQ(parse->tokenFile, "/var/lib/velmark/token");
    EXPECT_EQ(parse->listsFile, "l.xml");
    EXPECT_TRUE(parse->printAddress);
    EXPECT_EQ(parse->metricsTokenFile, "/etc/velmark/metrics-token");
    EXPECT_TRUE(parseLaunchOptions({"--help"})->helpRequested);
    EXPECT_TRUE(parseLaunchOptions({"-h"})->helpRequested);
    EXPECT_TRUE(parseLaunchOptions({"--version"})->versionRequested);
    // A configuration file's options come first: the command line's win.
    EXPECT_EQ(parseLaunchOptions({"--port", "1", "--port=2"})->port, 2);
}

TEST(LaunchOptions, HelpListsEveryOptionOnce)
{
    const std::string usage = launchUsage("velmark", "Velmark");
    EXPECT_EQ(usage.rfind("usage: velmark [OPTION]...\nServes the Velmark screen to web browsers", 0), 0u);
    for (const char* option : {"--listen ADDRESS", "--port N", "--open-browser", "--config FILE", "--token-file FILE",
                               "--lists FILE", "--metrics-token-file FILE", "--print-address", "--help", "--version",
                               "--cert FILE", "--key FILE", "--insecure-http", "--no-qr"}) {
        SCOPED_TRACE(option);
        const auto at = usage.find(std::string("  ") + option + " ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(usage.find(std::string("  ") + option + " ", at + 1), std::string::npos);
    }
}

TEST(LaunchOptions, ConfigurationLinesBecomeOptions)
{
    auto arguments = configArguments("# the service\n\nport 8443\n  listen\t0.0.0.0  \r\nopen-browser\n"
                                     "lists /etc/velmark/My Lists.xml\nmetrics-token-file /etc/velmark/metrics-token\n");
    ASSERT_TRUE(arguments) << arguments.error().text;
    EXPECT_EQ(*arguments, (std::vector<std::string>{"--port", "8443", "--listen", "0.0.0.0", "--open-browser",
                                                    "--lists", "/etc/velmark/My Lists.xml",
                                                    "--metrics-token-file", "/etc/velmark/metrics-token"}));

    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"port 1\nverbose\n", "2: unknown option \"verbose\""},
        {"config /etc/other.conf\n", "1: \"config\" is for the command line only"},
        {"print-address\n", "1: \"print-address\" is for the command line only"},
        {"open-browser yes\n", "1: \"open-browser\" takes no value"},
        {"--port 1\n", "1: unknown option \"--port\""},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.text);
        auto arguments = configArguments(row.text);
        ASSERT_FALSE(arguments);
        EXPECT_EQ(arguments.error().text, row.error);
    }
}

// The certificate and the choice of plain HTTP or the QR code are a
// service's settings, so a configuration file may hold them.
TEST(LaunchOptions, ConfigurationLinesHoldTheTlsOptions)
{
    auto arguments = configArguments("cert /etc/velmark/screen.pem\nkey /etc/velmark/screen.key\nno-qr\ninsecure-http\n");
    ASSERT_TRUE(arguments) << arguments.error().text;
    EXPECT_EQ(*arguments, (std::vector<std::string>{"--cert", "/etc/velmark/screen.pem", "--key",
                                                    "/etc/velmark/screen.key", "--no-qr", "--insecure-http"}));
}

TEST(LaunchOptions, ReadsTheTlsOptions)
{
    auto parse = parseLaunchOptions({"--listen", "::", "--cert", "c.pem", "--key", "k.pem", "--no-qr"});
    ASSERT_TRUE(parse) << parse.error().text;
    EXPECT_EQ(parse->certificateFile, "c.pem");
    EXPECT_EQ(parse->keyFile, "k.pem");
    EXPECT_FALSE(parse->showQrCode);
    EXPECT_FALSE(parse->insecureHttp);
    EXPECT_TRUE(parseLaunchOptions({})->showQrCode);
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
        ASSERT_TRUE(parse) << parse.error().text;
        EXPECT_EQ(servesTls(*parse), row.tls) << (row.arguments.empty() ? "" : row.arguments.back());
    }
}

TEST(LaunchOptions, MetricsListenTakesAnAddressAndAPortAndSpeaksTlsUnlessToldNot)
{
    struct Row {
        const char* text;
        const char* address;
        std::uint16_t port;
    } rows[] = {
        {"0.0.0.0:9184", "0.0.0.0", 9184},
        {"127.0.0.1:0", "127.0.0.1", 0},
        {"[::]:9184", "::", 9184},
        {"[2001:db8::5]:1", "2001:db8::5", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        auto parse = parseLaunchOptions({"--metrics-listen", row.text, "--metrics-groups", "7"});
        ASSERT_TRUE(parse) << parse.error().text;
        ASSERT_TRUE(parse->metricsListen);
        EXPECT_EQ(parse->metricsListen->address, row.address);
        EXPECT_EQ(parse->metricsListen->port, row.port);
        EXPECT_EQ(parse->metricsGroups, 7u);
        EXPECT_TRUE(metricsServesTls(*parse));
        EXPECT_FALSE(servesTls(*parse));  // the screen stays on loopback, plain
    }
    EXPECT_FALSE(metricsServesTls(*parseLaunchOptions({"--metrics-listen", "0.0.0.0:9184", "--insecure-http"})));
    EXPECT_FALSE(metricsServesTls(*parseLaunchOptions({})));
    EXPECT_EQ(parseLaunchOptions({})->metricsGroups, std::nullopt);
    auto fromFile = configArguments("metrics-listen 0.0.0.0:9184\nmetrics-groups 20\n");
    ASSERT_TRUE(fromFile) << fromFile.error().text;
    EXPECT_EQ(*fromFile, (std::vector<std::string>{"--metrics-listen", "0.0.0.0:9184", "--metrics-groups", "20"}));
}

TEST(LaunchOptions, RefusesBadInputWithAMessage)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--port"}, {"--port", "x"}, {"--port", "65536"}, {"--port", "-1"}, {"--port", "80x"},
        {"--listen"}, {"--listen", ""}, {"--listen", "localhost"}, {"--listen", "10.0.0.300"}, {"--verbose"},
        {"--cert"}, {"--cert", ""}, {"--cert", "c.pem"}, {"--key", "k.pem"},
        {"--insecure-http", "--cert", "c.pem", "--key", "k.pem"},
        {"--token-file"}, {"--lists="}, {"--config"}, {"--open-browser=yes"}, {"--no-qr=yes"}, {"-x"}, {"port"},
        {"--metrics-token-file"}, {"--metrics-token-file", ""},
        {"--live"}, {"--live", "0"}, {"--live", "0.4"}, {"--live", "3601"}, {"--live", "-2"}, {"--live", "2s"},
        {"--live", "nan"}, {"--live", "inf"},
        {"--metrics-listen"}, {"--metrics-listen", "9184"}, {"--metrics-listen", "0.0.0.0"},
        {"--metrics-listen", "::1:9184"}, {"--metrics-listen", "localhost:9184"}, {"--metrics-listen", "[::]:"},
        {"--metrics-listen", "0.0.0.0:65536"}, {"--metrics-listen", "[0.0.0.0:1"},
        {"--metrics-groups"}, {"--metrics-groups", "-1"}, {"--metrics-groups", "many"}, {"--metrics-groups", "100001"},
    };
    for (const auto& arguments : bad) {
        SCOPED_TRACE(arguments.front() + (arguments.size() > 1 ? " " + arguments[1] : ""));
        auto parse = parseLaunchOptions(arguments);
        ASSERT_FALSE(parse);
        EXPECT_FALSE(parse.error().text.empty());
    }
}

// The scraper's token: the option's file wins; else the service's
// credential, when its folder is absolute and holds one.
TEST(LaunchOptions, TheMetricsTokenIsTheOptionsFileElseTheServicesCredential)
{
    namespace fs = std::filesystem;
    const fs::path credentials = fs::temp_directory_path() / ("velmark-credentials-" + std::to_string(::getpid()));
    const fs::path empty = credentials / "empty";
    fs::create_directories(empty);
    std::ofstream(credentials / "metrics-token") << "token\n";
    LaunchOptions named;
    named.metricsTokenFile = "/etc/velmark/metrics-token";
    const LaunchOptions plain;

    EXPECT_EQ(metricsTokenPath(named, credentials.c_str()), named.metricsTokenFile);
    EXPECT_EQ(metricsTokenPath(plain, credentials.c_str()), credentials / "metrics-token");
    EXPECT_EQ(metricsTokenPath(plain, empty.c_str()), fs::path());
    EXPECT_EQ(metricsTokenPath(plain, "relative"), fs::path());
    EXPECT_EQ(metricsTokenPath(plain, nullptr), fs::path());
    fs::remove_all(credentials);
}

TEST(LaunchOptions, LiveModeIsOffUnlessGivenSeconds)
{
    EXPECT_EQ(parseLaunchOptions({})->liveSeconds, 0);
    EXPECT_EQ(parseLaunchOptions({"--live", "2"})->liveSeconds, 2);
    EXPECT_EQ(parseLaunchOptions({"--live=0.5"})->liveSeconds, 0.5);
    auto arguments = configArguments("live 1.5\n");
    ASSERT_TRUE(arguments) << arguments.error().text;
    EXPECT_EQ(*arguments, (std::vector<std::string>{"--live", "1.5"}));
    EXPECT_EQ(parseLaunchOptions(*arguments)->liveSeconds, 1.5);
}

}  // namespace
}  // namespace server
