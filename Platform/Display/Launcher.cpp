#include "Platform/Display/Launcher.h"

#include "Platform/Server/AccessGuard.h"
#include "Platform/Server/BrowserOpener.h"
#include "Platform/Server/CertificateStore.h"
#include "Platform/Server/HostAddresses.h"
#include "Platform/Server/MetricsServer.h"
#include "Platform/Server/QrCode.h"
#include "Platform/Server/ServiceSocket.h"
#include "Platform/Server/StandardStreams.h"
#include "Platform/Server/TokenFile.h"
#include "Platform/Files/CheckedFile.h"

#include "Platform/Toolkit/Accelerometer.h"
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

// Said on every start, so nobody runs this way by accident unawares.
void warnInsecure(const std::string& program, const server::LaunchOptions& options)
{
    std::cerr << program << ": warning: --insecure-http serves the screen as plain HTTP on " << options.listenAddress
              << ": anyone who can watch the network sees the screen, and anyone who can change its traffic can take"
                 " the secret, and with it use the screen and end processes"
              << (::geteuid() == 0 ? " as root" : " as this user") << "\n";
}

void warnInsecureMetrics(const std::string& program, const server::ListenPoint& metrics)
{
    std::cerr << program << ": warning: --insecure-http serves /metrics as plain HTTP on " << metrics.address
              << ": anyone who can watch the network sees the scraper's token and the machine's processes\n";
}

// Starts the listener of --metrics-listen in `server`, over HTTPS with
// `tls`; the address of its /metrics.
base::Result<std::string> startMetricsListener(std::optional<server::MetricsServer>& server, toolkit::RunLoop& runLoop,
                                               const server::MetricsEndpoint& endpoint, const server::ListenPoint& where,
                                               const server::TlsCredentials* tls)
{
    server.emplace(runLoop.ioContext(), endpoint);
    auto port = server->start(where.address, where.port, tls);
    if (!port)
        return port.error();
    const std::string host = where.address.find(':') != std::string::npos ? "[" + where.address + "]" : where.address;
    return std::string(tls ? "https://" : "http://") + host + ":" + std::to_string(*port) + std::string(server::MetricsEndpoint::kPath);
}

}  // namespace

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
    std::optional<server::LaunchOptions> options;  // nothing: end with `status`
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
    auto parse = server::parseLaunchOptions(arguments);
    if (!parse)
        return {std::nullopt, refuse(program, parse.error().text + hint, 2)};
    if (parse->helpRequested || parse->versionRequested || parse->configFile.empty())
        return {*parse};

    // A copy: the second parse below replaces the options it would refer to.
    const std::string file = parse->configFile;
    auto text = files::readCheckedFile(file, files::FileTrust::Settings, kMaxConfigBytes);
    if (!text)
        return {std::nullopt, refuse(program, "cannot read the configuration: " + text.error().text, 2)};
    auto fromFile = server::configArguments(*text);
    if (!fromFile)
        return {std::nullopt, refuse(program, file + ":" + fromFile.error().text, 2)};
    fromFile->insert(fromFile->end(), arguments.begin(), arguments.end());
    parse = server::parseLaunchOptions(*fromFile);
    if (!parse)
        return {std::nullopt, refuse(program, file + " and the command line: " + parse.error().text, 2)};
    return {*parse};
}

// The kept token, or a new one for this run only.
base::Result<server::AccessToken> tokenFor(const server::LaunchOptions& options)
{
    if (options.tokenFile.empty())
        return server::AccessToken::generate();
    return server::loadTokenFile(options.tokenFile, options.printAddress ? server::TokenUse::Print : server::TokenUse::Serve);
}

// The address as the start-up line shows it. A kept secret (a service's
// token file) is left out where standard output is no terminal: there it is
// a journal or a log that others may read, and the secret outlives the run.
// Its owner prints the whole address with --print-address.
std::string shownAddress(const std::string& address, const server::LaunchOptions& options)
{
    if (options.tokenFile.empty() || ::isatty(STDOUT_FILENO) == 1)
        return address;
    return address.substr(0, address.find('#')) + " (its secret is in " + options.tokenFile +
           "; --print-address prints the whole address)";
}

// The socket the service manager holds for the screen, which must be the
// one the options name: --print-address prints the address from them.
base::Result<int> handedSocket(const server::LaunchOptions& options)
{
    auto handed = server::serviceSocket();
    if (!handed)
        return handed.error();
    if (!*handed)
        return -1;
    const server::ServiceSocket& socket = **handed;
    if (!server::sameAddress(socket.address, options.listenAddress) || (options.port != 0 && options.port != socket.port))
        return base::Error{EINVAL, "the service manager's socket listens on " + socket.address + " port " +
                                       std::to_string(socket.port) + ", the options say " + options.listenAddress +
                                       " port " + std::to_string(options.port) +
                                       ": make the socket unit's ListenStream= and the listen and port options agree"};
    return socket.descriptor;
}

}  // namespace

Launcher::Launcher(ProgramNames names, DisplayFolders folders, ApplicationSetup setup, server::MetricsSource* metrics)
    : m_names(std::move(names)), m_folders(std::move(folders)), m_setup(std::move(setup)), m_metrics(metrics)
{
}

int Launcher::launch(int argc, char** argv, toolkit::Ref<toolkit::Application> application,
                     toolkit::ApplicationDelegate* delegate) const
{
    // Programs whose main opens nothing before this need nothing else.
    if (auto streams = server::openClosedStandardStreams(); !streams)
        return refuse(m_names.name, streams.error().text, 1);
    const std::string program =
        argc > 0 && *argv[0] ? std::filesystem::path(argv[0]).filename().string() : m_names.name;
    const Launch launch = readOptions(program, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!launch.options)
        return launch.status;
    const server::LaunchOptions& options = *launch.options;
    if (options.helpRequested) {
        std::cout << server::launchUsage(program, m_names.title);
        return 0;
    }
    if (options.versionRequested) {
        std::cout << m_names.name << " " VELMARK_VERSION "\n";
        return 0;
    }
    if (options.printAddress && (options.port == 0 || options.tokenFile.empty()))
        return refuse(program, "--print-address needs a fixed --port and a --token-file: "
                               "without them each start has another address", 2);
    // A reader of standard output that goes away (a pipe closed after the
    // address was read) must not end the program: writes then fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    auto token = tokenFor(options);
    if (!token)
        return refuse(program, token.error().text, 1);
    if (options.printAddress) {
        const server::AccessGuard guard(std::move(*token), options.listenAddress, options.port,
                                server::servesTls(options) ? server::Scheme::Https : server::Scheme::Http);
        std::cout << guard.startAddress(server::shownHost(options.listenAddress)) << "\n";
        return std::cout.flush() ? 0 : 1;
    }

    // The scraper's token is read once, before anything is served.
    std::optional<server::MetricsEndpoint> metricsEndpoint;
    if (const auto tokenPath = server::metricsTokenPath(options, std::getenv("CREDENTIALS_DIRECTORY")); !tokenPath.empty()) {
        if (!m_metrics)
            return refuse(program, "this program has no metrics to serve", 2);
        auto metricsToken = server::readBearerTokenFile(tokenPath);
        if (!metricsToken)
            return refuse(program, metricsToken.error().text, 1);
        metricsEndpoint.emplace(std::move(*metricsToken), *m_metrics);
    }
    if (options.metricsListen && !metricsEndpoint)
        return refuse(program, "--metrics-listen needs the scraper's token: --metrics-token-file FILE, or the credential "
                               "metrics-token of the service (LoadCredential=metrics-token:FILE)", 2);
    // A hand-over that does not fit the options ends the program with the
    // reason before the application starts.
    auto handed = handedSocket(options);
    if (!handed)
        return refuse(program, handed.error().text, 1);
    if (m_setup)
        m_setup(options);

    const bool beyondLoopback = !server::isLoopbackAddress(options.listenAddress);
    std::optional<server::TlsCredentials> credentials;
    std::string certificateNote;
    if (server::servesTls(options) || server::metricsServesTls(options)) {
        auto made = server::screenCredentials(options, m_names.title + " screen", std::getenv("XDG_CONFIG_HOME"),
                                              std::getenv("HOME"));
        if (!made.result)
            return refuse(program, made.result.error().text, 1);
        certificateNote = made.result->fingerprint + made.note;
        credentials = std::move(*made.result);
    }
    if (beyondLoopback && !server::servesTls(options))
        warnInsecure(program, options);
    if (options.metricsListen && !server::metricsServesTls(options) && !server::isLoopbackAddress(options.metricsListen->address))
        warnInsecureMetrics(program, *options.metricsListen);

    toolkit::RunLoop runLoop;
    // The display's sockets are served by the loop the application runs on.
    runLoop.makeMain();
    // SIGINT and SIGTERM are caught from here on and held for the run loop,
    // whose handler (set by the application's main) ends the program
    // normally: whoever read the address may stop the program at once.
    runLoop.handleTerminationSignals({});
    // With a listener of its own, /metrics is served there only.
    std::optional<server::MetricsServer> metricsServer;
    std::string metricsAddress;
    if (options.metricsListen) {
        auto started = startMetricsListener(metricsServer, runLoop, *metricsEndpoint, *options.metricsListen,
                                            server::metricsServesTls(options) ? &*credentials : nullptr);
        if (!started)
            return refuse(program, "/metrics: " + started.error().text, 1);
        metricsAddress = std::move(*started);
    }
    server::ServerSettings settings{options.listenAddress, options.port, {},
                            metricsEndpoint && !metricsServer ? &*metricsEndpoint : nullptr, {}, *handed};
    if (server::servesTls(options))
        settings.tls = std::move(credentials);
    Display display(runLoop, std::move(*token), m_folders, std::move(settings));
    auto listening = display.start();
    if (!listening) {
        std::cerr << program << ": " << listening.error().text << "\n";
        return 1;
    }
    // Opened before the address is printed, so that the address stays the
    // last line on the terminal whatever the opener has to say.
    server::BrowserOpener opener;
    if (options.openBrowser == server::BrowserLaunch::Yes) {
        if (auto opened = opener.open(display.address(), m_names.title); !opened)
            std::cerr << program << ": " << opened.error().text << "; open the address below by hand\n";
    }
    // The one place the token is shown: whoever runs the program may open it.
    // Without it nobody can, so a failed write ends the program.
    // The fingerprint and the QR code come first, so that the address is
    // the last line and stays in view below the code.
    errno = 0;
    if (!certificateNote.empty())
        std::cout << m_names.title << (server::servesTls(options) ? " screen" : " metrics") << " certificate: " << certificateNote
                  << "\n";
    // On standard error, as the application's own notes: the screen's
    // address stays the one address line of standard output.
    if (!metricsAddress.empty())
        std::cerr << m_names.title << " metrics: " << metricsAddress << "\n";
    // In a terminal only: written to a log or a pipe, the blocks are noise.
    if (beyondLoopback && options.showQrCode && ::isatty(STDOUT_FILENO) == 1) {
        if (auto code = server::encodeQr(display.address())) {
            for (const auto& line : server::drawQr(*code))
                std::cout << line << "\n";
        }
    }
    std::cout << m_names.title << " screen: " << shownAddress(display.address(), options) << std::endl;
    if (!std::cout) {
        const int error = errno;
        std::cerr << program << ": cannot print the screen's address on standard output"
                  << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        return 1;
    }
    // The browser is the device: its motion sensor, where it has one, gives
    // the readings. Without one there are none, as on a device lying still,
    // and an untouched screen wakes the program for nothing.
    toolkit::Accelerometer& accelerometer = toolkit::Accelerometer::shared();
    accelerometer.setSource(toolkit::AccelerometerSource::External);
    // The application sees none of the display's options.
    char* applicationArguments[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    const int status =
        toolkit::applicationMain(argc > 0 ? 1 : 0, applicationArguments, std::move(application), delegate);
    accelerometer.setSource(toolkit::AccelerometerSource::Simulated);
    return status;
}

}  // namespace display
