#include "Platform/Server/HttpSession.h"

#include "Platform/Server/WebSocketSession.h"

#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <string>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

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
    record.kind = beast::websocket::is_upgrade(request) ? RequestKind::WebSocketUpgrade : RequestKind::Page;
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

SessionStream streamOf(const ServerState& server, tcp::socket socket)
{
    if (server.m_tls)
        return tlsSessionStream(std::move(socket), *server.m_tls);
    return plainSessionStream(std::move(socket));
}

}  // namespace

void startSession(const std::shared_ptr<ServerState>& server, tcp::socket socket)
{
    std::make_shared<HttpSession>(server, streamOf(*server, std::move(socket)))->start();
}

HttpSession::HttpSession(std::shared_ptr<ServerState> server, SessionStream&& stream)
    : m_server(std::move(server)), m_stream(std::move(stream)), m_place(*m_server, PlaceKind::Open)
{
}

HttpSession::~HttpSession() { m_server->stopWaiting(m_ticket); }

void HttpSession::start()
{
    // The handshake counts as waiting for a request: it has the same time
    // limit and gives way to newcomers alike. Anything but a TLS client (a
    // plain HTTP request among them) fails TLS's and gets no answer.
    beast::get_lowest_layer(m_stream).expires_after(m_server->m_limits.requestTimeout);
    m_ticket = m_server->startWaiting(shared_from_this());
    m_stream.async_handshake([self = shared_from_this()](beast::error_code error) {
        self->m_server->stopWaiting(self->m_ticket);
        if (error || self->m_server->m_stopped)
            self->shutDown();
        else
            self->readRequest();
    });
}

void HttpSession::giveWay()
{
    m_place.become(PlaceKind::None);
    beast::error_code ignored;
    beast::get_lowest_layer(m_stream).socket().close(ignored);
}

void HttpSession::readRequest()
{
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(m_server->m_limits.requestHeaderBytes));
    // Only GET and HEAD are served, so a request body has no use.
    m_parser->body_limit(0);
    beast::get_lowest_layer(m_stream).expires_after(m_server->m_limits.requestTimeout);
    m_ticket = m_server->startWaiting(shared_from_this());
    http::async_read(m_stream, m_buffer, *m_parser,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRequest(error); });
}

void HttpSession::onRequest(beast::error_code error)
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
    Request request = m_parser->release();
    HttpRequest record = toRecord(request);
    if (record.kind == RequestKind::WebSocketUpgrade) {
        UpgradeAnswer answer = server.m_handler.checkUpgrade(record);
        if (answer.refusal) {
            reply(*answer.refusal, request.version(), false, false);
            return;
        }
        // The socket takes over this connection and its place.
        m_place.become(PlaceKind::None);
        auto socket = std::make_shared<WebSocketSession>(m_server, std::move(m_stream), server.m_nextId++);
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

void HttpSession::reply(const HttpResponse& response, unsigned version, bool keepAlive, bool headOnly)
{
    m_response = std::make_unique<Response>(toBeast(response, version, keepAlive, headOnly));
    http::async_write(m_stream, *m_response, [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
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
void HttpSession::shutDown()
{
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(m_stream).socket();
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
}

}  // namespace server
