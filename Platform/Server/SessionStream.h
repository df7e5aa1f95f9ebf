// A connection's byte stream as the HTTP and WebSocket sessions see it:
// plain TCP or TLS over TCP behind one type. The network library builds its
// HTTP and WebSocket operations once for each stream type and each handler
// beneath them; over this one type they are built once, and only the few
// byte operations below are built per stream (PlainTransport.cpp,
// TlsTransport.cpp).
#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

namespace boost::asio::ssl {
class context;
}

namespace server {

namespace asio = boost::asio;
using TcpStream = boost::beast::tcp_stream;

// The first buffers of a sequence, as many as the socket itself takes in
// one call (Asio's own limit): a read or write given more moves only part of
// them, which a read_some or write_some may always do.
template <typename Buffer>
class BufferRun {
public:
    static constexpr std::size_t kMaxBuffers = 64;

    template <typename Sequence>
    explicit BufferRun(const Sequence& buffers)
    {
        const auto end = asio::buffer_sequence_end(buffers);
        for (auto at = asio::buffer_sequence_begin(buffers); at != end && m_count < kMaxBuffers; ++at)
            m_buffers[m_count++] = Buffer(*at);
    }

    const Buffer* begin() const { return m_buffers.data(); }
    const Buffer* end() const { return m_buffers.data() + m_count; }

private:
    std::array<Buffer, kMaxBuffers> m_buffers{};
    std::size_t m_count = 0;
};

using ReadBuffers = BufferRun<asio::mutable_buffer>;
using WriteBuffers = BufferRun<asio::const_buffer>;
using TransferHandler = asio::any_completion_handler<void(boost::system::error_code, std::size_t)>;
using DoneHandler = asio::any_completion_handler<void(boost::system::error_code)>;

// An erased handler as the stream's operations take it. The executor it
// reports cannot be posted to (Asio 1.81), so it is bound to the stream's
// own: the one every session's handler runs on, the server's one thread.
template <typename Handler>
auto onStreamExecutor(TcpStream& stream, Handler&& handler)
{
    return asio::bind_executor(stream.get_executor(), std::forward<Handler>(handler));
}

// What a stream over TCP does for the sessions, plain or with TLS.
class Transport {
public:
    virtual ~Transport() = default;
    // The TCP stream at the bottom: its timeouts, its socket.
    virtual TcpStream& tcp() = 0;
    // The server's side of the handshake; over plain TCP there is none and
    // it ends at once.
    virtual void asyncHandshake(DoneHandler handler) = 0;
    virtual void asyncReadSome(const ReadBuffers& buffers, TransferHandler handler) = 0;
    virtual void asyncWriteSome(const WriteBuffers& buffers, TransferHandler handler) = 0;
    // How a WebSocket's connection ends after its closing handshake.
    virtual void asyncTeardown(boost::beast::role_type role, DoneHandler handler) = 0;
};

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
