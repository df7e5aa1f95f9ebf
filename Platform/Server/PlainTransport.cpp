// The sessions' stream over plain TCP.
#include "Platform/Server/SessionStream.h"

#include <boost/asio/append.hpp>
#include <boost/asio/post.hpp>

namespace server {

namespace {

class PlainTransport final : public StreamTransport<TcpStream> {
public:
    using StreamTransport::StreamTransport;

    void asyncHandshake(DoneHandler handler) override
    {
        asio::post(m_stream.get_executor(), asio::append(std::move(handler), boost::system::error_code{}));
    }
};

}  // namespace

SessionStream plainSessionStream(asio::ip::tcp::socket socket)
{
    return SessionStream(std::make_unique<PlainTransport>(std::move(socket)));
}

}  // namespace server
