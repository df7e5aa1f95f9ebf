// The sessions' stream over TLS over TCP.
#include "Platform/Server/SessionStream.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace server {

namespace {

class TlsTransport final : public Transport {
public:
    TlsTransport(asio::ip::tcp::socket socket, asio::ssl::context& context) : m_stream(std::move(socket), context) {}

    TcpStream& tcp() override { return m_stream.next_layer(); }

    void asyncHandshake(DoneHandler handler) override
    {
        m_stream.async_handshake(asio::ssl::stream_base::server, onStreamExecutor(tcp(), std::move(handler)));
    }

    void asyncReadSome(const ReadBuffers& buffers, TransferHandler handler) override
    {
        m_stream.async_read_some(buffers, onStreamExecutor(tcp(), std::move(handler)));
    }

    void asyncWriteSome(const WriteBuffers& buffers, TransferHandler handler) override
    {
        m_stream.async_write_some(buffers, onStreamExecutor(tcp(), std::move(handler)));
    }

    // The close alert, then the TCP connection's own ending.
    void asyncTeardown(boost::beast::role_type role, DoneHandler handler) override
    {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, m_stream, onStreamExecutor(tcp(), std::move(handler)));
    }

private:
    boost::beast::ssl_stream<TcpStream> m_stream;
};

}  // namespace

SessionStream tlsSessionStream(asio::ip::tcp::socket socket, asio::ssl::context& context)
{
    return SessionStream(std::make_unique<TlsTransport>(std::move(socket), context));
}

}  // namespace server
