#pragma once
// Answers the browser's plain HTTP requests and vets its WebSocket upgrades:
// access rules first, then a file from the mounted folders. Every answer,
// refusals included, carries the security headers.

#include "Platform/Display/AccessGuard.h"
#include "Platform/Display/HttpExchange.h"
#include "Platform/Display/MetricsEndpoint.h"
#include "Platform/Display/ResourceResolver.h"

#include <string_view>

namespace display {

class RequestRouter {
public:
    // The client is mounted at "/", the program's resource folders below this.
    static constexpr std::string_view kResourcePrefix = "/res/";
    static constexpr std::string_view kSocketPath = "/socket";

    // `metrics`, when given, serves MetricsEndpoint::kPath; without it that
    // path is not found.
    RequestRouter(const AccessGuard& guard, const ResourceResolver& files, const MetricsEndpoint* metrics = nullptr);

    HttpResponse handle(const HttpRequest& request) const;
    UpgradeAnswer checkUpgrade(const HttpRequest& request) const;

private:
    HttpResponse withSecurityHeaders(HttpResponse response, std::string_view path) const;

    const AccessGuard& m_guard;
    const ResourceResolver& m_files;
    const MetricsEndpoint* m_metrics;
};

}  // namespace display
