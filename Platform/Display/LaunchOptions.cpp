#include "Platform/Display/LaunchOptions.h"

#include "Platform/Display/HostAddresses.h"

#include <charconv>

namespace display {

bool servesTls(const LaunchOptions& options)
{
    return !options.certificateFile.empty() || (!isLoopbackAddress(options.listenAddress) && !options.insecureHttp);
}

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
            if (!address || !isIpAddress(*address))
                return {std::nullopt, "--listen needs an IP address, e.g. 127.0.0.1 or 0.0.0.0"};
            options.listenAddress = *address;
        } else if (argument == "--cert" || argument == "--key") {
            const std::string* file = value();
            if (!file || file->empty())
                return {std::nullopt, argument + " needs a PEM file"};
            (argument == "--cert" ? options.certificateFile : options.keyFile) = *file;
        } else if (argument == "--insecure-http") {
            options.insecureHttp = true;
        } else if (argument == "--no-qr") {
            options.showQrCode = false;
        } else if (argument == "--port") {
            const std::string* text = value();
            unsigned port = 0;
            auto end = text ? text->data() + text->size() : nullptr;
            if (!text || text->empty() || std::from_chars(text->data(), end, port).ptr != end || port > 65535)
                return {std::nullopt, "--port needs a number from 0 to 65535 (0 picks a free port)"};
            options.port = static_cast<std::uint16_t>(port);
        } else {
            return {std::nullopt, "unknown option: " + argument};
        }
    }
    if (options.certificateFile.empty() != options.keyFile.empty())
        return {std::nullopt, "--cert and --key go together: the certificate and its private key"};
    if (options.insecureHttp && !options.certificateFile.empty())
        return {std::nullopt, "--insecure-http and --cert contradict each other: choose plain HTTP or HTTPS"};
    return {options, {}};
}

std::string launchUsage(const std::string& program)
{
    return "usage: " + program +
           " [--listen ADDRESS] [--port N] [--open-browser] [--cert FILE --key FILE]\n"
           "       [--insecure-http] [--no-qr]\n"
           "  --listen ADDRESS  address to serve the screen on (default 127.0.0.1;\n"
           "                    0.0.0.0 lets a phone on the same network connect,\n"
           "                    over HTTPS)\n"
           "  --port N          port to listen on (default 0: a free port)\n"
           "  --open-browser    open the screen in the desktop's web browser\n"
           "  --cert FILE       certificate (PEM) for HTTPS; without one, beyond\n"
           "  --key FILE        loopback, a self-signed one is made and kept in\n"
           "                    $XDG_CONFIG_HOME/velmark/\n"
           "  --insecure-http   plain HTTP beyond loopback: the address, its secret\n"
           "                    and the screen travel unencrypted\n"
           "  --no-qr           print no QR code of the address\n";
}

}  // namespace display
