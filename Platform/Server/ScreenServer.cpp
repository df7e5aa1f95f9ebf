#include "Platform/Server/ScreenServer.h"

#include "Platform/Server/HostAddresses.h"
#include "Platform/Server/InputParser.h"

namespace server {

ScreenServer::ScreenServer(boost::asio::io_context& context, ScreenSource& screen, const ResourceResolver& files,
                             AccessToken token, ServerSettings settings)
    : m_screen(screen),
      m_token(std::move(token)),
      m_settings(std::move(settings)),
      m_files(files),
      m_server(context, *this, m_settings.limits)
{
}

base::Result<std::uint16_t> ScreenServer::start()
{
    const TlsCredentials* tls = m_settings.tls ? &*m_settings.tls : nullptr;
    auto result = m_settings.listeningSocket >= 0 ? m_server.adopt(m_settings.listeningSocket, tls)
                                                  : m_server.listen(m_settings.listenAddress, m_settings.port, tls);
    if (result) {
        m_shownHost = shownHost(m_settings.listenAddress);
        m_guard = std::make_unique<AccessGuard>(m_token, m_settings.listenAddress, *result,
                                                tls ? Scheme::Https : Scheme::Http,
                                                tls ? tls->names.hostNames : std::vector<std::string>{});
        m_router = std::make_unique<RequestRouter>(*m_guard, m_files, m_settings.metrics);
    }
    return result;
}

std::string ScreenServer::address() const { return m_guard ? m_guard->startAddress(m_shownHost) : std::string(); }

void ScreenServer::publish(std::string message)
{
    if (m_browsers.empty())
        return;
    auto shared = std::make_shared<const std::string>(std::move(message));
    for (auto browser : m_browsers)
        m_server.send(browser, shared);
}

HttpResponse ScreenServer::handleRequest(const HttpRequest& request) { return m_router->handle(request); }

UpgradeAnswer ScreenServer::checkUpgrade(const HttpRequest& request) { return m_router->checkUpgrade(request); }

void ScreenServer::onOpen(ConnectionId connection)
{
    m_browsers.insert(connection);
    m_server.send(connection, std::make_shared<const std::string>(m_screen.encodeTree()));
}

base::Status ScreenServer::onMessage(ConnectionId, std::string_view text)
{
    auto parsed = parseInput(text);
    if (!parsed)
        return parsed.error();
    m_screen.deliver(*parsed);
    return base::Done{};
}

void ScreenServer::onClose(ConnectionId connection) { m_browsers.erase(connection); }

}  // namespace server
