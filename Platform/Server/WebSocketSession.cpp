#include "Platform/Server/WebSocketSession.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include <iterator>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// How much of a WebSocket message is read at a time.
constexpr std::size_t kReadPiece = 16 * 1024;
constexpr std::chrono::seconds kCloseAnswerTime{2};

}  // namespace

WebSocketSession::WebSocketSession(std::shared_ptr<ServerState> server, SessionStream&& stream, ConnectionId id)
    : m_server(std::move(server)), m_socket(std::move(stream)), m_id(id), m_place(*m_server, PlaceKind::Open),
      m_deadline(m_server->m_context)
{
}

WebSocketSession::~WebSocketSession() { m_server->stopWaiting(m_ticket); }

void WebSocketSession::start(http::request<http::string_body> request, const UpgradeAnswer& answer)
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
    m_deadline.async_wait([weak = weak_from_this()](beast::error_code error) {
        if (auto self = weak.lock(); self && !error && !self->m_open)
            self->giveWay();
    });
    m_socket.async_accept(request, [self = shared_from_this(), refusedSecret = answer.refusedSecret](beast::error_code error) {
        if (error || self->m_server->m_stopped)
            return;
        if (refusedSecret)
            self->closeWith(*refusedSecret, kSecretRefusedCloseCode);
        else if (!self->m_gate)
            self->admit();
        self->read();
    });
}

void WebSocketSession::send(std::shared_ptr<const std::string> text)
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

void WebSocketSession::close(const std::string& reason) { closeWith(reason, kPolicyCloseCode); }

void WebSocketSession::closeWith(const std::string& reason, std::uint16_t code)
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
    m_socket.async_close(closeReason, [self = shared_from_this()](beast::error_code) {});
}

// The run loop does not turn again after this, so the close frame goes
// out only if it can be written at once: the socket library writes
// right away when nothing else is being written, and the connection's
// sending side is shut behind it.
void WebSocketSession::goAway()
{
    closeWith("the program is ending", static_cast<std::uint16_t>(websocket::close_code::going_away));
    beast::error_code ignored;
    beast::get_lowest_layer(m_socket).socket().shutdown(tcp::socket::shutdown_send, ignored);
}

void WebSocketSession::giveWay()
{
    m_place.become(PlaceKind::None);
    beast::error_code ignored;
    beast::get_lowest_layer(m_socket).socket().close(ignored);
}

void WebSocketSession::waitForClient()
{
    m_server->stopWaiting(m_ticket);
    m_ticket = m_server->startWaiting(shared_from_this());
}

// The socket is the screen's from now on: it keeps its place whatever
// else comes, unless every such place is taken.
void WebSocketSession::admit()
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
    server.m_sockets[m_id] = shared_from_this();
    server.m_handler.onOpen(m_id);
}

// A message before the socket opened: the gate's exchange goes on, lets
// it in or refuses it.
void WebSocketSession::passGate(const std::string& text)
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

void WebSocketSession::read()
{
    m_socket.async_read_some(m_input, kReadPiece,
                             [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
}

void WebSocketSession::onRead(beast::error_code error)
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

void WebSocketSession::writeNext()
{
    m_socket.text(true);
    m_socket.async_write(asio::buffer(*m_queue.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error || self->m_closing)
            return;
        self->m_pendingBytes -= self->m_queue.front()->size();
        self->m_queue.pop_front();
        if (!self->m_queue.empty())
            self->writeNext();
    });
}

}  // namespace server
