#include "Platform/Server/LaunchOptions.h"

#include "Platform/Server/HostAddresses.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace server {

bool servesTls(const LaunchOptions& options)
{
    return !options.certificateFile.empty() || (!isLoopbackAddress(options.listenAddress) && !options.insecureHttp);
}

bool metricsServesTls(const LaunchOptions& options) { return options.metricsListen && !options.insecureHttp; }

namespace {

base::Result<unsigned> parseNumber(const std::string& text, unsigned largest)
{
    unsigned value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || std::from_chars(text.data(), end, value).ptr != end || value > largest)
        return base::Error{0, "not a number from 0 to " + std::to_string(largest)};
    return value;
}

}  // namespace

base::Result<ListenPoint> parseListenPoint(const std::string& text)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos)
        return base::Error{0, "\"" + text + "\" has no port: write ADDRESS:PORT, e.g. 0.0.0.0:9184 or [::]:9184"};
    std::string address = text.substr(0, colon);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    else if (address.find(':') != std::string::npos)
        return base::Error{0, "\"" + text + "\": an IPv6 address goes in brackets, e.g. [::]:9184"};
    if (!isIpAddress(address))
        return base::Error{0, "\"" + address + "\" is not an IP address"};
    const auto port = parseNumber(text.substr(colon + 1), 65535);
    if (!port)
        return base::Error{0, "\"" + text.substr(colon + 1) + "\" is not a port: " + port.error().text};
    return ListenPoint{address, static_cast<std::uint16_t>(*port)};
}

namespace {

// Applies an option's value; an error when the value is refused.
using Apply = base::Status (*)(LaunchOptions&, const std::string&);

struct OptionRow {
    const char* name;   // without the leading dashes
    const char* value;  // the value's name in the help, or nullptr for a flag
    const char* help;   // lines after the first start with "\n"
    Apply apply;
    bool inConfig;      // whether a configuration file may set it
};

// A refresh of a long list takes a good part of a second's work; a day
// apart is no longer live.
constexpr double kLiveMinSeconds = 0.5;
constexpr double kLiveMaxSeconds = 3600;

base::Status needsValue(const std::string& value, const char* what)
{
    if (value.empty())
        return base::Error{0, what};
    return base::Done{};
}

// The apply function of a flag that sets `field` to `value`.
template <bool LaunchOptions::*field, bool value>
base::Status setFlag(LaunchOptions& options, const std::string&)
{
    options.*field = value;
    return base::Done{};
}

constexpr OptionRow kOptions[] = {
    {"listen", "ADDRESS",
     "address to serve the screen on (default 127.0.0.1;\n0.0.0.0 lets a phone on the same network connect,\nover HTTPS)",
     [](LaunchOptions& o, const std::string& v) -> base::Status {
         if (!isIpAddress(v))
             return base::Error{0, "--listen needs an IP address, e.g. 127.0.0.1 or 0.0.0.0"};
         o.listenAddress = v;
         return base::Done{};
     },
     true},
    {"port", "N", "port to listen on (default 0: a free port)",
     [](LaunchOptions& o, const std::string& v) -> base::Status {
         auto port = parseNumber(v, 65535);
         if (!port)
             return base::Error{0, "--port needs a number from 0 to 65535 (0 picks a free port)"};
         o.port = static_cast<std::uint16_t>(*port);
         return base::Done{};
     },
     true},
    {"open-browser", nullptr, "open the screen in the desktop's web browser",
     [](LaunchOptions& o, const std::string&) -> base::Status {
         o.openBrowser = BrowserLaunch::Yes;
         return base::Done{};
     },
     true},
    {"cert", "FILE",
     "certificate (PEM) for HTTPS, with --key; without them,\nbeyond loopback, a self-signed one is made and kept in\n$XDG_CONFIG_HOME/velmark/",
     [](LaunchOptions& o, const std::string& v) {
         o.certificateFile = v;
         return needsValue(v, "--cert needs a PEM file");
     },
     true},
    {"key", "FILE", "the certificate's private key (PEM), with --cert",
     [](LaunchOptions& o, const std::string& v) {
         o.keyFile = v;
         return needsValue(v, "--key needs a PEM file");
     },
     true},
    {"insecure-http", nullptr,
     "plain HTTP beyond loopback: the address, its secret\nand the screen travel unencrypted",
     setFlag<&LaunchOptions::insecureHttp, true>,
     true},
    {"no-qr", nullptr, "print no QR code of the address",
     setFlag<&LaunchOptions::showQrCode, false>,
     true},
    {"live", "SECONDS",
     "refresh the page shown every SECONDS (0.5 to 3600) while\nno dialog is open; the chosen row, the scroll position\nand the search text stay (default: only when asked)",
     [](LaunchOptions& o, const std::string& v) -> base::Status {
         double seconds = 0;
         const char* end = v.data() + v.size();
         if (v.empty() || std::from_chars(v.data(), end, seconds).ptr != end || !(seconds >= kLiveMinSeconds) ||
             seconds > kLiveMaxSeconds)
             return base::Error{0, "--live needs a number of seconds from 0.5 to 3600, e.g. 2"};
         o.liveSeconds = seconds;
         return base::Done{};
     },
     true},
    {"config", "FILE",
     "read options from FILE first, one \"name value\" a line\n(a later command-line option wins)",
     [](LaunchOptions& o, const std::string& v) {
         o.configFile = v;
         return needsValue(v, "--config needs a file");
     },
     false},
    {"token-file", "FILE",
     "keep the screen's secret in FILE: read when it exists,\nmade and written with mode 0600 when it does not",
     [](LaunchOptions& o, const std::string& v) {
         o.tokenFile = v;
         return needsValue(v, "--token-file needs a file");
     },
     true},
    {"lists", "FILE",
     "black and white lists read instead of the bundle's when\nFILE exists (default: $XDG_CONFIG_HOME/velmark/ProcList.xml)",
     [](LaunchOptions& o, const std::string& v) {
         o.listsFile = v;
         return needsValue(v, "--lists needs a file");
     },
     true},
    {"metrics-token-file", "FILE",
     "serve /metrics to a scraper presenting the token in FILE\nas \"Authorization: Bearer TOKEN\" (FILE: mode 600, one line;\ndefault: $CREDENTIALS_DIRECTORY/metrics-token when it exists)",
     [](LaunchOptions& o, const std::string& v) {
         o.metricsTokenFile = v;
         return needsValue(v, "--metrics-token-file needs the file that holds the scraper's token");
     },
     true},
    {"metrics-listen", "ADDRESS:PORT",
     "serve /metrics on a listener of its own, not on the\nscreen's port, over HTTPS unless --insecure-http\n(e.g. 0.0.0.0:9184 or [::]:9184)",
     [](LaunchOptions& o, const std::string& v) -> base::Status {
         auto point = parseListenPoint(v);
         if (!point)
             return base::Error{0, "--metrics-listen: " + point.error().text};
         o.metricsListen = std::move(*point);
         return base::Done{};
     },
     true},
    {"metrics-groups", "N",
     "the N process names with the most resident memory keep\nseries of their own on /metrics, the rest are summed\nunder one (default 100)",
     [](LaunchOptions& o, const std::string& v) -> base::Status {
         auto groups = parseNumber(v, 100000);
         if (!groups)
             return base::Error{0, "--metrics-groups needs " + groups.error().text};
         o.metricsGroups = *groups;
         return base::Done{};
     },
     true},
    {"print-address", nullptr, "print the address to open and exit (needs --port and\n--token-file)",
     setFlag<&LaunchOptions::printAddress, true>,
     false},
    {"help", nullptr, "show this help and exit",
     setFlag<&LaunchOptions::helpRequested, true>,
     false},
    {"version", nullptr, "show the version and exit",
     setFlag<&LaunchOptions::versionRequested, true>,
     false},
};

const OptionRow* findOption(std::string_view name)
{
    auto row = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const OptionRow& r) { return name == r.name; });
    return row == std::end(kOptions) ? nullptr : row;
}

}  // namespace

base::Result<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& arguments)
{
    LaunchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h") {
            options.helpRequested = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.starts_with("--") ? argument.substr(2, equals - 2) : std::string();
        const OptionRow* row = name.empty() ? nullptr : findOption(name);
        if (!row)
            return base::Error{0, "unknown option: " + argument};
        std::string value;
        if (equals != std::string::npos) {
            if (!row->value)
                return base::Error{0, "--" + name + " takes no value"};
            value = argument.substr(equals + 1);
        } else if (row->value && i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (auto applied = row->apply(options, value); !applied)
            return applied.error();
    }
    if (options.certificateFile.empty() != options.keyFile.empty())
        return base::Error{0, "--cert and --key go together: the certificate and its private key"};
    if (options.insecureHttp && !options.certificateFile.empty())
        return base::Error{0, "--insecure-http and --cert contradict each other: choose plain HTTP or HTTPS"};
    return options;
}

base::Result<std::vector<std::string>> configArguments(const std::string& text)
{
    std::vector<std::string> arguments;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const auto nameEnd = line.find_first_of(" \t\r", first);
        const std::string name = line.substr(first, nameEnd - first);
        const OptionRow* row = findOption(name);
        if (!row || !row->inConfig) {
            return base::Error{0, std::to_string(number) + ": " +
                                      (row ? "\"" + name + "\" is for the command line only"
                                           : "unknown option \"" + name + "\"")};
        }
        // The value is the rest of the line, so that it may hold spaces.
        const auto valueStart = nameEnd == std::string::npos ? nameEnd : line.find_first_not_of(" \t", nameEnd);
        std::string value = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        value.erase(value.find_last_not_of(" \t\r") + 1);
        if (row->value == nullptr && !value.empty())
            return base::Error{0, std::to_string(number) + ": \"" + name + "\" takes no value"};
        arguments.push_back("--" + name);
        if (row->value)
            arguments.push_back(value);
    }
    return arguments;
}

std::string launchUsage(const std::string& program, const std::string& title)
{
    std::vector<std::string> heads;
    std::size_t width = 0;
    for (const OptionRow& row : kOptions) {
        heads.push_back(std::string("--") + row.name + (row.value ? std::string(" ") + row.value : std::string()));
        width = std::max(width, heads.back().size());
    }
    std::string usage = "usage: " + program + " [OPTION]...\nServes the " + title +
                        " screen to web browsers and prints the address to open.\n\n";
    for (std::size_t i = 0; i < heads.size(); ++i) {
        std::string help = kOptions[i].help;
        std::string indent = "\n  " + std::string(width + 2, ' ');
        for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += indent.size())
            help.replace(at, 1, indent);
        usage += "  " + heads[i] + std::string(width + 2 - heads[i].size(), ' ') + help + "\n";
    }
    return usage;
}

std::filesystem::path metricsTokenPath(const LaunchOptions& options, const char* credentialsDirectory)
{
    if (!options.metricsTokenFile.empty())
        return options.metricsTokenFile;
    if (!credentialsDirectory || credentialsDirectory[0] != '/')
        return {};
    const std::filesystem::path file = std::filesystem::path(credentialsDirectory) / "metrics-token";
    std::error_code error;
    // A credential directory without this one: the service serves no
    // /metrics. Any other trouble the token's reader reports.
    const auto status = std::filesystem::symlink_status(file, error);
    return status.type() == std::filesystem::file_type::not_found ? std::filesystem::path() : file;
}

}  // namespace server
