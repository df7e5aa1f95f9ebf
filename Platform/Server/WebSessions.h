// The web server's sessions over their stream: an HTTP connection, and the
// WebSocket it may become. Included by the two units that make them, one
// per stream (PlainSessions.cpp, TlsSessions.cpp).
#pragma once

#include "Platform/Server/ServerState.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

namespace sessions {

// How much of a WebSocket message is read at a time.
constexpr std::size_t kReadPiece = 16 * 1024;
constexpr std::chrono::seconds kCloseAnswerTime{2};

inline std::string joinedField(const http::request<http::string_body>& request, http::field field)
{
    std::string joined;
    for (auto [at, end] = request.equal_range(field); at != end; ++at) {
        joined += joined.empty() ? "" : ", ";
        joined += std::string(at->value());
    }
    return joined;
}

inline HttpRequest toRecord(const http::request<http::string_body>& request)
{
    HttpRequest record;
    record.method = std::string(request.method_string());
    record.target = std::string(request.target());
    record.host = std::string(request[http::field::host]);
    record.origin = std::string(request[http::field::origin]);
    record.protocols = joinedField(request, http::field::sec_websocket_protocol);
    record.authorization = joinedField(request, http::field::authorization);
    record.accept = joinedField(request, http::field::accept);
    record.kind = websocket::is_upgrade(request) ? RequestKind::WebSocketUpgrade : RequestKind::Page;
    record.hostHeaders = static_cast<int>(request.count(http::field::host));
    record.announcesBody = request.count(http::field::content_length) > 0 || request.count(http::field::transfer_encoding) > 0;
    return record;
}

// A refusal ends its connection: a client that was refused has nothing more
// to ask, and one that keeps asking would hold the connection for ever.
inline bool endsConnection(int status) { return status >= 400 && status != 404; }

inline http::response<http::string_body> toBeast(const HttpResponse& response, unsigned version, bool keepAlive, bool headOnly)
{
    http::response<http::string_body> reply{static_cast<http::status>(response.status), version};
    if (!response.contentType.empty())
        reply.set(http::field::content_type, response.contentType);
    for (const auto& [name, value] : response.headers)
        reply.insert(name, value);
    reply.body() = response.body;
    reply.keep_alive(keepAlive);
    reply.prepare_payload();
    // HEAD: the headers of GET, Content-Length included, and no body.
    if (headOnly)
        reply.body().clear();
    return reply;
}

}  // namespace sessions

using namespace sessions;

template <typename Stream>
class WebSocketSession final : public OpenSocket,
                               public WaitingConnection,
                               public std::enable_shared_from_this<WebSocketSession<Stream>> {
public:
    // Until it passes its gate a socket is open to anyone and takes such a
    // place; so does one upgraded only to be refused.
    WebSocketSession(std::shared_ptr<ServerState> server, Stream&& stream, ConnectionId id)
        : m_server(std::move(server)), m_socket(std::move(stream)), m_id(id), m_place(*m_server, PlaceKind::Open),
          m_deadline(m_server->m_context)
    {
    }
    ~WebSocketSession() { m_server->stopWaiting(m_ticket); }
    WebSocketSession(const WebSocketSession&) = delete;
    WebSocketSession& operator=(const WebSocketSession&) = delete;

    void start(http::request<http::string_body> request, const UpgradeAnswer& answer)
    {
        beast::get_lowest_layer(m_socket).expires_never();
        m_socket.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        // The size limit is checked here, piece by piece, so that the close
        // says why and the rest of the message is drained. The library's own
        // limit is off: it would drop the connection at a frame header
        // announcing more, while the peer is still sending, and the reset
        // that follows can destroy the close frame before the peer reads it.
        m_socket.read_message_max(0);
        // A whole tree goes out as one frame rather than in 4 KiB pieces.
        m_socket.auto_fragment(false);
        if (!answer.protocol.empty()) {
            m_socket.set_option(websocket::stream_base::decorator([protocol = answer.protocol](websocket::response_type& response) {
                response.set(http::field::sec_websocket_protocol, protocol);
            }));
        }
        m_gate = answer.gate;
        // The upgrade's answer and the gate's exchange count as waiting for
        // the client, with the time a request has.
        waitForClient();
        m_deadline.expires_after(m_server->m_limits.requestTimeout);
        m_deadline.async_wait([weak = this->weak_from_this()](beast::error_code error) {
            if (auto self = weak.lock(); self && !error && !self->m_open)
                self->giveWay();
        });
        m_socket.async_accept(request, [self = this->shared_from_this(), refusedSecret = answer.refusedSecret](beast::error_code error) {
            if (error || self->m_server->m_stopped)
                return;
            if (refusedSecret)
                self->closeWith(*refusedSecret, kSecretRefusedCloseCode);
            else if (!self->m_gate)
                self->admit();
            self->read();
        });
    }

    void send(std::shared_ptr<const std::string> text) override
    {
        if (m_closing)
            return;
        m_pendingBytes += text->size();
        if (m_pendingBytes > m_server->m_limits.pendingOutputBytes) {
            close("too much unread output");
            return;
        }
        m_queue.push_back(std::move(text));
        if (m_queue.size() == 1)
            writeNext();
    }

    void close(const std::string& reason) override { closeWith(reason, kPolicyCloseCode); }

    void closeWith(const std::string& reason, std::uint16_t code)
    {
        if (m_closing)
            return;
        m_closing = true;
        // The message at the front may be the one being written, and this
        // queue may hold its last reference: only those behind it go.
        if (!m_queue.empty())
            m_queue.erase(std::next(m_queue.begin()), m_queue.end());
        // Close reasons are limited to 123 bytes by the WebSocket framing.
        websocket::close_reason closeReason(static_cast<websocket::close_code>(code), reason.substr(0, 120));
        // A peer closed for misbehaving gets a short while to answer; what it
        // sends meanwhile is drained.
        m_socket.set_option(websocket::stream_base::timeout{kCloseAnswerTime, websocket::stream_base::none(), false});
        m_socket.async_close(closeReason, [self = this->shared_from_this()](beast::error_code) {});
    }

    // The run loop does not turn again after this, so the close frame goes
    // out only if it can be written at once: the socket library writes
    // right away when nothing else is being written, and the connection's
    // sending side is shut behind it.
    void goAway() override
    {
        closeWith("the program is ending", static_cast<std::uint16_t>(websocket::close_code::going_away));
        beast::error_code ignored;
        beast::get_lowest_layer(m_socket).socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    // Closes the connection to make room for another (or after its time);
    // the pending read ends.
    void giveWay() override
    {
        m_place.become(PlaceKind::None);
        beast::error_code ignored;
        beast::get_lowest_layer(m_socket).socket().close(ignored);
    }

private:
    void waitForClient()
    {
        m_server->stopWaiting(m_ticket);
        m_ticket = m_server->startWaiting(this->shared_from_this());
    }

    // The socket is the screen's from now on: it keeps its place whatever
    // else comes, unless every such place is taken.
    void admit()
    {
        auto& server = *m_server;
        server.stopWaiting(m_ticket);
        m_ticket = 0;
        m_deadline.cancel();
        if (server.count(PlaceKind::Screen) >= server.m_limits.screenSockets) {
            closeWith("every place for a screen is taken", static_cast<std::uint16_t>(websocket::close_code::try_again_later));
            return;
        }
        m_place.become(PlaceKind::Screen);
        m_open = true;
        server.m_sockets[m_id] = this->shared_from_this();
        server.m_handler.onOpen(m_id);
    }

    // A message before the socket opened: the gate's exchange goes on, lets
    // it in or refuses it.
    void passGate(const std::string& text)
    {
        GateStep step = m_gate->take(text);
        if (!step.reply.empty())
            send(std::make_shared<const std::string>(std::move(step.reply)));
        switch (step.outcome) {
        case GateStep::Outcome::Continue:
            waitForClient();
            break;
        case GateStep::Outcome::Admitted:
            m_gate.reset();
            admit();
            break;
        case GateStep::Outcome::Refused:
            closeWith(step.reason, step.closeCode);
            break;
        }
    }

    void read()
    {
        m_socket.async_read_some(m_input, kReadPiece, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            self->onRead(error);
        });
    }

    void onRead(beast::error_code error)
    {
        auto& server = *m_server;
        if (error) {
            // A socket that never opened (refused, or still at its gate) has
            // nothing to tell the handler.
            if (server.m_sockets.erase(m_id) > 0 && !server.m_stopped)
                server.m_handler.onClose(m_id);
            return;
        }
        if (server.m_stopped)
            return;
        if (m_closing) {
            m_input.consume(m_input.size());
            read();  // drain until the closing handshake completes
            return;
        }
        if (m_input.size() > server.m_limits.messageBytes) {
            m_input.consume(m_input.size());
            closeWith("message over " + std::to_string(server.m_limits.messageBytes) + " bytes",
                      static_cast<std::uint16_t>(websocket::close_code::too_big));
            read();
            return;
        }
        if (!m_socket.is_message_done()) {
            read();
            return;
        }
        std::string text = beast::buffers_to_string(m_input.data());
        m_input.consume(m_input.size());
        if (!m_socket.got_text()) {
            close("binary messages are not accepted");
        } else if (!m_open) {
            passGate(text);
        } else if (auto taken = server.m_handler.onMessage(m_id, text); !taken) {
            close(taken.error().text);
        }
        read();
    }

    void writeNext()
    {
        m_socket.text(true);
        m_socket.async_write(asio::buffer(*m_queue.front()),
                             [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                                 if (error || self->m_closing)
                                     return;
                                 self->m_pendingBytes -= self->m_queue.front()->size();
                                 self->m_queue.pop_front();
                                 if (!self->m_queue.empty())
                                     self->writeNext();
                             });
    }

    std::shared_ptr<ServerState> m_server;
    websocket::stream<Stream> m_socket;
    const ConnectionId m_id;
    Place m_place;
    std::shared_ptr<SocketGate> m_gate;
    asio::steady_timer m_deadline;  // for passing the gate
    std::uint64_t m_ticket = 0;     // in the server's waiting list while nonzero there
    bool m_open = false;            // passed its gate: the handler knows it
    beast::flat_buffer m_input;
    std::deque<std::shared_ptr<const std::string>> m_queue;
    std::size_t m_pendingBytes = 0;
    bool m_closing = false;
};

template <typename Stream>
class HttpSession final : public WaitingConnection, public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(std::shared_ptr<ServerState> server, Stream&& stream)
        : m_server(std::move(server)), m_stream(std::move(stream)), m_place(*m_server, PlaceKind::Open)
    {
    }
    ~HttpSession() { m_server->stopWaiting(m_ticket); }
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start()
    {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // The handshake counts as waiting for a request: it has the same
            // time limit and gives way to newcomers alike. Anything but a
            // TLS client (a plain HTTP request among them) fails it and gets
            // no answer.
            beast::get_lowest_layer(m_stream).expires_after(m_server->m_limits.requestTimeout);
            m_ticket = m_server->startWaiting(this->shared_from_this());
            m_stream.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code error) {
                self->m_server->stopWaiting(self->m_ticket);
                if (error || self->m_server->m_stopped)
                    self->shutDown();
                else
                    self->readRequest();
            });
        } else {
            readRequest();
        }
    }

    // Closes the connection to make room for another; the pending read ends.
    void giveWay() override
    {
        m_place.become(PlaceKind::None);
        beast::error_code ignored;
        beast::get_lowest_layer(m_stream).socket().close(ignored);
    }

private:
    void readRequest()
    {
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_server->m_limits.requestHeaderBytes));
        // Only GET and HEAD are served, so a request body has no use.
        m_parser->body_limit(0);
        beast::get_lowest_layer(m_stream).expires_after(m_server->m_limits.requestTimeout);
        m_ticket = m_server->startWaiting(this->shared_from_this());
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->onRequest(error); });
    }

    void onRequest(beast::error_code error)
    {
        auto& server = *m_server;
        server.stopWaiting(m_ticket);
        if (server.m_stopped)
            return;
        if (error == http::error::header_limit) {
            reply(HttpResponse::plain(431, "Request header too large\n"), 11, false, false);
            return;
        }
        if (error == http::error::body_limit) {
            reply(HttpResponse::plain(413, "Request body not accepted\n"), 11, false, false);
            return;
        }
        if (error) {
            if (error != http::error::end_of_stream && error != asio::error::operation_aborted &&
                error != asio::error::bad_descriptor && error != beast::error::timeout &&
                error != asio::ssl::error::stream_truncated)
                reply(HttpResponse::plain(400, "Malformed request\n"), 11, false, false);
            else
                shutDown();
            return;
        }
        auto request = m_parser->release();
        HttpRequest record = toRecord(request);
        if (record.kind == RequestKind::WebSocketUpgrade) {
            UpgradeAnswer answer = server.m_handler.checkUpgrade(record);
            if (answer.refusal) {
                reply(*answer.refusal, request.version(), false, false);
                return;
            }
            // The socket takes over this connection and its place.
            m_place.become(PlaceKind::None);
            auto socket = std::make_shared<WebSocketSession<Stream>>(m_server, std::move(m_stream), server.m_nextId++);
            socket->start(std::move(request), answer);
            return;
        }
        HttpResponse response = server.m_handler.handleRequest(record);
        // A full server keeps no connection for a next request: one kept
        // would soon give way to a newcomer, closed just as the browser may
        // be sending on it, and a browser retries a lost request only so
        // often. A new connection's request is read the moment it is taken.
        const bool keepAlive = request.keep_alive() && !endsConnection(response.status) && !server.full();
        reply(response, request.version(), keepAlive, request.method() == http::verb::head);
    }

    void reply(const HttpResponse& response, unsigned version, bool keepAlive, bool headOnly)
    {
        m_response = std::make_unique<http::response<http::string_body>>(toBeast(response, version, keepAlive, headOnly));
        http::async_write(m_stream, *m_response,
                          [self = this->shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              if (error || !keepAlive || self->m_server->m_stopped) {
                                  self->shutDown();
                                  return;
                              }
                              self->readRequest();
                          });
    }

    // Over TLS too the TCP connection simply ends: a close alert would add
    // a round trip for nothing the browser needs, since every answer's
    // length is in its headers.
    void shutDown()
    {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(m_stream).socket();
        socket.shutdown(tcp::socket::shutdown_send, ignored);
        socket.close(ignored);
    }

    std::shared_ptr<ServerState> m_server;
    Stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::unique_ptr<http::response<http::string_body>> m_response;
    Place m_place;
    std::uint64_t m_ticket = 0;  // in the server's waiting list while nonzero there
};

}  // namespace server
