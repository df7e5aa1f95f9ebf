#pragma once
// Answers the browser's plain HTTP requests and vets its WebSocket upgrades:
// access rules first, then a file from the mounted folders. Every answer,
// refusals included, carries the security headers.

#include "Platform/Server/AccessGuard.h"
#include "Platform/Server/HttpExchange.h"
#include "Platform/Server/MetricsEndpoint.h"
#include "Platform/Server/ResourceResolver.h"

#include <string_view>

namespace server {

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

}  // namespace server
