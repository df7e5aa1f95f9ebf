#pragma once
// An HTTP and WebSocket server on a caller's io_context. It runs on that
// context's thread only, so its handler needs no locks. All of the network
// library stays inside WebServer.cpp; callers see only the records of
// HttpExchange.h.

#include "Platform/Base/Result.h"
#include "Platform/Display/HttpExchange.h"
#include "Platform/Display/TlsCredentials.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace boost::asio {
class io_context;
}

namespace display {

using ConnectionId = std::uint64_t;

// The close code of a WebSocket upgraded only to say that its secret was
// refused (4000 to 4999 are for applications).
inline constexpr std::uint16_t kSecretRefusedCloseCode = 4401;

struct ServerLimits {
    std::size_t requestHeaderBytes = 8 * 1024;
    std::size_t messageBytes = 64 * 1024;
    // A browser that stops reading is dropped rather than buffered without end.
    std::size_t pendingOutputBytes = 64 * 1024 * 1024;
    // Connections at once, WebSockets included; fewer when the descriptor
    // limit is low (see `connectionBudget`).
    std::size_t connections = 256;
    // Plain HTTP connections at once: they need no secret, so anyone can
    // open them. When they are all taken, the one that has waited longest
    // for a request is closed to make room for the newcomer.
    std::size_t httpConnections = 64;
    // A plain HTTP connection that brings no whole request in this time is
    // closed, whether it is new or kept alive after an answer.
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

    // Queues a text message; a shared buffer lets one batch go to every browser.
    void send(ConnectionId connection, std::shared_ptr<const std::string> text);
    // Closes one WebSocket with a policy-violation code and the reason.
    void close(ConnectionId connection, const std::string& reason);

    // Stops accepting and closes every connection.
    void stop();

private:
    // Shared with the connections' pending operations, which may finish after
    // the server object is gone; they see it stopped and end quietly.
    std::shared_ptr<ServerState> m_state;
};

}  // namespace display
