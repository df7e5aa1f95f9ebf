// A connection's byte stream as the HTTP and WebSocket sessions see it:
// plain TCP or TLS over TCP behind one type. The network library builds its
// HTTP and WebSocket operations once for each stream type and each handler
// beneath them; over this one type they are built once, and only the few
// byte operations of a Transport are built per stream (PlainTransport.cpp,
// TlsTransport.cpp).
#pragma once

#include "Platform/Server/Transport.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <utility>

namespace boost::asio::ssl {
class context;
}

namespace server {

class SessionStream {
public:
    using executor_type = asio::any_io_executor;

    explicit SessionStream(std::unique_ptr<Transport> transport) : m_transport(std::move(transport)) {}

    executor_type get_executor() noexcept { return m_transport->tcp().get_executor(); }
    // The TCP stream beneath, found as the lowest layer for its timeouts
    // and for closing the socket.
    TcpStream& next_layer() { return m_transport->tcp(); }

    template <typename Token>
    auto async_handshake(Token&& token)
    {
        return asio::async_initiate<Token, void(boost::system::error_code)>(
            [this](DoneHandler handler) { m_transport->asyncHandshake(std::move(handler)); }, token);
    }

    template <typename MutableBuffers, typename Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token)
    {
        return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](TransferHandler handler, const ReadBuffers& run) { m_transport->asyncReadSome(run, std::move(handler)); },
            token, ReadBuffers(buffers));
    }

    template <typename ConstBuffers, typename Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token)
    {
        return asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](TransferHandler handler, const WriteBuffers& run) { m_transport->asyncWriteSome(run, std::move(handler)); },
            token, WriteBuffers(buffers));
    }

    // Found by the WebSocket stream through argument-dependent lookup.
    template <typename Token>
    friend void async_teardown(boost::beast::role_type role, SessionStream& stream, Token&& token)
    {
        asio::async_initiate<Token, void(boost::system::error_code)>(
            [&stream, role](DoneHandler handler) { stream.m_transport->asyncTeardown(role, std::move(handler)); }, token);
    }

private:
    std::unique_ptr<Transport> m_transport;
};

// A stream over a connection just accepted, its handshake still to come:
// plain TCP, or TLS with the server's context.
SessionStream plainSessionStream(asio::ip::tcp::socket socket);
SessionStream tlsSessionStream(asio::ip::tcp::socket socket, asio::ssl::context& context);

}  // namespace server
