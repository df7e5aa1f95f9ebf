#include "RawWebSocket.h"

#include "Platform/Server/ScreenHandshake.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace display::bench {

RawWebSocket::~RawWebSocket()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool RawWebSocket::open(std::uint16_t port)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return false;
    int one = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string host = "127.0.0.1:" + std::to_string(port);
    std::string request = "GET /socket HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                          "\r\nSec-WebSocket-Protocol: velmark"
                          "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    if (::send(m_socket, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
        return false;
    ::fcntl(m_socket, F_SETFL, O_NONBLOCK);
    return true;
}

bool RawWebSocket::prove(const std::string& token, const std::function<void()>& turn)
{
    // Frames may follow the upgrade's answer only.
    for (int turns = 0; !m_upgraded && turns < 100000; ++turns) {
        turn();
        tryRead();
    }
    const std::string clientNonce(32, 'a');
    if (!m_upgraded || !sendText(R"({"type":"hello","nonce":")" + clientNonce + "\"}"))
        return false;
    std::optional<std::string> welcome;
    for (int turns = 0; !welcome && turns < 100000; ++turns) {
        turn();
        welcome = tryRead();
    }
    const std::string key = R"("nonce":")";
    const auto at = welcome ? welcome->find(key) : std::string::npos;
    if (at == std::string::npos)
        return false;
    const std::string serverNonce = welcome->substr(at + key.size(), 32);
    const std::string proof = server::clientProof(server::AccessToken::fromText(token), serverNonce, clientNonce);
    return sendText(R"({"type":"proof","proof":")" + proof + "\"}");
}

bool RawWebSocket::sendText(const std::string& text)
{
    std::string frame;
    // 0x81 is the final-frame bit plus the text opcode, so each text travels as a single frame.
    frame += static_cast<char>(0x81);
    // Client frames must be masked; a zero mask keeps the payload as is.
    if (text.size() < 126) {
        frame += static_cast<char>(0x80 | text.size());
    } else {
        // A 200-byte text gives FE 00 C8. Two length bytes are all this form has, so texts must
        // stay below 65,536 bytes.
        frame += static_cast<char>(0x80 | 126);
        frame += static_cast<char>((text.size() >> 8) & 0xff);
        frame += static_cast<char>(text.size() & 0xff);
    }
    frame.append(4, '\0');
    frame += text;
    std::size_t sent = 0;
    while (sent < frame.size()) {
        ssize_t n = ::send(m_socket, frame.data() + sent, frame.size() - sent, 0);
        // EAGAIN means the send buffer is full; the loop tries again at once, without sleeping.
        if (n < 0 && errno != EAGAIN)
            return false;
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool RawWebSocket::fill()
{
    char chunk[65536];
    ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
    // Nothing waiting, a closed connection and an error all end up as false.
    if (n <= 0)
        return false;
    m_buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> RawWebSocket::tryRead()
{
    while (fill()) {
    }
    // Skip the upgrade response first.
    if (m_buffer.starts_with("HTTP/1.1")) {
        auto end = m_buffer.find("\r\n\r\n");
        if (end == std::string::npos)
            return std::nullopt;
        m_buffer.erase(0, end + 4);
        m_upgraded = true;
    }
    for (;;) {
        if (m_buffer.size() < 2)
            return std::nullopt;
        bool final = (static_cast<unsigned char>(m_buffer[0]) & 0x80) != 0;
        auto payload = takeFrame();
        if (!payload)
            return std::nullopt;
        m_message += *payload;
        if (final)
            return std::exchange(m_message, {});
    }
}

// Needs at least two buffered bytes. An incomplete frame leaves m_buffer as it was, so a later
// call can start over. Server frames are unmasked, so no mask key is skipped.
std::optional<std::string> RawWebSocket::takeFrame()
{
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended.
    auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(m_buffer[i])); };
    std::uint64_t length = byte(1) & 0x7f;
    std::size_t header = 2;
    if (length == 126) {
        if (m_buffer.size() < 4)
            return std::nullopt;
        // Bytes 01 2C give 300, so the whole frame takes 304 bytes.
        length = (byte(2) << 8) | byte(3);
        header = 4;
    } else if (length == 127) {
        if (m_buffer.size() < 10)
            return std::nullopt;
        length = 0;
        for (std::size_t i = 2; i < 10; ++i)
            length = (length << 8) | byte(i);
        header = 10;
    }
    if (m_buffer.size() < header + length)
        return std::nullopt;
    std::string payload = m_buffer.substr(header, length);
    m_buffer.erase(0, header + length);
    return payload;
}

}  // namespace display::bench
