#include "Platform/Display/RequestRouter.h"

#include "Platform/Display/ContentType.h"

#include <fstream>
#include <iterator>

namespace display {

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

}  // namespace

RequestRouter::RequestRouter(const AccessGuard& guard, const ResourceResolver& files) : m_guard(guard), m_files(files) {}

HttpResponse RequestRouter::handle(const HttpRequest& request) const
{
    std::string_view path = pathOf(request.target);
    if (request.method != "GET")
        return withSecurityHeaders(HttpResponse::plain(405, "Only GET is served\n"), path);
    AccessCheck access = m_guard.check(request);
    if (access.verdict == Verdict::Forbidden)
        return withSecurityHeaders(HttpResponse::plain(403, "Forbidden\n"), path);
    if (access.tokenInQuery) {
        HttpResponse redirect = HttpResponse::plain(303, "See Other\n");
        redirect.headers.emplace_back("Set-Cookie", m_guard.cookieHeader());
        redirect.headers.emplace_back("Location", access.cleanTarget);
        return withSecurityHeaders(std::move(redirect), path);
    }
    auto file = m_files.resolve(path);
    auto content = file ? readFile(*file) : std::nullopt;
    if (!content)
        return withSecurityHeaders(HttpResponse::plain(404, "Not Found\n"), path);
    return withSecurityHeaders(HttpResponse{200, contentTypeFor(*file), std::move(*content), {}}, path);
}

std::optional<HttpResponse> RequestRouter::checkUpgrade(const HttpRequest& request) const
{
    std::string_view path = pathOf(request.target);
    if (request.method != "GET" || m_guard.check(request).verdict == Verdict::Forbidden)
        return withSecurityHeaders(HttpResponse::plain(403, "Forbidden\n"), path);
    if (path != kSocketPath)
        return withSecurityHeaders(HttpResponse::plain(404, "Not Found\n"), path);
    return std::nullopt;
}

HttpResponse RequestRouter::withSecurityHeaders(HttpResponse response, std::string_view path) const
{
    bool resource = path.starts_with(kResourcePrefix);
    response.headers.emplace_back("Content-Security-Policy", resource ? kResourcePolicy : kClientPolicy);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // The first page carries the token in its address; nothing is worth caching
    // next to it, and the client files are small and local.
    response.headers.emplace_back("Cache-Control", "no-store");
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
    return response;
}

}  // namespace display
