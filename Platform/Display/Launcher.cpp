#include "Platform/Display/Launcher.h"

#include "Platform/Display/BrowserOpener.h"
#include "Platform/Display/LaunchOptions.h"

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/RunLoop.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

namespace display {

std::filesystem::path programFolder()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

int runWithDisplay(int argc, char** argv, toolkit::Ref<toolkit::Application> application,
                   toolkit::ApplicationDelegate* delegate, const DisplayFolders& folders, MetricsSource* metrics)
{
    std::string program = argc > 0 ? argv[0] : "program";
    auto parse = parseLaunchOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!parse.options) {
        std::cerr << program << ": " << parse.error << "\n" << launchUsage(program);
        return 2;
    }
    if (parse.options->helpRequested) {
        std::cout << launchUsage(program);
        return 0;
    }
    // A reader of standard output that goes away (a pipe closed after the
    // address was read) must not end the program: writes then fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    auto token = AccessToken::generate();
    if (!token) {
        std::cerr << program << ": the system's random source failed; not serving the screen without a secret\n";
        return 1;
    }

    // The scraper's token is read once, before anything is served.
    std::optional<MetricsEndpoint> metricsEndpoint;
    if (!parse.options->metricsTokenFile.empty()) {
        if (!metrics) {
            std::cerr << program << ": this program has no metrics to serve\n";
            return 2;
        }
        auto metricsToken = readBearerTokenFile(parse.options->metricsTokenFile);
        if (!metricsToken.token) {
            std::cerr << program << ": " << metricsToken.error << "\n";
            return 1;
        }
        metricsEndpoint.emplace(std::move(*metricsToken.token), *metrics);
    }

    toolkit::RunLoop runLoop;
    Display display(runLoop, std::move(*token), folders,
                    ServerSettings{parse.options->listenAddress, parse.options->port, {},
                                   metricsEndpoint ? &*metricsEndpoint : nullptr});
    auto listening = display.start();
    if (!listening.ok) {
        std::cerr << program << ": " << listening.error << "\n";
        return 1;
    }
    // The one place the token is shown: whoever runs the program may open it.
    // Without it nobody can, so a failed write ends the program.
    errno = 0;
    std::cout << "Velmark screen: " << display.address() << std::endl;
    if (!std::cout) {
        const int error = errno;
        std::cerr << program << ": cannot print the screen's address on standard output"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return 1;
    }
    BrowserOpener opener;
    if (parse.options->openBrowser == BrowserLaunch::Yes) {
        if (auto problem = opener.open(display.address()))
            std::cerr << program << ": " << *problem << "; open the address above by hand\n";
    }
    // The application sees none of the display's options.
    char* applicationArguments[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    return toolkit::applicationMain(argc > 0 ? 1 : 0, applicationArguments, std::move(application), delegate);
}

}  // namespace display
