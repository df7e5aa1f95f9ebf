// The listener of its own for /metrics: nothing but /metrics is served, and
// /metrics there is guarded by the scraper's token as on the screen's port.
#include "Platform/Server/MetricsServer.h"

#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

namespace server {
namespace {

constexpr const char* kToken = "scraper-Token_0123456789+/==";

class FixedSource final : public MetricsSource {
public:
    std::string metricsText(ScrapeFormat) override
    {
        ++calls;
        return "velmark_processes 1\n";
    }
    int calls = 0;
};

HttpRequest request(std::string method, std::string target, bool withToken = true)
{
    HttpRequest result;
    result.method = std::move(method);
    result.target = std::move(target);
    result.host = "web-1.example.net:9184";
    if (withToken)
        result.authorization = std::string("Bearer ") + kToken;
    return result;
}

TEST(MetricsServer, ServesMetricsOnlyAndNeverTheScreen)
{
    boost::asio::io_context context;
    FixedSource source;
    const MetricsEndpoint endpoint(AccessToken::fromText(kToken), source);
    MetricsServer server(context, endpoint);

    struct Row {
        const char* method;
        const char* target;
        bool withToken;
        int status;
    } rows[] = {
        {"GET", "/metrics", true, 200},
        {"HEAD", "/metrics", true, 200},
        {"GET", "/metrics?x=1", true, 200},
        {"GET", "/metrics", false, 401},
        {"POST", "/metrics", true, 405},
        {"GET", "/", true, 404},
        {"GET", "/index.html", true, 404},
        {"GET", "/socket", true, 404},
        {"GET", "/res/0/sysbg.png", true, 404},
        {"GET", "/metrics/", true, 404},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.method) + " " + row.target);
        const HttpResponse answer = server.handleRequest(request(row.method, row.target, row.withToken));
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(answer.body.find("velmark_") == std::string::npos, row.status != 200) << answer.body;
    }
    EXPECT_EQ(source.calls, 3);

    HttpRequest upgrade = request("GET", "/socket");
    upgrade.kind = RequestKind::WebSocketUpgrade;
    const UpgradeAnswer refused = server.checkUpgrade(upgrade);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->status, 404);

    HttpRequest withBody = request("GET", "/metrics");
    withBody.announcesBody = true;
    EXPECT_EQ(server.handleRequest(withBody).status, 400);
}

}  // namespace
}  // namespace server
