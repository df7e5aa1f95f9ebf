#include "Platform/Server/ServiceSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace server {

namespace {

// The first descriptor a service manager hands over.
constexpr int kFirstHandedDescriptor = 3;

std::optional<long> number(const char* text)
{
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0)
        return std::nullopt;
    return value;
}

struct IpAddress {
    int family = AF_UNSPEC;
    unsigned char bytes[sizeof(in6_addr)] = {};
};

std::optional<IpAddress> parseAddress(const std::string& text)
{
    IpAddress address;
    if (::inet_pton(AF_INET, text.c_str(), address.bytes) == 1)
        address.family = AF_INET;
    else if (::inet_pton(AF_INET6, text.c_str(), address.bytes) == 1)
        address.family = AF_INET6;
    else
        return std::nullopt;
    return address;
}

}  // namespace

base::Result<std::optional<int>> handedDescriptor(const char* listenPid, const char* listenFds, const char* listenFdNames,
                                                  pid_t self)
{
    // Sockets handed to another process (a parent that started this one
    // with its environment) are not this one's.
    const auto pid = number(listenPid);
    if (!pid || *pid != self)
        return std::optional<int>();
    const auto count = number(listenFds);
    if (!count || *count == 0)
        return base::Error{EINVAL, "the service manager handed over no socket (LISTEN_FDS is not a count of sockets)"};
    if (*count == 1)
        return std::optional<int>(kFirstHandedDescriptor);
    std::string_view names = listenFdNames ? listenFdNames : "";
    for (long index = 0; index < *count && !names.empty(); ++index) {
        const auto colon = names.find(':');
        if (names.substr(0, colon) == kServiceSocketName)
            return std::optional<int>(kFirstHandedDescriptor + static_cast<int>(index));
        names = colon == std::string_view::npos ? std::string_view() : names.substr(colon + 1);
    }
    return base::Error{EINVAL, "the service manager handed over " + std::to_string(*count) +
                                   " sockets and none is named \"" + kServiceSocketName + "\" (FileDescriptorName=)"};
}

base::Result<ServiceSocket> listeningSocket(int descriptor)
{
    const std::string which = "the socket the service manager handed over (descriptor " + std::to_string(descriptor) + ")";
    int type = 0;
    int listening = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) != 0)
        return base::Error{errno, which + " is not a socket: " + std::strerror(errno)};
    length = sizeof listening;
    if (type != SOCK_STREAM || ::getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening)
        return base::Error{EINVAL, which + " is not a listening stream socket (ListenStream=)"};
    sockaddr_storage local{};
    length = sizeof local;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return base::Error{errno, which + " has no address: " + std::strerror(errno)};
    char text[INET6_ADDRSTRLEN] = {};
    ServiceSocket socket;
    socket.descriptor = descriptor;
    if (local.ss_family == AF_INET) {
        const auto& inet = reinterpret_cast<const sockaddr_in&>(local);
        ::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof text);
        socket.port = ntohs(inet.sin_port);
    } else if (local.ss_family == AF_INET6) {
        const auto& inet6 = reinterpret_cast<const sockaddr_in6&>(local);
        ::inet_ntop(AF_INET6, &inet6.sin6_addr, text, sizeof text);
        socket.port = ntohs(inet6.sin6_port);
    } else {
        return base::Error{EINVAL, which + " is not an IP socket"};
    }
    socket.address = text;
    // Not for the programs this one starts (a browser opener).
    ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    return socket;
}

base::Result<std::optional<ServiceSocket>> serviceSocket()
{
    auto descriptor = handedDescriptor(std::getenv("LISTEN_PID"), std::getenv("LISTEN_FDS"), std::getenv("LISTEN_FDNAMES"), ::getpid());
    if (!descriptor)
        return descriptor.error();
    if (!*descriptor)
        return std::optional<ServiceSocket>();
    auto socket = listeningSocket(**descriptor);
    if (!socket)
        return socket.error();
    return std::optional<ServiceSocket>(std::move(*socket));
}

bool sameAddress(const std::string& one, const std::string& other)
{
    const auto first = parseAddress(one);
    const auto second = parseAddress(other);
    return first && second && first->family == second->family && std::memcmp(first->bytes, second->bytes, sizeof first->bytes) == 0;
}

}  // namespace server
