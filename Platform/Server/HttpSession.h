// An HTTP connection of the web server: its requests read and answered one
// after another, until it ends or becomes a WebSocket.
#pragma once

#include "Platform/Server/ServerState.h"
#include "Platform/Server/SessionStream.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace server {

class HttpSession final : public WaitingConnection, public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(std::shared_ptr<ServerState> server, SessionStream&& stream);
    ~HttpSession() override;
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start();
    // Closes the connection to make room for another; the pending read ends.
    void giveWay() override;

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    void readRequest();
    void onRequest(boost::system::error_code error);
    void reply(const HttpResponse& response, unsigned version, bool keepAlive, bool headOnly);
    void shutDown();

    std::shared_ptr<ServerState> m_server;
    SessionStream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::unique_ptr<Response> m_response;
    Place m_place;
    std::uint64_t m_ticket = 0;  // in the server's waiting list while nonzero there
};

}  // namespace server
