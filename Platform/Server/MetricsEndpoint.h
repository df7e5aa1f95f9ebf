#pragma once
// /metrics: the program's figures for a metrics scraper such as Prometheus.
// It has a secret of its own, given to the scraper in a file and presented
// as "Authorization: Bearer <token>", checked before anything is computed.
// The screen's token never opens it and its token never opens the screen:
// a scraper's configuration is shared more widely than the screen's address.
// Browsers cannot be made to send the header to another site with the secret
// in it, so no Host or Origin check is needed, and a scraper may name the
// machine however its configuration does.

#include "Platform/Base/Result.h"
#include "Platform/Server/AccessToken.h"
#include "Platform/Server/HttpExchange.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

enum class ScrapeFormat {
    OpenMetrics,     // asked for by name in the Accept header
    PrometheusText,  // text format 0.0.4, for everyone else
};

// What the program serves; the server knows nothing of what the figures are.
class MetricsSource {
public:
    virtual ~MetricsSource() = default;
    virtual std::string metricsText(ScrapeFormat format) = 0;
};

// The token in `file`: one line of at least 16 characters a Bearer header
// can carry (letters, digits, "-._~+/", "=" at the end), a final line end
// left out. The file must be regular and neither readable nor writable by
// group or others, as for any other key. Errors never quote the contents.
base::Result<AccessToken> readBearerTokenFile(const std::filesystem::path& file);

class MetricsEndpoint {
public:
    static constexpr std::string_view kPath = "/metrics";

    MetricsEndpoint(AccessToken token, MetricsSource& source);

    HttpResponse answer(const HttpRequest& request) const;

private:
    bool authorized(std::string_view authorization) const;

    AccessToken m_token;
    MetricsSource& m_source;
};

}  // namespace server
