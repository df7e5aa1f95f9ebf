// The only unit that includes the network library (Boost.Beast and Asio):
// it is slow to compile, so everything else talks to it through WebServer.h.
// The sessions are written once over their stream: plain TCP, or TLS over
// TCP when the listener has a certificate.

#include "Platform/Display/WebServer.h"

#include "Platform/Display/TlsContext.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <iterator>
#include <map>
#include <unordered_map>

namespace display {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

namespace {

// How much of a WebSocket message is read at a time.
constexpr std::size_t kReadPiece = 16 * 1024;
constexpr std::chrono::seconds kCloseAnswerTime{2};
// How long accepting pauses when the process has no descriptor left.
constexpr std::chrono::milliseconds kNoDescriptorPause{100};
// How long a connection waits for its request before it may give way. A
// browser opens connections before it has requests for them and sends on
// them a moment later; were they to give way at once, a flood of newcomers
// would close each before the browser sent on it.
constexpr std::chrono::milliseconds kLeastWait{50};
// Descriptors below 1024 the program keeps for itself: standard streams,
// the event loop's own, the listening socket, the reserve, its /proc
// directory and the files it reads now and then.
constexpr std::size_t kOwnDescriptors = 24;
constexpr std::size_t kLowDescriptors = 1024;

std::string joinedField(const http::request<http::string_body>& request, http::field field)
{
    std::string joined;
    for (auto [at, end] = request.equal_range(field); at != end; ++at) {
        joined += joined.empty() ? "" : ", ";
        joined += std::string(at->value());
    }
    return joined;
}

HttpRequest toRecord(const http::request<http::string_body>& request)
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
bool endsConnection(int status) { return status >= 400 && status != 404; }

http::response<http::string_body> toBeast(const HttpResponse& response, unsigned version, bool keepAlive, bool headOnly)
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

}  // namespace

ServerLimits connectionBudget(ServerLimits limits, std::size_t descriptorLimit)
{
    const std::size_t low = std::min(descriptorLimit, kLowDescriptors);
    const std::size_t spare = low > kOwnDescriptors ? low - kOwnDescriptors : 0;
    const std::size_t wanted = std::max<std::size_t>(limits.connections, 4);
    limits.connections = std::clamp<std::size_t>(spare / 2, 4, wanted);
    // Plain HTTP keeps its share of the places.
    limits.httpConnections = std::max<std::size_t>(limits.httpConnections * limits.connections / wanted, 2);
    return limits;
}

// What the server keeps of an open WebSocket, whatever its stream.
class OpenSocket {
public:
    virtual ~OpenSocket() = default;
    virtual void send(std::shared_ptr<const std::string> text) = 0;
    virtual void close(const std::string& reason) = 0;
    virtual void shutDown() = 0;
};

// What the server keeps of a connection that waits for a request.
class WaitingConnection {
public:
    virtual ~WaitingConnection() = default;
    virtual void giveWay() = 0;
};

std::size_t descriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kLowDescriptors;
    return static_cast<std::size_t>(limit.rlim_cur);
}

class ServerState : public std::enable_shared_from_this<ServerState> {
public:
    ServerState(asio::io_context& context, WebHandler& handler, ServerLimits limits)
        : m_context(context), m_handler(handler), m_limits(connectionBudget(limits, descriptorLimit())),
          m_acceptor(context), m_pause(context)
    {
    }
    ~ServerState() { releaseReserve(); }

    base::Result<std::uint16_t> listen(const std::string& address, std::uint16_t port, const TlsCredentials* tls);
    void accept();
    void stop();

    // Plain HTTP connections waiting for a request, oldest first, so that
    // the longest waiting can give way to a newcomer.
    std::uint64_t startWaiting(const std::shared_ptr<WaitingConnection>& session);
    void stopWaiting(std::uint64_t ticket) { m_waiting.erase(ticket); }
    // Whether a newcomer would take the place of a waiting connection.
    bool full() const
    {
        return m_httpSessions >= m_limits.httpConnections || m_httpSessions + m_socketSessions >= m_limits.connections;
    }

    asio::io_context& m_context;
    WebHandler& m_handler;
    const ServerLimits m_limits;
    tcp::acceptor m_acceptor;
    bool m_stopped = false;
    ConnectionId m_nextId = 1;
    std::unordered_map<ConnectionId, std::weak_ptr<OpenSocket>> m_sockets;
    // Set when this listener speaks TLS.
    std::unique_ptr<asio::ssl::context> m_tls;
    // Live sessions of each kind, counted by their constructors and destructors.
    std::size_t m_httpSessions = 0;
    std::size_t m_socketSessions = 0;
    std::size_t m_refusingSessions = 0;

private:
    void onAccepted(tcp::socket socket);
    void acceptNext();
    bool makeRoom();
    void outOfDescriptors();
    void releaseReserve();

    struct Waiting {
        std::chrono::steady_clock::time_point since;
        std::weak_ptr<WaitingConnection> session;
    };
    std::map<std::uint64_t, Waiting> m_waiting;
    std::uint64_t m_nextTicket = 1;
    asio::steady_timer m_pause;
    // Held so that, with every descriptor taken, one can be freed to accept a
    // waiting connection and close it, instead of the accept failing again
    // at once for as long as the connection waits.
    int m_reserve = -1;
};

template <typename Stream>
class WebSocketSession final : public OpenSocket, public std::enable_shared_from_this<WebSocketSession<Stream>> {
public:
    // A socket upgraded only to be refused counts apart: anyone may open one.
    WebSocketSession(std::shared_ptr<ServerState> server, Stream&& stream, ConnectionId id, bool refusing)
        : m_server(std::move(server)), m_socket(std::move(stream)), m_id(id),
          m_count(refusing ? m_server->m_refusingSessions : m_server->m_socketSessions)
    {
        ++m_count;
    }
    ~WebSocketSession() { --m_count; }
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
        m_socket.async_accept(request, [self = this->shared_from_this(), refusedSecret = answer.refusedSecret](beast::error_code error) {
            if (error || self->m_server->m_stopped)
                return;
            if (refusedSecret) {
                self->closeWith(*refusedSecret, static_cast<websocket::close_code>(kSecretRefusedCloseCode));
                self->read();
                return;
            }
            self->m_server->m_sockets[self->m_id] = self;
            self->m_server->m_handler.onOpen(self->m_id);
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

    void close(const std::string& reason) override { closeWith(reason, websocket::close_code::policy_error); }

    void closeWith(const std::string& reason, websocket::close_code code)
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
        m_socket.async_close(closeReason, [self = this->shared_from_this()](beast::error_code) {});
    }

    void shutDown() override
    {
        beast::error_code ignored;
        beast::get_lowest_layer(m_socket).socket().close(ignored);
    }

private:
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
            // A socket upgraded only to be told its secret was refused never opened.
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
            closeWith("message over " + std::to_string(server.m_limits.messageBytes) + " bytes", websocket::close_code::too_big);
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
    std::size_t& m_count;
    beast::flat_buffer m_input;
    std::deque<std::shared_ptr<const std::string>> m_queue;
    std::size_t m_pendingBytes = 0;
    bool m_closing = false;
};

template <typename Stream>
class HttpSession final : public WaitingConnection, public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    HttpSession(std::shared_ptr<ServerState> server, Stream&& stream)
        : m_server(std::move(server)), m_stream(std::move(stream))
    {
        ++m_server->m_httpSessions;
    }
    ~HttpSession()
    {
        m_server->stopWaiting(m_ticket);
        uncount();
    }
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
        uncount();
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
            // Refusals by close frame take a place for a moment each; past
            // as many as plain connections may hold, a plain 403 does.
            if (answer.refusedSecret && server.m_refusingSessions >= server.m_limits.httpConnections)
                answer.refusal = HttpResponse::plain(403, "Forbidden\n");
            if (answer.refusal) {
                reply(*answer.refusal, request.version(), false, false);
                return;
            }
            auto socket = std::make_shared<WebSocketSession<Stream>>(m_server, std::move(m_stream), server.m_nextId++,
                                                                     answer.refusedSecret.has_value());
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
    // A session counts against the caps while its connection is open.
    void uncount()
    {
        if (m_counted)
            --m_server->m_httpSessions;
        m_counted = false;
    }

    std::uint64_t m_ticket = 0;  // in the server's waiting list while nonzero there
    bool m_counted = true;
};

base::Result<std::uint16_t> ServerState::listen(const std::string& address, std::uint16_t port, const TlsCredentials* tls)
{
    beast::error_code error;
    auto ip = asio::ip::make_address(address, error);
    if (error)
        return base::Error{0, "not an IP address: " + address};
    if (tls) {
        auto made = makeServerContext(*tls);
        if (!made)
            return made.error();
        m_tls = std::move(*made);
    }
    tcp::endpoint endpoint(ip, port);
    m_acceptor.open(endpoint.protocol(), error);
    if (!error)
        m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        m_acceptor.bind(endpoint, error);
    if (!error)
        m_acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (!error)
        m_acceptor.non_blocking(true, error);
    if (error) {
        beast::error_code ignored;
        m_acceptor.close(ignored);
        return base::Error{error.value(), "cannot listen on " + address + ":" + std::to_string(port) + ": " + error.message()};
    }
    m_reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    accept();
    return m_acceptor.local_endpoint().port();
}

void ServerState::accept()
{
    m_acceptor.async_accept(m_context, [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
        if (self->m_stopped || error == asio::error::operation_aborted)
            return;
        if (!error) {
            self->onAccepted(std::move(socket));
            self->acceptNext();
            return;
        }
        if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
            error == asio::error::no_memory || error.value() == ENFILE) {
            self->outOfDescriptors();
            return;
        }
        self->accept();
    });
}

// While every place is taken, the next newcomer waits in the listening
// queue until the longest waiting connection has waited long enough to
// give way to it.
void ServerState::acceptNext()
{
    if (!full() || m_waiting.empty()) {
        accept();
        return;
    }
    m_pause.expires_at(m_waiting.begin()->second.since + kLeastWait);
    m_pause.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error && !self->m_stopped)
            self->accept();
    });
}

void ServerState::onAccepted(tcp::socket socket)
{
    if (!makeRoom())
        return;  // every place is a WebSocket's: the newcomer is closed
    if (m_tls)
        std::make_shared<HttpSession<TlsStream>>(shared_from_this(), TlsStream(std::move(socket), *m_tls))->start();
    else
        std::make_shared<HttpSession<PlainStream>>(shared_from_this(), PlainStream(std::move(socket)))->start();
}

// A newcomer needs a place under both caps; the HTTP connection that has
// waited longest gives way. Only WebSockets, which needed the secret, keep
// their places whatever comes.
bool ServerState::makeRoom()
{
    while (full() && !m_waiting.empty()) {
        auto oldest = m_waiting.begin();
        auto session = oldest->second.session.lock();
        m_waiting.erase(oldest);
        if (session)
            session->giveWay();
    }
    return !full();
}

std::uint64_t ServerState::startWaiting(const std::shared_ptr<WaitingConnection>& session)
{
    const std::uint64_t ticket = m_nextTicket++;
    m_waiting.emplace(ticket, Waiting{std::chrono::steady_clock::now(), session});
    return ticket;
}

// Every descriptor is taken (by something other than these connections,
// which are capped well below the limit). The reserve makes room to accept
// and close one waiting connection, and accepting pauses a moment rather
// than failing again at once for as long as the queue is full.
void ServerState::outOfDescriptors()
{
    releaseReserve();
    beast::error_code error;
    tcp::socket dropped(m_context);
    m_acceptor.accept(dropped, error);
    dropped.close(error);
    m_reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_pause.expires_after(kNoDescriptorPause);
    m_pause.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error && !self->m_stopped)
            self->accept();
    });
}

void ServerState::releaseReserve()
{
    if (m_reserve >= 0)
        ::close(m_reserve);
    m_reserve = -1;
}

void ServerState::stop()
{
    m_stopped = true;
    beast::error_code ignored;
    m_acceptor.close(ignored);
    m_pause.cancel();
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

base::Result<std::uint16_t> WebServer::listen(const std::string& address, std::uint16_t port, const TlsCredentials* tls)
{
    return m_state->listen(address, port, tls);
}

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

void WebServer::stop() { m_state->stop(); }

}  // namespace display
