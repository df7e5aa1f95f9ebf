// The sessions' stream over TLS over TCP. Its WebSocket teardown sends the
// close alert before the TCP connection ends.
#include "Platform/Server/SessionStream.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace server {

namespace {

class TlsTransport final : public StreamTransport<boost::beast::ssl_stream<TcpStream>> {
public:
    using StreamTransport::StreamTransport;

    void asyncHandshake(DoneHandler handler) override
    {
        m_stream.async_handshake(asio::ssl::stream_base::server, onStreamExecutor(std::move(handler)));
    }
};

}  // namespace

SessionStream tlsSessionStream(asio::ip::tcp::socket socket, asio::ssl::context& context)
{
    return SessionStream(std::make_unique<TlsTransport>(std::move(socket), context));
}

}  // namespace server
