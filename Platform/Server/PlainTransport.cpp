// The sessions' stream over plain TCP.
#include "Platform/Server/SessionStream.h"

#include <boost/asio/append.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket/teardown.hpp>

namespace server {

namespace {

class PlainTransport final : public Transport {
public:
    explicit PlainTransport(asio::ip::tcp::socket socket) : m_stream(std::move(socket)) {}

    TcpStream& tcp() override { return m_stream; }

    void asyncHandshake(DoneHandler handler) override
    {
        asio::post(m_stream.get_executor(), asio::append(std::move(handler), boost::system::error_code{}));
    }

    void asyncReadSome(const ReadBuffers& buffers, TransferHandler handler) override
    {
        m_stream.async_read_some(buffers, onStreamExecutor(tcp(), std::move(handler)));
    }

    void asyncWriteSome(const WriteBuffers& buffers, TransferHandler handler) override
    {
        m_stream.async_write_some(buffers, onStreamExecutor(tcp(), std::move(handler)));
    }

    void asyncTeardown(boost::beast::role_type role, DoneHandler handler) override
    {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, m_stream, onStreamExecutor(tcp(), std::move(handler)));
    }

private:
    TcpStream m_stream;
};

}  // namespace

SessionStream plainSessionStream(asio::ip::tcp::socket socket)
{
    return SessionStream(std::make_unique<PlainTransport>(std::move(socket)));
}

}  // namespace server
