/*
 * Sends datagrams to one fixed peer over a connected UDP socket. The constructor checks the mode,
 * then opens and connects the socket, leaving a message in m_errorText when either step fails.
 * Each transmit checks the mode, waits with select until the socket can take data, sends, and adds
 * to the running totals. The destructor closes the socket.
 */
#include "SysLib/util/UdpStack.h"

#include "SysLib/util/VAssert.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <netdb.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kUnit = "SysLib/xCode/../util/UdpStack";

}  // namespace

UdpStack::UdpStack(const StringData& host, int port, int requestedMode)
{
    if (requestedMode == UDP_MODE_CLOSED)
        return;
    if (requestedMode < UDP_MODE_CLOSED || requestedMode > UDP_MODE_SENDRECV) {
        m_errorText = StringData("unknown UDP mode ") + requestedMode;
        return;
    }
    // The requested mode is taken over only once a socket is connected, so a failed connection
    // does not enable sending.
    if (connectTo(host, port))
        mode = requestedMode;
}

UdpStack::~UdpStack()
{
    if (socketFd >= 0)
        ::close(socketFd);
}

bool UdpStack::connectTo(const StringData& host, int port)
{
    if (port < 1 || port > 65535) {
        m_errorText = StringData("bad UDP port ") + port;
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    // Numeric addresses only: a name lookup could block the logger indefinitely.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    const int lookup = getaddrinfo(host.getData(), std::to_string(port).c_str(), &hints, &addresses);
    if (lookup != 0) {
        m_errorText = StringData("bad address ") + host + ": " + StringData(gai_strerror(lookup));
        return false;
    }
    int lastError = 0;
    for (const addrinfo* address = addresses; address; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // For UDP this only fixes the peer address and sends nothing, so success does not show
        // that anyone is listening.
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
            socketFd = fd;
            break;
        }
        // Saved before close, which may overwrite errno.
        lastError = errno;
        ::close(fd);
    }
    freeaddrinfo(addresses);
    if (socketFd < 0) {
        m_errorText = StringData("cannot connect to ") + host + ":" + port + ": " + StringData(std::strerror(lastError));
        return false;
    }
    return true;
}

bool UdpStack::isWriteReady(int timeoutMs) const
{
    // select cannot watch descriptors beyond FD_SETSIZE; FD_SET on one
    // would write past the set.
    if (socketFd < 0 || socketFd >= FD_SETSIZE)
        return false;
    fd_set writeSet;
    FD_ZERO(&writeSet);
    FD_SET(socketFd, &writeSet);
    timeval wait{};
    // 1500 ms becomes 1 second and 500000 microseconds. A negative timeout passes null to select
    // instead, which waits without limit.
    wait.tv_sec = timeoutMs / 1000;
    wait.tv_usec = (timeoutMs % 1000) * 1000;
    const int ready = ::select(socketFd + 1, nullptr, &writeSet, nullptr, timeoutMs < 0 ? nullptr : &wait);
    // A timeout and a select error, such as an interrupting signal, both count as not ready.
    return ready > 0 && FD_ISSET(socketFd, &writeSet);
}

// Returns the bytes sent, 0 when the mode forbids sending or the socket was not ready in time, and
// -1 when send fails. Only successful sends change the totals.
int UdpStack::transmit(const void* buffer, int length, long timeoutMs)
{
    if (mode == UDP_MODE_CLOSED || mode == UDP_MODE_RECVONLY)
        return 0;
    V_ASSERT_AT(buffer, kUnit, 348, "transmit");
    V_ASSERT_AT(length > 0, kUnit, 349, "transmit");
    // Clamped because long may be wider than int; every negative timeout becomes -1.
    const int waitMs = timeoutMs > INT_MAX ? INT_MAX : timeoutMs < 0 ? -1 : static_cast<int>(timeoutMs);
    if (!isWriteReady(waitMs))
        return 0;
    const ssize_t sent = ::send(socketFd, buffer, static_cast<std::size_t>(length), 0);
    if (sent < 0)
        return -1;
    // The running total wraps instead of overflowing (undefined for int).
    bytesSent = static_cast<int>(static_cast<unsigned>(bytesSent) + static_cast<unsigned>(sent));
    packetsSent = static_cast<int>(static_cast<unsigned>(packetsSent) + 1u);
    return static_cast<int>(sent);
}
