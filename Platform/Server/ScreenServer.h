#pragma once
// The screen's server: HTTP for the client and resources, and one WebSocket
// per browser. Each browser gets the whole tree on connecting and every batch
// of changes after; its input goes to the screen source.

#include "Platform/Server/AccessGuard.h"
#include "Platform/Server/RequestRouter.h"
#include "Platform/Server/ResourceResolver.h"
#include "Platform/Server/ScreenSource.h"
#include "Platform/Server/WebServer.h"

#include <memory>
#include <set>
#include <string>

namespace server {

struct ServerSettings {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t port = 0;
    ServerLimits limits;
    // Serves /metrics when set; not owned, outlives the server.
    const MetricsEndpoint* metrics = nullptr;
    // With credentials the screen is served over HTTPS and WSS only.
    std::optional<TlsCredentials> tls;
    // A socket that already listens on the address and port above, handed
    // over by the service manager; -1: bind them.
    int listeningSocket = -1;
};

class ScreenServer final : public WebHandler {
public:
    ScreenServer(boost::asio::io_context& context, ScreenSource& screen, const ResourceResolver& files,
                  AccessToken token, ServerSettings settings);

    // Binds the port; on success `address()` is the address to open, which
    // names the machine by its first address on the network when listening
    // on every interface.
    base::Result<std::uint16_t> start();
    std::string address() const;

    // Sends one message (a batch of changes) to every browser.
    void publish(std::string message);

    std::size_t browserCount() const { return m_browsers.size(); }

    HttpResponse handleRequest(const HttpRequest& request) override;
    UpgradeAnswer checkUpgrade(const HttpRequest& request) override;
    void onOpen(ConnectionId connection) override;
    base::Status onMessage(ConnectionId connection, std::string_view text) override;
    void onClose(ConnectionId connection) override;

private:
    ScreenSource& m_screen;
    AccessToken m_token;
    ServerSettings m_settings;
    const ResourceResolver& m_files;
    std::unique_ptr<AccessGuard> m_guard;  // made once the port is known
    std::string m_shownHost;
    std::unique_ptr<RequestRouter> m_router;
    WebServer m_server;
    std::set<ConnectionId> m_browsers;
};

}  // namespace server
