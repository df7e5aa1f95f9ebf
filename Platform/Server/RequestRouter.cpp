#include "Platform/Server/RequestRouter.h"

#include "Platform/Server/ContentType.h"
#include "Platform/Server/ScreenHandshake.h"

#include <fstream>
#include <iterator>

namespace server {

namespace {

// The client's own pages: scripts, styles and frames from this server only.
// The web view may show remote pages, so frames may also come from the web.
constexpr const char* kClientPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; "
    "connect-src 'self'; frame-src 'self' http: https:; frame-ancestors 'none'; base-uri 'none'; "
    "form-action 'none'";
// The program's own local web pages, shown inside the client's frame; they
// are hand-written documents that may carry inline styles, never inline scripts.
constexpr const char* kResourcePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "frame-ancestors 'self'; base-uri 'none'; form-action 'none'";

std::string_view pathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::optional<std::string> readFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// What no request of a browser to this server carries: a second Host (which
// the access rules might read differently from a proxy in front), or a body.
std::optional<HttpResponse> malformed(const HttpRequest& request)
{
    if (request.hostHeaders != 1)
        return HttpResponse::plain(400, "Exactly one Host header is needed\n");
    if (request.announcesBody)
        return HttpResponse::plain(400, "A request body is not accepted\n");
    return std::nullopt;
}

}  // namespace

RequestRouter::RequestRouter(const AccessGuard& guard, const ResourceResolver& files, const MetricsEndpoint* metrics)
    : m_guard(guard), m_files(files), m_metrics(metrics)
{
}

HttpResponse RequestRouter::handle(const HttpRequest& request) const
{
    std::string_view path = pathOf(request.target);
    if (auto refusal = malformed(request))
        return withSecurityHeaders(std::move(*refusal), path);
    // HEAD is answered as GET; the server leaves out the body.
    if (request.method != "GET" && request.method != "HEAD")
        return withSecurityHeaders(HttpResponse::plain(405, "Only GET and HEAD are served\n"), path);
    // The scraper's own secret decides, not the screen's rules.
    if (path == MetricsEndpoint::kPath)
        return withSecurityHeaders(m_metrics ? m_metrics->answer(request) : HttpResponse::plain(404, "Not Found\n"), path);
    AccessCheck access = m_guard.check(request);
    if (access.verdict != Verdict::Allow)
        return withSecurityHeaders(HttpResponse::plain(403, "Forbidden\n"), path);
    if (!access.redirect.empty()) {
        HttpResponse redirect = HttpResponse::plain(303, "See Other\n");
        redirect.headers.emplace_back("Location", access.redirect);
        return withSecurityHeaders(std::move(redirect), path);
    }
    auto file = m_files.resolve(path);
    auto content = file ? readFile(*file) : std::nullopt;
    if (!content)
        return withSecurityHeaders(HttpResponse::plain(404, "Not Found\n"), path);
    return withSecurityHeaders(HttpResponse{200, contentTypeFor(*file), std::move(*content), {}}, path);
}

UpgradeAnswer RequestRouter::checkUpgrade(const HttpRequest& request) const
{
    std::string_view path = pathOf(request.target);
    UpgradeAnswer answer;
    if (auto refusal = malformed(request)) {
        answer.refusal = withSecurityHeaders(std::move(*refusal), path);
        return answer;
    }
    AccessCheck access = m_guard.check(request);
    if (request.method != "GET" || access.verdict == Verdict::Forbidden) {
        answer.refusal = withSecurityHeaders(HttpResponse::plain(403, "Forbidden\n"), path);
        return answer;
    }
    if (path != kSocketPath) {
        answer.refusal = withSecurityHeaders(HttpResponse::plain(404, "Not Found\n"), path);
        return answer;
    }
    if (protocolOffered(request.protocols, kScreenProtocol))
        answer.protocol = kScreenProtocol;
    if (access.verdict == Verdict::SecretRefused)
        answer.refusedSecret = kSecretRefusedReason;
    else
        answer.gate = std::make_shared<ScreenHandshake>(m_guard.token());
    return answer;
}

HttpResponse RequestRouter::withSecurityHeaders(HttpResponse response, std::string_view path) const
{
    bool resource = path.starts_with(kResourcePrefix);
    response.headers.emplace_back("Content-Security-Policy", resource ? kResourcePolicy : kClientPolicy);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // Nothing is worth caching: the client files are small and local, and a
    // redirect of the older address form carries the token.
    response.headers.emplace_back("Cache-Control", "no-store");
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
    return response;
}

}  // namespace server
