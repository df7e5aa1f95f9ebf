#pragma once
// The display's own command-line options, taken by the program's launcher
// before the application starts; the application itself reads none.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace display {

enum class BrowserLaunch { No, Yes };

struct LaunchOptions {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port
    BrowserLaunch openBrowser = BrowserLaunch::No;
    bool helpRequested = false;
    // The scraper's token for /metrics; empty: /metrics is not served.
    std::filesystem::path metricsTokenFile;
};

struct LaunchParse {
    std::optional<LaunchOptions> options;  // nothing when `error` says why
    std::string error;
};

// Reads --listen ADDRESS, --port N, --open-browser, --metrics-token-file FILE
// and --help.
LaunchParse parseLaunchOptions(const std::vector<std::string>& arguments);

std::string launchUsage(const std::string& program);

}  // namespace display
