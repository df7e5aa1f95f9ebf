#include "Platform/Display/Launcher.h"

#include "Platform/Display/AccessGuard.h"
#include "Platform/Display/BrowserOpener.h"
#include "Platform/Display/CheckedFile.h"
#include "Platform/Display/TokenFile.h"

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

namespace {

// A configuration file is a few dozen lines; anything longer is a mistake.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

struct Launch {
    std::optional<LaunchOptions> options;  // nothing: end with `status`
    int status = 0;
};

// Says why the program ends at once; returns its exit status.
int refuse(const std::string& program, const std::string& error, int status)
{
    std::cerr << program << ": " << error << "\n";
    return status;
}

// The command line's options over those of the configuration file it names.
Launch readOptions(const std::string& program, const std::vector<std::string>& arguments)
{
    const std::string hint = "\nTry '" + program + " --help' for more information.";
    auto parse = parseLaunchOptions(arguments);
    if (!parse.options)
        return {std::nullopt, refuse(program, parse.error + hint, 2)};
    if (parse.options->helpRequested || parse.options->versionRequested || parse.options->configFile.empty())
        return {parse.options};

    const std::string& file = parse.options->configFile;
    FileText text = readCheckedFile(file, FileTrust::Settings, kMaxConfigBytes);
    if (!text.text)
        return {std::nullopt, refuse(program, "cannot read the configuration: " + text.error, 2)};
    std::string error;
    auto fromFile = configArguments(*text.text, error);
    if (!fromFile)
        return {std::nullopt, refuse(program, file + ":" + error, 2)};
    fromFile->insert(fromFile->end(), arguments.begin(), arguments.end());
    parse = parseLaunchOptions(*fromFile);
    if (!parse.options)
        return {std::nullopt, refuse(program, file + " and the command line: " + parse.error, 2)};
    return {parse.options};
}

// The kept token, or a new one for this run only.
TokenLoad tokenFor(const LaunchOptions& options)
{
    if (options.tokenFile.empty()) {
        if (auto token = AccessToken::generate())
            return {std::move(token), {}};
        return {std::nullopt, "the system's random source failed; not serving the screen without a secret"};
    }
    // Printing the address must not make a token the service would then
    // refuse as not its own.
    return loadTokenFile(options.tokenFile, options.printAddress ? TokenCreation::Refused : TokenCreation::Allowed);
}

}  // namespace

int runWithDisplay(int argc, char** argv, toolkit::Ref<toolkit::Application> application,
                   toolkit::ApplicationDelegate* delegate, const DisplayFolders& folders,
                   const ApplicationSetup& setup, MetricsSource* metrics)
{
    const std::string program =
        argc > 0 && *argv[0] ? std::filesystem::path(argv[0]).filename().string() : std::string("velmark");
    const Launch launch = readOptions(program, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!launch.options)
        return launch.status;
    const LaunchOptions& options = *launch.options;
    if (options.helpRequested) {
        std::cout << launchUsage(program);
        return 0;
    }
    if (options.versionRequested) {
        std::cout << "velmark " VELMARK_VERSION "\n";
        return 0;
    }
    if (options.printAddress && (options.port == 0 || options.tokenFile.empty()))
        return refuse(program, "--print-address needs a fixed --port and a --token-file: "
                               "without them each start has another address", 2);
    // A reader of standard output that goes away (a pipe closed after the
    // address was read) must not end the program: writes then fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    auto token = tokenFor(options);
    if (!token.token)
        return refuse(program, token.error, 1);
    if (options.printAddress) {
        std::cout << AccessGuard(std::move(*token.token), options.listenAddress, options.port).startAddress() << "\n";
        return std::cout.flush() ? 0 : 1;
    }

    // The scraper's token is read once, before anything is served.
    std::optional<MetricsEndpoint> metricsEndpoint;
    if (!options.metricsTokenFile.empty()) {
        if (!metrics)
            return refuse(program, "this program has no metrics to serve", 2);
        auto metricsToken = readBearerTokenFile(options.metricsTokenFile);
        if (!metricsToken.token)
            return refuse(program, metricsToken.error, 1);
        metricsEndpoint.emplace(std::move(*metricsToken.token), *metrics);
    }
    if (setup)
        setup(options);

    toolkit::RunLoop runLoop;
    Display display(runLoop, std::move(*token.token), folders,
                    ServerSettings{options.listenAddress, options.port, {},
                                   metricsEndpoint ? &*metricsEndpoint : nullptr});
    auto listening = display.start();
    if (!listening.ok) {
        std::cerr << program << ": " << listening.error << "\n";
        return 1;
    }
    // Opened before the address is printed, so that the address stays the
    // last line on the terminal whatever the opener has to say.
    BrowserOpener opener;
    if (options.openBrowser == BrowserLaunch::Yes) {
        if (auto problem = opener.open(display.address()))
            std::cerr << program << ": " << *problem << "; open the address below by hand\n";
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
    // The application sees none of the display's options.
    char* applicationArguments[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    return toolkit::applicationMain(argc > 0 ? 1 : 0, applicationArguments, std::move(application), delegate);
}

}  // namespace display
