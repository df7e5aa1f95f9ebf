// The only unit that includes the network library (Boost.Beast and Asio):
// it is slow to compile, so everything else talks to it through WebServer.h.

#include "Platform/Display/WebServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <iterator>
#include <unordered_map>

namespace display {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// A browser that opens a connection and sends nothing is dropped after this.
constexpr auto kRequestTimeout = std::chrono::seconds(30);
// How much of a WebSocket message is read at a time.
constexpr std::size_t kReadPiece = 16 * 1024;
constexpr std::chrono::seconds kCloseAnswerTime{2};

HttpRequest toRecord(const http::request<http::string_body>& request)
{
    HttpRequest record;
    record.method = std::string(request.method_string());
    record.target = std::string(request.target());
    record.host = std::string(request[http::field::host]);
    record.origin = std::string(request[http::field::origin]);
    record.cookie = std::string(request[http::field::cookie]);
    record.kind = websocket::is_upgrade(request) ? RequestKind::WebSocketUpgrade : RequestKind::Page;
    return record;
}

http::response<http::string_body> toBeast(const HttpResponse& response, unsigned version, bool keepAlive)
{
    http::response<http::string_body> reply{static_cast<http::status>(response.status), version};
    if (!response.contentType.empty())
        reply.set(http::field::content_type, response.contentType);
    for (const auto& [name, value] : response.headers)
        reply.insert(name, value);
    reply.body() = response.body;
    reply.keep_alive(keepAlive);
    reply.prepare_payload();
    return reply;
}

}  // namespace

class WebSocketSession;

class ServerState : public std::enable_shared_from_this<ServerState> {
public:
    ServerState(asio::io_context& context, WebHandler& handler, ServerLimits limits)
        : m_context(context), m_handler(handler), m_limits(limits), m_acceptor(context)
    {
    }

    ListenResult listen(const std::string& address, std::uint16_t port);
    void accept();
    void stop();

    asio::io_context& m_context;
    WebHandler& m_handler;
    const ServerLimits m_limits;
    tcp::acceptor m_acceptor;
    bool m_stopped = false;
    ConnectionId m_nextId = 1;
    std::unordered_map<ConnectionId, std::weak_ptr<WebSocketSession>> m_sockets;
};

class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
public:
    WebSocketSession(std::shared_ptr<ServerState> server, beast::tcp_stream&& stream, ConnectionId id)
        : m_server(std::move(server)), m_socket(std::move(stream)), m_id(id)
    {
    }

    void start(http::request<http::string_body> request)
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
        m_socket.async_accept(request, [self = shared_from_this()](beast::error_code error) {
            if (error || self->m_server->m_stopped)
                return;
            self->m_server->m_sockets[self->m_id] = self;
            self->m_server->m_handler.onOpen(self->m_id);
            self->read();
        });
    }

    void send(std::shared_ptr<const std::string> text)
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

    void close(const std::string& reason, websocket::close_code code = websocket::close_code::policy_error)
    {
        if (m_closing)
            return;
        m_closing = true;
        // The message at the front may be the one being written, and this
        // queue may hold its last reference: only those behind it go.
        if (!m_queue.empty())
            m_queue.erase(std::next(m_queue.begin()), m_queue.end());
        // Close reasons are limited to 123 bytes by the WebSocket framing.
        websocket::close_reason closeReason(code, reason.substr(0, 120));
        // A peer closed for misbehaving gets a short while to answer; what it
        // sends meanwhile is drained.
        m_socket.set_option(websocket::stream_base::timeout{kCloseAnswerTime, websocket::stream_base::none(), false});
        m_socket.async_close(closeReason, [self = shared_from_this()](beast::error_code) {});
    }

    void shutDown()
    {
        beast::error_code ignored;
        beast::get_lowest_layer(m_socket).socket().close(ignored);
    }

private:
    void read()
    {
        m_socket.async_read_some(m_input, kReadPiece, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->onRead(error);
        });
    }

    void onRead(beast::error_code error)
    {
        auto& server = *m_server;
        if (error) {
            server.m_sockets.erase(m_id);
            if (!server.m_stopped)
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
            close("message over " + std::to_string(server.m_limits.messageBytes) + " bytes", websocket::close_code::too_big);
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
        } else if (auto reason = server.m_handler.onMessage(m_id, text)) {
            close(*reason);
        }
        read();
    }

    void writeNext()
    {
        m_socket.text(true);
        m_socket.async_write(asio::buffer(*m_queue.front()),
                             [self = shared_from_this()](beast::error_code error, std::size_t) {
                                 if (error || self->m_closing)
                                     return;
                                 self->m_pendingBytes -= self->m_queue.front()->size();
                                 self->m_queue.pop_front();
                                 if (!self->m_queue.empty())
                                     self->writeNext();
                             });
    }

    std::shared_ptr<ServerState> m_server;
    websocket::stream<beast::tcp_stream> m_socket;
    const ConnectionId m_id;
    beast::flat_buffer m_input;
    std::deque<std::shared_ptr<const std::string>> m_queue;
    std::size_t m_pendingBytes = 0;
    bool m_closing = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(std::shared_ptr<ServerState> server, tcp::socket&& socket)
        : m_server(std::move(server)), m_stream(std::move(socket))
    {
    }

    void readRequest()
    {
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_server->m_limits.requestHeaderBytes));
        // Only GET and HEAD are served, so a request body has no use.
        m_parser->body_limit(0);
        m_stream.expires_after(kRequestTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRequest(error); });
    }

private:
    void onRequest(beast::error_code error)
    {
        auto& server = *m_server;
        if (server.m_stopped)
            return;
        if (error == http::error::header_limit) {
            reply(HttpResponse::plain(431, "Request header too large\n"), 11, false);
            return;
        }
        if (error == http::error::body_limit) {
            reply(HttpResponse::plain(413, "Request body not accepted\n"), 11, false);
            return;
        }
        if (error) {
            if (error != http::error::end_of_stream && error != asio::error::operation_aborted &&
                error != beast::error::timeout)
                reply(HttpResponse::plain(400, "Malformed request\n"), 11, false);
            else
                shutDown();
            return;
        }
        auto request = m_parser->release();
        HttpRequest record = toRecord(request);
        if (record.kind == RequestKind::WebSocketUpgrade) {
            if (auto refusal = server.m_handler.checkUpgrade(record)) {
                reply(*refusal, request.version(), false);
                return;
            }
            auto socket = std::make_shared<WebSocketSession>(m_server, std::move(m_stream), server.m_nextId++);
            socket->start(std::move(request));
            return;
        }
        reply(server.m_handler.handleRequest(record), request.version(), request.keep_alive());
    }

    void reply(const HttpResponse& response, unsigned version, bool keepAlive)
    {
        m_response = std::make_unique<http::response<http::string_body>>(toBeast(response, version, keepAlive));
        http::async_write(m_stream, *m_response,
                          [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              if (error || !keepAlive || self->m_server->m_stopped) {
                                  self->shutDown();
                                  return;
                              }
                              self->readRequest();
                          });
    }

    void shutDown()
    {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.close();
    }

    std::shared_ptr<ServerState> m_server;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::unique_ptr<http::response<http::string_body>> m_response;
};

ListenResult ServerState::listen(const std::string& address, std::uint16_t port)
{
    beast::error_code error;
    auto ip = asio::ip::make_address(address, error);
    if (error)
        return {false, 0, "not an IP address: " + address};
    tcp::endpoint endpoint(ip, port);
    m_acceptor.open(endpoint.protocol(), error);
    if (!error)
        m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        m_acceptor.bind(endpoint, error);
    if (!error)
        m_acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        beast::error_code ignored;
        m_acceptor.close(ignored);
        return {false, 0, "cannot listen on " + address + ":" + std::to_string(port) + ": " + error.message()};
    }
    accept();
    return {true, m_acceptor.local_endpoint().port(), {}};
}

void ServerState::accept()
{
    m_acceptor.async_accept(m_context, [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
        if (self->m_stopped || error == asio::error::operation_aborted)
            return;
        if (!error)
            std::make_shared<HttpSession>(self, std::move(socket))->readRequest();
        self->accept();
    });
}

void ServerState::stop()
{
    m_stopped = true;
    beast::error_code ignored;
    m_acceptor.close(ignored);
    for (auto& [id, socket] : m_sockets) {
        if (auto live = socket.lock())
            live->shutDown();
    }
    m_sockets.clear();
}

WebServer::WebServer(asio::io_context& context, WebHandler& handler, ServerLimits limits)
    : m_state(std::make_shared<ServerState>(context, handler, limits))
{
}

WebServer::~WebServer() { m_state->stop(); }

ListenResult WebServer::listen(const std::string& address, std::uint16_t port) { return m_state->listen(address, port); }

void WebServer::send(ConnectionId connection, std::shared_ptr<const std::string> text)
{
    auto found = m_state->m_sockets.find(connection);
    if (found == m_state->m_sockets.end())
        return;
    if (auto socket = found->second.lock())
        socket->send(std::move(text));
}

void WebServer::close(ConnectionId connection, const std::string& reason)
{
    auto found = m_state->m_sockets.find(connection);
    if (found == m_state->m_sockets.end())
        return;
    if (auto socket = found->second.lock())
        socket->close(reason);
}

std::size_t WebServer::connectionCount() const { return m_state->m_sockets.size(); }

void WebServer::stop() { m_state->stop(); }

}  // namespace display
