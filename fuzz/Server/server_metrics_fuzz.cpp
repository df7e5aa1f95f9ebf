// Splits arbitrary bytes into a scrape's Authorization and Accept headers and
// asks /metrics: only a header holding the token may get figures, nothing is
// computed for any other, and the answer is always one of the two formats.

#include "Platform/Server/MetricsEndpoint.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kToken = "scraper-token-0123456789abcdef";

class CountingSource final : public server::MetricsSource {
public:
    std::string metricsText(server::ScrapeFormat) override
    {
        ++calls;
        return "velmark_processes 1\n";
    }
    int calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CountingSource source;
    static const server::MetricsEndpoint endpoint(server::AccessToken::fromText(kToken), source);

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const auto newline = rest.find('\n');
    server::HttpRequest request;
    request.method = "GET";
    request.target = "/metrics";
    request.authorization = std::string(rest.substr(0, newline));
    request.accept = newline == std::string_view::npos ? std::string() : std::string(rest.substr(newline + 1));

    const int callsBefore = source.calls;
    const auto answer = endpoint.answer(request);
    const bool computed = source.calls != callsBefore;
    if (answer.status == 200) {
        if (!computed || request.authorization.find(kToken) == std::string::npos)
            std::abort();
        if (!answer.contentType.starts_with("application/openmetrics-text;") && !answer.contentType.starts_with("text/plain;"))
            std::abort();
    } else if (answer.status != 401 || computed) {
        std::abort();
    }
    return 0;
}
