#include "Platform/Server/MetricsServer.h"

namespace server {

namespace {

// Figures are never worth caching, and no answer here is a page to show.
HttpResponse withHeaders(HttpResponse response)
{
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

}  // namespace

MetricsServer::MetricsServer(boost::asio::io_context& context, const MetricsEndpoint& endpoint, ServerLimits limits)
    : m_endpoint(endpoint), m_server(context, *this, limits)
{
}

base::Result<std::uint16_t> MetricsServer::start(const std::string& address, std::uint16_t port, const TlsCredentials* tls)
{
    return m_server.listen(address, port, tls);
}

HttpResponse MetricsServer::handleRequest(const HttpRequest& request)
{
    // HEAD is answered as GET; the server leaves out the body.
    if (request.method != "GET" && request.method != "HEAD")
        return withHeaders(HttpResponse::plain(405, "Only GET and HEAD are served\n"));
    if (request.announcesBody)
        return withHeaders(HttpResponse::plain(400, "A request body is not accepted\n"));
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    if (path != MetricsEndpoint::kPath)
        return withHeaders(HttpResponse::plain(404, "Not Found: only /metrics is served here\n"));
    return withHeaders(m_endpoint.answer(request));
}

UpgradeAnswer MetricsServer::checkUpgrade(const HttpRequest&)
{
    UpgradeAnswer answer;
    answer.refusal = withHeaders(HttpResponse::plain(404, "Not Found: only /metrics is served here\n"));
    return answer;
}

}  // namespace server
