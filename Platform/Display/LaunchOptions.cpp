#include "Platform/Display/LaunchOptions.h"

#include <charconv>

namespace display {

LaunchParse parseLaunchOptions(const std::vector<std::string>& arguments)
{
    LaunchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string* { return i + 1 < arguments.size() ? &arguments[++i] : nullptr; };
        if (argument == "--help" || argument == "-h") {
            options.helpRequested = true;
        } else if (argument == "--open-browser") {
            options.openBrowser = BrowserLaunch::Yes;
        } else if (argument == "--listen") {
            const std::string* address = value();
            if (!address || address->empty())
                return {std::nullopt, "--listen needs an IP address, e.g. 127.0.0.1 or 0.0.0.0"};
            options.listenAddress = *address;
        } else if (argument == "--port") {
            const std::string* text = value();
            unsigned port = 0;
            auto end = text ? text->data() + text->size() : nullptr;
            if (!text || text->empty() || std::from_chars(text->data(), end, port).ptr != end || port > 65535)
                return {std::nullopt, "--port needs a number from 0 to 65535 (0 picks a free port)"};
            options.port = static_cast<std::uint16_t>(port);
        } else if (argument == "--metrics-token-file") {
            const std::string* file = value();
            if (!file || file->empty())
                return {std::nullopt, "--metrics-token-file needs the file that holds the scraper's token"};
            options.metricsTokenFile = *file;
        } else {
            return {std::nullopt, "unknown option: " + argument};
        }
    }
    return {options, {}};
}

std::string launchUsage(const std::string& program)
{
    return "usage: " + program +
           " [--listen ADDRESS] [--port N] [--open-browser] [--metrics-token-file FILE]\n"
           "  --listen ADDRESS  address to serve the screen on (default 127.0.0.1;\n"
           "                    0.0.0.0 lets a phone on the same network connect)\n"
           "  --port N          port to listen on (default 0: a free port)\n"
           "  --open-browser    open the screen in the desktop's web browser\n"
           "  --metrics-token-file FILE\n"
           "                    serve /metrics to a scraper presenting the token in FILE\n"
           "                    as \"Authorization: Bearer TOKEN\" (FILE: mode 600, one line)\n";
}

}  // namespace display
