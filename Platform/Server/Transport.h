// The byte operations a session's stream is made of, one set per kind of
// connection: read some, write some, the handshake, and the end of a
// WebSocket's connection. Their handlers are erased, so each operation of
// the network library beneath is built once per stream type, whatever
// HTTP or WebSocket operation calls it.
#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <array>
#include <cstddef>
#include <utility>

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

// The operations that go straight to a stream over TCP; the handshake is
// left to the kind of connection.
template <typename Stream>
class StreamTransport : public Transport {
public:
    template <typename... Args>
    explicit StreamTransport(Args&&... args) : m_stream(std::forward<Args>(args)...)
    {
    }

    TcpStream& tcp() final { return boost::beast::get_lowest_layer(m_stream); }

    void asyncReadSome(const ReadBuffers& buffers, TransferHandler handler) final
    {
        m_stream.async_read_some(buffers, onStreamExecutor(std::move(handler)));
    }

    void asyncWriteSome(const WriteBuffers& buffers, TransferHandler handler) final
    {
        m_stream.async_write_some(buffers, onStreamExecutor(std::move(handler)));
    }

    void asyncTeardown(boost::beast::role_type role, DoneHandler handler) final
    {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, m_stream, onStreamExecutor(std::move(handler)));
    }

protected:
    // The executor an erased handler reports cannot be posted to (Asio
    // 1.81), so it is bound to the stream's own: the one every session's
    // handler runs on, the server's one thread.
    template <typename Handler>
    auto onStreamExecutor(Handler&& handler)
    {
        return asio::bind_executor(tcp().get_executor(), std::forward<Handler>(handler));
    }

    Stream m_stream;
};

}  // namespace server
