#pragma once
// The program's command-line options, taken by its launcher before the
// application starts. One table lists every option once: the parser and
// the help text both read it.

#include "Platform/Base/Result.h"

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace server {

enum class BrowserLaunch { No, Yes };

// An address and port to listen on, as "ADDRESS:PORT" or "[IPv6]:PORT".
struct ListenPoint {
    std::string address;
    std::uint16_t port = 0;  // 0: any free port
};

struct LaunchOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port
    BrowserLaunch openBrowser = BrowserLaunch::No;
    std::string configFile;  // options read from a file, before the command line's
    std::string tokenFile;   // empty: a new token each start
    std::string listsFile;   // the application's lists file; empty: its own choice
    bool printAddress = false;
    bool helpRequested = false;
    bool versionRequested = false;
    // The scraper's token for /metrics; empty: the service's credential
    // "metrics-token" when systemd passes one, or else no /metrics.
    std::filesystem::path metricsTokenFile;
    // Where /metrics is served on a listener of its own, without the
    // screen; empty: on the screen's port.
    std::optional<ListenPoint> metricsListen;
    // How many process names keep series of their own; empty: the
    // program's default.
    std::optional<std::size_t> metricsGroups;
    // The user's certificate and key for HTTPS; both or neither.
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    // Plain HTTP even beyond loopback, where HTTPS is the rule.
    bool insecureHttp = false;
    bool showQrCode = true;
    // Live mode: the page shown refreshes itself every this many seconds;
    // 0: only when asked.
    double liveSeconds = 0;
};

// Whether the screen is served over HTTPS: always beyond loopback unless
// plain HTTP was asked for, and wherever the user gave a certificate.
bool servesTls(const LaunchOptions& options);
// Whether the listener of --metrics-listen speaks HTTPS: unless plain HTTP
// was asked for, since the scraper's token crosses the network each time.
bool metricsServesTls(const LaunchOptions& options);

// The scraper's token file: the one the options name, or else the
// credential "metrics-token" in `credentialsDirectory` (systemd's
// $CREDENTIALS_DIRECTORY, LoadCredential=) when it holds one; empty for
// neither.
std::filesystem::path metricsTokenPath(const LaunchOptions& options, const char* credentialsDirectory);

// "ADDRESS:PORT" or "[IPv6]:PORT" read, or an error that says what is wrong.
base::Result<ListenPoint> parseListenPoint(const std::string& text);

// Reads the options of the table, as "--name value" or "--name=value";
// when an option comes twice the last one counts. Asking for the help or
// the version is no error: the options say so.
base::Result<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& arguments);

// The options a configuration file holds, as command-line arguments: each
// line is "name value" or "name" (without the dashes); blank lines and
// lines starting with "#" are skipped. An error "LINE: why" for an unknown
// option or one a file may not set.
base::Result<std::vector<std::string>> configArguments(const std::string& text);

// "usage:", what the command does for the program called `title`, and every
// option of the table with its help.
std::string launchUsage(const std::string& program, const std::string& title);

}  // namespace server
