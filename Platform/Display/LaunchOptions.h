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
    // The user's certificate and key for HTTPS; both or neither.
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    // Plain HTTP even beyond loopback, where HTTPS is the rule.
    bool insecureHttp = false;
    bool showQrCode = true;
};

// Whether the screen is served over HTTPS: always beyond loopback unless
// plain HTTP was asked for, and wherever the user gave a certificate.
bool servesTls(const LaunchOptions& options);

struct LaunchParse {
    std::optional<LaunchOptions> options;  // nothing when `error` says why
    std::string error;
};

// Reads --listen ADDRESS, --port N, --open-browser, --cert FILE, --key FILE,
// --insecure-http, --no-qr and --help.
LaunchParse parseLaunchOptions(const std::vector<std::string>& arguments);

std::string launchUsage(const std::string& program);

}  // namespace display
