// What the web server's units share: the server's state, the places its
// connections take, and how a connection just accepted is handed to a
// session (HttpSession.cpp).
#pragma once

#include "Platform/Server/WebServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

namespace boost::asio::ssl {
class context;
}

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// What the server keeps of an open WebSocket, whatever its stream.
class OpenSocket {
public:
    virtual ~OpenSocket() = default;
    virtual void send(std::shared_ptr<const std::string> text) = 0;
    virtual void close(const std::string& reason) = 0;
    // Tells the client the program is ending and closes the connection.
    virtual void goAway() = 0;
};

// What the server keeps of a connection that waits for its client.
class WaitingConnection {
public:
    virtual ~WaitingConnection() = default;
    virtual void giveWay() = 0;
};

// The kinds of place a connection takes under the caps.
enum class PlaceKind { None, Open, Screen };

class ServerState : public std::enable_shared_from_this<ServerState> {
public:
    ServerState(asio::io_context& context, WebHandler& handler, ServerLimits limits);
    ~ServerState();

    base::Result<std::uint16_t> listen(const std::string& address, std::uint16_t port, const TlsCredentials* tls);
    base::Result<std::uint16_t> adopt(int listeningSocket, const TlsCredentials* tls);
    void accept();
    void stop();

    // Connections waiting for their client (a request, a TLS handshake, a
    // WebSocket's gate), oldest first, so that the longest waiting can give
    // way to a newcomer.
    std::uint64_t startWaiting(const std::shared_ptr<WaitingConnection>& session);
    void stopWaiting(std::uint64_t ticket) { m_waiting.erase(ticket); }

    std::size_t& count(PlaceKind kind) { return kind == PlaceKind::Screen ? m_screenSessions : m_openSessions; }
    // Whether every place open to anyone is taken, so that a newcomer would
    // take the place of a waiting connection.
    bool full() const { return m_openSessions >= m_limits.httpConnections; }
    // A place was given back: a newcomer held back for want of one may come.
    void placeFreed();

    asio::io_context& m_context;
    WebHandler& m_handler;
    const ServerLimits m_limits;
    tcp::acceptor m_acceptor;
    bool m_stopped = false;
    ConnectionId m_nextId = 1;
    std::unordered_map<ConnectionId, std::weak_ptr<OpenSocket>> m_sockets;
    // Set when this listener speaks TLS.
    std::unique_ptr<asio::ssl::context> m_tls;

private:
    struct Waiting {
        std::weak_ptr<WaitingConnection> session;
        std::chrono::steady_clock::time_point since;
    };

    base::Result<std::uint16_t> startAccepting(const TlsCredentials* tls);
    void onAccepted(tcp::socket socket);
    bool makeRoom();
    void waitForRoom();
    void outOfDescriptors();
    void releaseReserve();

    // Live sessions of each kind of place, counted by their places.
    std::size_t m_openSessions = 0;
    std::size_t m_screenSessions = 0;
    std::map<std::uint64_t, Waiting> m_waiting;
    std::uint64_t m_nextTicket = 1;
    bool m_accepting = false;    // an accept is under way
    bool m_wantsRoom = false;    // accepting waits for a place
    asio::steady_timer m_pause;
    asio::steady_timer m_roomTimer;
    // Held so that, with every descriptor taken, one can be freed to accept a
    // waiting connection and close it, instead of the accept failing again
    // at once for as long as the connection waits.
    int m_reserve = -1;
};

// A connection's place under the caps, given back when it goes or gives way.
class Place {
public:
    Place(ServerState& server, PlaceKind kind) : m_server(server) { become(kind); }
    ~Place() { become(PlaceKind::None); }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    void become(PlaceKind kind)
    {
        if (kind == m_kind)
            return;
        if (m_kind != PlaceKind::None) {
            --m_server.count(m_kind);
            m_server.placeFreed();
        }
        m_kind = kind;
        if (m_kind != PlaceKind::None)
            ++m_server.count(m_kind);
    }

private:
    ServerState& m_server;
    PlaceKind m_kind = PlaceKind::None;
};

// Start serving a connection just accepted: as plain HTTP, or as HTTPS when
// the server has a TLS context.
void startSession(const std::shared_ptr<ServerState>& server, tcp::socket socket);

}  // namespace server
