// A test's side of a loopback connection to the server (the socket, a
// WebSocket upgrade and a client's frame), and the bounded wait that turns
// the server's run loop until the test sees what it waits for.
#pragma once

#include "Platform/Toolkit/RunLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

// A socket connected to `port` on 127.0.0.1, then made non-blocking; a
// receive buffer set before the connection opens keeps the server's output
// backing up soon. -1 when it does not connect; the caller owns it.
inline int connectToLoopback(std::uint16_t port, std::optional<int> receiveBuffer = std::nullopt)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer)
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &*receiveBuffer, sizeof *receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    ::fcntl(socket, F_SETFL, O_NONBLOCK);
    return socket;
}

inline const std::string kUpgrade = "GET /socket HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// A client's frame of a short payload (under 126 bytes), a text message
// unless told; a zero mask keeps the payload as it is.
inline std::string clientFrame(const std::string& payload, int opcode = 0x1)
{
    std::string frame{static_cast<char>(0x80 | opcode), static_cast<char>(0x80 | payload.size())};
    frame.append(4, '\0');
    return frame + payload;
}

// A plain loopback connection that sends what it is told and tells whether
// the server has closed it.
class IdleClient {
public:
    explicit IdleClient(std::uint16_t port) : m_socket(connectToLoopback(port)), m_connected(m_socket >= 0) {}
    ~IdleClient() { ::close(m_socket); }
    IdleClient(const IdleClient&) = delete;
    IdleClient& operator=(const IdleClient&) = delete;

    bool connected() const { return m_connected; }
    void send(const std::string& text) { m_connected = ::write(m_socket, text.data(), text.size()) == static_cast<ssize_t>(text.size()); }
    // Reads what has come; true once the server has closed the connection.
    bool closedByServer()
    {
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(m_socket, chunk, sizeof chunk);
            if (got > 0) {
                m_answer.append(chunk, static_cast<std::size_t>(got));
                continue;
            }
            return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }
    const std::string& answer() const { return m_answer; }

private:
    int m_socket = -1;
    bool m_connected = false;
    std::string m_answer;
};

// Turns the run loop until `done` holds, for 20 s at most; says whether it
// came to hold.
template <typename Done>
bool runUntil(toolkit::RunLoop& runLoop, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        runLoop.runUntilIdle();
        std::this_thread::yield();
    }
    return done();
}
