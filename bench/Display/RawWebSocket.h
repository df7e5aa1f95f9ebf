#pragma once
// A bare WebSocket client over a blocking POSIX socket, enough for the
// display benchmarks: connect, prove the token, send masked text frames,
// read whole server frames. It keeps the network library out of the
// benchmark.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace display::bench {

class RawWebSocket {
public:
    ~RawWebSocket();

    // Connects to 127.0.0.1:port and upgrades at /socket; false on failure.
    bool open(std::uint16_t port);
    // The screen's handshake with `token`, calling `turn` to let the server
    // answer; false when it does not welcome the socket.
    bool prove(const std::string& token, const std::function<void()>& turn);
    bool sendText(const std::string& text);
    // Reads one complete message if one is ready, without waiting.
    std::optional<std::string> tryRead();

private:
    bool fill();
    std::optional<std::string> takeFrame();

    int m_socket = -1;
    std::string m_buffer;
    std::string m_message;  // fragments so far
    bool m_upgraded = false;
};

}  // namespace display::bench
