#pragma once
// The listening socket a service manager hands over (systemd's socket
// activation: LISTEN_PID names this process, LISTEN_FDS counts the sockets
// from descriptor 3 on, LISTEN_FDNAMES names them). The manager keeps it
// open across the program's restarts and crashes, so no other program can
// take the port while this one is down.

#include "Platform/Base/Result.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace server {

struct ServiceSocket {
    int descriptor = -1;
    std::string address;  // as the listen option writes it: "127.0.0.1", "::"
    std::uint16_t port = 0;
};

// The name velmark.socket gives the screen's socket (FileDescriptorName=).
inline constexpr const char* kServiceSocketName = "screen";

// The descriptor the variables hand to process `self`: the one named
// "screen", or the only one when there is one; nothing when they hand
// nothing to this process. An error for a hand-over that names no such
// descriptor.
base::Result<std::optional<int>> handedDescriptor(const char* listenPid, const char* listenFds, const char* listenFdNames,
                                                  pid_t self);

// The descriptor as a listening TCP socket, with its address; an error when
// it is anything else.
base::Result<ServiceSocket> listeningSocket(int descriptor);

// The socket this process was handed, from its environment; nothing when
// it was started without one.
base::Result<std::optional<ServiceSocket>> serviceSocket();

// Whether two IP addresses in text are the same address ("::0" is "::").
bool sameAddress(const std::string& one, const std::string& other);

}  // namespace server
