#include "Platform/Server/MetricsEndpoint.h"

#include "Platform/Files/CheckedFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace server {

namespace {

constexpr std::size_t kMinimumTokenBytes = 16;
// Far above any real token; a larger file is not a token file.
constexpr std::size_t kTokenFileLimit = 4096;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// RFC 6750's b64token: what a Bearer header carries without quoting.
bool isBearerToken(std::string_view text)
{
    const auto padding = text.find_last_not_of('=');
    if (padding == std::string_view::npos)
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(padding) + 1, [](unsigned char c) {
        return std::isalnum(c) || std::strchr("-._~+/", c) != nullptr;
    });
}

// Whether an Accept header names the OpenMetrics type with a weight above 0.
bool asksForOpenMetrics(std::string_view accept)
{
    while (!accept.empty()) {
        const auto end = accept.find(',');
        std::string_view range = accept.substr(0, end);
        const auto semicolon = range.find(';');
        bool refused = false;
        for (auto parameters = semicolon == std::string_view::npos ? std::string_view{} : range.substr(semicolon + 1);
             !parameters.empty();) {
            const auto next = parameters.find(';');
            const std::string_view parameter = trimmed(parameters.substr(0, next));
            if (parameter.starts_with("q=") || parameter.starts_with("Q="))
                refused = parameter.substr(2).find_first_not_of("0.") == std::string_view::npos;
            parameters = next == std::string_view::npos ? std::string_view{} : parameters.substr(next + 1);
        }
        if (!refused && equalsIgnoringCase(trimmed(range.substr(0, semicolon)), "application/openmetrics-text"))
            return true;
        accept = end == std::string_view::npos ? std::string_view{} : accept.substr(end + 1);
    }
    return false;
}

base::Error fileError(const std::filesystem::path& file, int code, const std::string& problem)
{
    return base::Error{code, "metrics token file " + file.string() + ": " + problem};
}

}  // namespace

base::Result<AccessToken> readBearerTokenFile(const std::filesystem::path& file)
{
    // Mounted secrets are symbolic links into the mount's current version.
    auto read = files::readCheckedFile(file, files::FileTrust::Private, kTokenFileLimit, files::Links::Followed);
    if (!read)
        return base::Error{read.error().code, "metrics token file " + read.error().text};
    const std::string& text = *read;

    std::string_view token = text;
    if (token.ends_with('\n'))
        token.remove_suffix(1);
    if (token.ends_with('\r'))
        token.remove_suffix(1);
    if (token.size() < kMinimumTokenBytes || !isBearerToken(token))
        return fileError(file, 0,
                         "must hold one line of at least 16 characters: letters, digits, \"-._~+/\" and \"=\" at the end");
    return AccessToken::fromText(std::string(token));
}

MetricsEndpoint::MetricsEndpoint(AccessToken token, MetricsSource& source) : m_token(std::move(token)), m_source(source)
{
}

bool MetricsEndpoint::authorized(std::string_view authorization) const
{
    constexpr std::string_view scheme = "Bearer";
    if (authorization.size() <= scheme.size() || !equalsIgnoringCase(authorization.substr(0, scheme.size()), scheme) ||
        authorization[scheme.size()] != ' ')
        return false;
    return m_token.matches(trimmed(authorization.substr(scheme.size())));
}

HttpResponse MetricsEndpoint::answer(const HttpRequest& request) const
{
    if (!authorized(request.authorization)) {
        HttpResponse refusal = HttpResponse::plain(401, "Unauthorized\n");
        refusal.headers.emplace_back("WWW-Authenticate", "Bearer");
        return refusal;
    }
    const bool openMetrics = asksForOpenMetrics(request.accept);
    return HttpResponse{200,
                        openMetrics ? "application/openmetrics-text; version=1.0.0; charset=utf-8"
                                    : "text/plain; version=0.0.4; charset=utf-8",
                        m_source.metricsText(openMetrics ? ScrapeFormat::OpenMetrics : ScrapeFormat::PrometheusText),
                        {}};
}

}  // namespace server
