#pragma once
// An HTTP and WebSocket server on a caller's io_context. It runs on that
// context's thread only, so its handler needs no locks. All of the network
// library stays inside the server's own units; callers see only the records
// of HttpExchange.h.

#include "Platform/Base/Result.h"
#include "Platform/Server/HttpExchange.h"
#include "Platform/Server/TlsCredentials.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace boost::asio {
class io_context;
}

namespace server {

using ConnectionId = std::uint64_t;

struct ServerLimits {
    std::size_t requestHeaderBytes = 8 * 1024;
    std::size_t messageBytes = 64 * 1024;
    // A browser that stops reading is dropped rather than buffered without end.
    std::size_t pendingOutputBytes = 64 * 1024 * 1024;
    // WebSockets that passed their gate (proved the secret) at once; fewer
    // when the descriptor limit is low (see `connectionBudget`). They keep
    // their places whatever else comes.
    std::size_t screenSockets = 256;
    // Connections open to anyone at once, beside those: plain HTTP, TLS
    // handshakes and WebSockets still at their gate. When they are all
    // taken, the one that has waited longest for its client is closed to
    // make room for a newcomer.
    std::size_t httpConnections = 64;
    // ... but only once it has waited this long, so that a burst of
    // newcomers cannot push out each other before any has been read;
    // meanwhile newcomers wait in the listening socket's queue.
    std::chrono::milliseconds giveWayAfter{100};
    // A connection that brings no whole request in this time is closed,
    // whether it is new or kept alive after an answer; so is a WebSocket
    // that has not passed its gate in this time.
    std::chrono::milliseconds requestTimeout{10000};
};

// The limits above, lowered to fit the process's descriptor limit: the
// program needs descriptors of its own (its /proc reading, resource files),
// and the task files it keeps open take numbers from 1024 up only, so
// connections and the program share the numbers below that.
ServerLimits connectionBudget(ServerLimits limits, std::size_t descriptorLimit);

// What the server asks of the program it serves.
class WebHandler {
public:
    virtual ~WebHandler() = default;
    virtual HttpResponse handleRequest(const HttpRequest& request) = 0;
    virtual UpgradeAnswer checkUpgrade(const HttpRequest& request) = 0;
    virtual void onOpen(ConnectionId connection) = 0;
    // An error closes this connection, its text the reason given.
    virtual base::Status onMessage(ConnectionId connection, std::string_view text) = 0;
    virtual void onClose(ConnectionId connection) = 0;
};

class ServerState;

class WebServer {
public:
    WebServer(boost::asio::io_context& context, WebHandler& handler, ServerLimits limits = {});
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds and starts accepting; port 0 picks a free port. With `tls` the
    // listener speaks HTTPS and WSS only; without, plain HTTP and WS.
    // Returns the port listened on.
    base::Result<std::uint16_t> listen(const std::string& address, std::uint16_t port, const TlsCredentials* tls = nullptr);
    // Accepts on a socket that already listens (one the service manager
    // holds across restarts), taking it over; returns its port.
    base::Result<std::uint16_t> adopt(int listeningSocket, const TlsCredentials* tls = nullptr);

    // Queues a text message; a shared buffer lets one batch go to every browser.
    void send(ConnectionId connection, std::shared_ptr<const std::string> text);
    // Closes one WebSocket with a policy-violation code and the reason.
    void close(ConnectionId connection, const std::string& reason);

    // Stops accepting and closes every connection; the screen's WebSockets
    // are told the program is going away (close code 1001) where their
    // output allows it at once.
    void stop();

private:
    // Shared with the connections' pending operations, which may finish after
    // the server object is gone; they see it stopped and end quietly.
    std::shared_ptr<ServerState> m_state;
};

}  // namespace server
