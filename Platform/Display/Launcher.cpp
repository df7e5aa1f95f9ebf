#include "Platform/Display/Launcher.h"

#include "Platform/Display/BrowserOpener.h"
#include "Platform/Display/CertificateStore.h"
#include "Platform/Display/HostAddresses.h"
#include "Platform/Display/LaunchOptions.h"
#include "Platform/Display/QrCode.h"

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/RunLoop.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace display {

namespace {

struct ScreenCredentials {
    CredentialsResult result;
    std::string note;  // where a self-made certificate is kept
};

// The user's certificate, or the program's own, made on first start.
ScreenCredentials screenCredentials(const LaunchOptions& options)
{
    if (!options.certificateFile.empty())
        return {readCredentialFiles(options.certificateFile, options.keyFile), {}};
    auto folder = configFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (folder.empty())
        return {{std::nullopt, "no folder for the screen's certificate: set XDG_CONFIG_HOME or HOME, or give --cert and --key"}, {}};
    auto stored = storedCredentials(folder, reachableAddresses(options.listenAddress));
    std::string note = " (" + std::string(stored.made ? "new, kept in " : "kept in ") + stored.file.string() + ")";
    return {std::move(stored.result), std::move(note)};
}

// Said on every start, so nobody runs this way by accident unawares.
void warnInsecure(const std::string& program, const LaunchOptions& options)
{
    std::cerr << program << ": warning: --insecure-http serves the screen as plain HTTP on " << options.listenAddress
              << ": anyone who can watch the network sees its address with the secret, and with it can use the screen"
                 " and end processes"
              << (::geteuid() == 0 ? " as root" : " as this user") << "\n";
}

}  // namespace

std::filesystem::path programFolder()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

int runWithDisplay(int argc, char** argv, toolkit::Ref<toolkit::Application> application,
                   toolkit::ApplicationDelegate* delegate, const DisplayFolders& folders)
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

    const LaunchOptions& options = *parse.options;
    const bool beyondLoopback = !isLoopbackAddress(options.listenAddress);
    ServerSettings settings{options.listenAddress, options.port, {}, {}};
    std::string certificateNote;
    if (servesTls(options)) {
        auto credentials = screenCredentials(options);
        if (!credentials.result.credentials) {
            std::cerr << program << ": " << credentials.result.error << "\n";
            return 1;
        }
        settings.tls = std::move(credentials.result.credentials);
        certificateNote = settings.tls->fingerprint + credentials.note;
    } else if (beyondLoopback) {
        warnInsecure(program, options);
    }

    toolkit::RunLoop runLoop;
    Display display(runLoop, std::move(*token), folders, std::move(settings));
    auto listening = display.start();
    if (!listening.ok) {
        std::cerr << program << ": " << listening.error << "\n";
        return 1;
    }
    // The one place the token is shown: whoever runs the program may open it.
    // Without it nobody can, so a failed write ends the program.
    errno = 0;
    std::cout << "Velmark screen: " << display.address() << "\n";
    if (!certificateNote.empty())
        std::cout << "Velmark screen certificate: " << certificateNote << "\n";
    // In a terminal only: written to a log or a pipe, the blocks are noise.
    if (beyondLoopback && options.showQrCode && ::isatty(STDOUT_FILENO) == 1) {
        if (auto code = encodeQr(display.address())) {
            for (const auto& line : drawQr(*code))
                std::cout << line << "\n";
        }
    }
    std::cout << std::flush;
    if (!std::cout) {
        const int error = errno;
        std::cerr << program << ": cannot print the screen's address on standard output"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return 1;
    }
    BrowserOpener opener;
    if (options.openBrowser == BrowserLaunch::Yes) {
        if (auto problem = opener.open(display.address()))
            std::cerr << program << ": " << *problem << "; open the address above by hand\n";
    }
    // The application sees none of the display's options.
    char* applicationArguments[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    return toolkit::applicationMain(argc > 0 ? 1 : 0, applicationArguments, std::move(application), delegate);
}

}  // namespace display
