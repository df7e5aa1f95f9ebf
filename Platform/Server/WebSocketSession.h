// A WebSocket of the web server: its gate, then the screen's messages both
// ways, with the caps on what it may send and leave unread.
#pragma once

#include "Platform/Server/ServerState.h"
#include "Platform/Server/SessionStream.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace server {

class WebSocketSession final : public OpenSocket,
                               public WaitingConnection,
                               public std::enable_shared_from_this<WebSocketSession> {
public:
    // Until it passes its gate a socket is open to anyone and takes such a
    // place; so does one upgraded only to be refused.
    WebSocketSession(std::shared_ptr<ServerState> server, SessionStream&& stream, ConnectionId id);
    ~WebSocketSession() override;
    WebSocketSession(const WebSocketSession&) = delete;
    WebSocketSession& operator=(const WebSocketSession&) = delete;

    // Answers the upgrade `request` as `answer` says.
    void start(boost::beast::http::request<boost::beast::http::string_body> request, const UpgradeAnswer& answer);

    void send(std::shared_ptr<const std::string> text) override;
    void close(const std::string& reason) override;
    void closeWith(const std::string& reason, std::uint16_t code);
    void goAway() override;
    // Closes the connection to make room for another (or after its time);
    // the pending read ends.
    void giveWay() override;

private:
    void waitForClient();
    void admit();
    void passGate(const std::string& text);
    void read();
    void onRead(boost::system::error_code error);
    void writeNext();

    std::shared_ptr<ServerState> m_server;
    boost::beast::websocket::stream<SessionStream> m_socket;
    const ConnectionId m_id;
    Place m_place;
    std::shared_ptr<SocketGate> m_gate;
    asio::steady_timer m_deadline;  // for passing the gate
    std::uint64_t m_ticket = 0;     // in the server's waiting list while nonzero there
    bool m_open = false;            // passed its gate: the handler knows it
    boost::beast::flat_buffer m_input;
    std::deque<std::shared_ptr<const std::string>> m_queue;
    std::size_t m_pendingBytes = 0;
    bool m_closing = false;
};

}  // namespace server
