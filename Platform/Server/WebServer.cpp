// The web server's listener: accepting, the caps on connections and the
// places they take, and the open sockets the program writes to. The
// sessions themselves are in HttpSession.cpp and WebSocketSession.cpp.

#include "Platform/Server/ServerState.h"

#include "Platform/Server/TlsContext.h"

#include <boost/asio/ssl/context.hpp>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {

namespace {

// How long accepting pauses when the process has no descriptor left.
constexpr std::chrono::milliseconds kNoDescriptorPause{100};
// Descriptors below 1024 the program keeps for itself: standard streams,
// the event loop's own, the listening socket, the reserve, its /proc
// directory and the files it reads now and then.
constexpr std::size_t kOwnDescriptors = 24;
constexpr std::size_t kLowDescriptors = 1024;

std::size_t descriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kLowDescriptors;
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace

ServerLimits connectionBudget(ServerLimits limits, std::size_t descriptorLimit)
{
    const std::size_t low = std::min(descriptorLimit, kLowDescriptors);
    const std::size_t spare = low > kOwnDescriptors ? low - kOwnDescriptors : 0;
    const std::size_t wanted = std::max<std::size_t>(limits.screenSockets + limits.httpConnections, 4);
    const std::size_t places = std::clamp<std::size_t>(spare / 2, 4, wanted);
    // Both kinds keep their share of the places, and at least two each.
    limits.httpConnections = std::max<std::size_t>(limits.httpConnections * places / wanted, 2);
    limits.screenSockets = std::max<std::size_t>(places - std::min(places, limits.httpConnections), 2);
    return limits;
}

ServerState::ServerState(asio::io_context& context, WebHandler& handler, ServerLimits limits)
    : m_context(context), m_handler(handler), m_limits(connectionBudget(limits, descriptorLimit())),
      m_acceptor(context), m_pause(context), m_roomTimer(context)
{
}

ServerState::~ServerState() { releaseReserve(); }

base::Result<std::uint16_t> ServerState::listen(const std::string& address, std::uint16_t port, const TlsCredentials* tls)
{
    boost::system::error_code error;
    auto ip = asio::ip::make_address(address, error);
    if (error)
        return base::Error{0, "not an IP address: " + address};
    tcp::endpoint endpoint(ip, port);
    m_acceptor.open(endpoint.protocol(), error);
    if (!error)
        m_acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        m_acceptor.bind(endpoint, error);
    if (!error)
        m_acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
        return base::Error{error.value(), "cannot listen on " + address + ":" + std::to_string(port) + ": " + error.message()};
    }
    return startAccepting(tls);
}

base::Result<std::uint16_t> ServerState::adopt(int listeningSocket, const TlsCredentials* tls)
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(listeningSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return base::Error{errno, "the socket handed over cannot be read: " + std::string(std::strerror(errno))};
    boost::system::error_code error;
    m_acceptor.assign(local.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), listeningSocket, error);
    if (error)
        return base::Error{error.value(), "cannot accept on the socket handed over: " + error.message()};
    return startAccepting(tls);
}

base::Result<std::uint16_t> ServerState::startAccepting(const TlsCredentials* tls)
{
    boost::system::error_code error;
    if (tls) {
        auto made = makeServerContext(*tls);
        if (!made) {
            m_acceptor.close(error);
            return made.error();
        }
        m_tls = std::move(*made);
    }
    m_acceptor.non_blocking(true, error);
    auto local = m_acceptor.local_endpoint(error);
    if (error) {
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
        return base::Error{error.value(), "cannot accept: " + error.message()};
    }
    m_reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    accept();
    return local.port();
}

void ServerState::accept()
{
    if (m_stopped || m_accepting)
        return;
    m_accepting = true;
    if (!full()) {
        m_acceptor.async_accept(m_context, [self = shared_from_this()](boost::system::error_code error, tcp::socket socket) {
            self->m_accepting = false;
            if (self->m_stopped || error == asio::error::operation_aborted)
                return;
            if (!error) {
                self->onAccepted(std::move(socket));
            } else if (error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
                       error == asio::error::no_memory || error.value() == ENFILE) {
                self->outOfDescriptors();
                return;
            }
            self->accept();
        });
        return;
    }
    // Every place is taken: room is made only once a newcomer is there.
    m_acceptor.async_wait(tcp::acceptor::wait_read, [self = shared_from_this()](boost::system::error_code error) {
        self->m_accepting = false;
        if (self->m_stopped || error)
            return;
        if (self->makeRoom())
            self->accept();
        else
            self->waitForRoom();
    });
}

void ServerState::onAccepted(tcp::socket socket) { startSession(shared_from_this(), std::move(socket)); }

// A newcomer needs one of the places open to anyone; the connection that has
// waited longest for its client gives way, once it has had its time. The
// screen's sockets, which proved the secret, keep their places whatever comes.
bool ServerState::makeRoom()
{
    const auto now = std::chrono::steady_clock::now();
    while (m_openSessions >= m_limits.httpConnections) {
        if (m_waiting.empty() || now - m_waiting.begin()->second.since < m_limits.giveWayAfter)
            return false;
        auto oldest = m_waiting.begin()->second.session.lock();
        m_waiting.erase(m_waiting.begin());
        if (oldest)
            oldest->giveWay();
    }
    return true;
}

// Newcomers wait in the listening socket's queue until a place is given
// back or the longest waiting connection has had its time.
void ServerState::waitForRoom()
{
    m_wantsRoom = true;
    if (m_waiting.empty())
        return;
    m_roomTimer.expires_at(m_waiting.begin()->second.since + m_limits.giveWayAfter);
    m_roomTimer.async_wait([self = shared_from_this()](boost::system::error_code error) {
        if (error || !self->m_wantsRoom)
            return;
        self->m_wantsRoom = false;
        self->accept();
    });
}

void ServerState::placeFreed()
{
    if (!m_wantsRoom || m_stopped)
        return;
    m_wantsRoom = false;
    m_roomTimer.cancel();
    // Not from inside the session giving its place back.
    asio::post(m_context, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->accept();
    });
}

std::uint64_t ServerState::startWaiting(const std::shared_ptr<WaitingConnection>& session)
{
    const std::uint64_t ticket = m_nextTicket++;
    m_waiting.emplace(ticket, Waiting{session, std::chrono::steady_clock::now()});
    return ticket;
}

// Every descriptor is taken (by something other than these connections,
// which are capped well below the limit). The reserve makes room to accept
// and close one waiting connection, and accepting pauses a moment rather
// than failing again at once for as long as the queue is full.
void ServerState::outOfDescriptors()
{
    releaseReserve();
    boost::system::error_code error;
    tcp::socket dropped(m_context);
    m_acceptor.accept(dropped, error);
    dropped.close(error);
    m_reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_pause.expires_after(kNoDescriptorPause);
    m_pause.async_wait([self = shared_from_this()](boost::system::error_code error) {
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
    if (m_stopped)
        return;
    m_stopped = true;
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_pause.cancel();
    m_roomTimer.cancel();
    for (auto& [id, socket] : m_sockets) {
        if (auto live = socket.lock())
            live->goAway();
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

base::Result<std::uint16_t> WebServer::adopt(int listeningSocket, const TlsCredentials* tls)
{
    return m_state->adopt(listeningSocket, tls);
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

}  // namespace server
