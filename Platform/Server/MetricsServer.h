#pragma once
// /metrics on a listener of its own: the scraper reaches it from the
// network while the screen, which can end processes, stays where it is
// (on loopback, say). It answers /metrics and nothing else.

#include "Platform/Base/Result.h"
#include "Platform/Server/MetricsEndpoint.h"
#include "Platform/Server/WebServer.h"

#include <cstdint>
#include <string>

namespace server {

class MetricsServer final : public WebHandler {
public:
    // `endpoint` is not owned and outlives the server.
    MetricsServer(boost::asio::io_context& context, const MetricsEndpoint& endpoint, ServerLimits limits = {});

    // Binds and starts accepting, over HTTPS with `tls`; returns the port.
    base::Result<std::uint16_t> start(const std::string& address, std::uint16_t port, const TlsCredentials* tls);

    HttpResponse handleRequest(const HttpRequest& request) override;
    // No WebSocket is served here.
    UpgradeAnswer checkUpgrade(const HttpRequest& request) override;
    void onOpen(ConnectionId) override {}
    base::Status onMessage(ConnectionId, std::string_view) override { return base::Done{}; }
    void onClose(ConnectionId) override {}

private:
    const MetricsEndpoint& m_endpoint;
    WebServer m_server;
};

}  // namespace server
