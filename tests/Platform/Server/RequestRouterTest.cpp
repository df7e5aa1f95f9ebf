#include "Platform/Server/RequestRouter.h"

#include "Platform/Server/ScreenHandshake.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace server {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

std::string header(const HttpResponse& response, const std::string& name)
{
    for (const auto& [key, value] : response.headers) {
        if (key == name)
            return value;
    }
    return {};
}

class RequestRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("velmark-router-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        std::ofstream(m_folder / "index.html") << "<p>hello</p>";
        m_files.mount("/", m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    HttpRequest request(std::string target)
    {
        HttpRequest request;
        request.method = "GET";
        request.target = std::move(target);
        request.host = "127.0.0.1:8080";
        return request;
    }

    HttpRequest upgrade(std::string protocols)
    {
        HttpRequest upgrade = request("/socket");
        upgrade.kind = RequestKind::WebSocketUpgrade;
        upgrade.origin = "http://127.0.0.1:8080";
        upgrade.protocols = std::move(protocols);
        return upgrade;
    }

    fs::path m_folder;
    ResourceResolver m_files;
    AccessGuard m_guard{AccessToken::fromText(kToken), "127.0.0.1", 8080};
    RequestRouter m_router{m_guard, m_files};
};

TEST_F(RequestRouterTest, EveryAnswerCarriesSecurityHeaders)
{
    auto wrongMethod = request("/");
    wrongMethod.method = "POST";
    auto foreignHost = request("/");
    foreignHost.host = "evil.example";
    for (const auto& answer : {m_router.handle(request("/")), m_router.handle(foreignHost),
                               m_router.handle(request("/missing")), m_router.handle(wrongMethod)}) {
        SCOPED_TRACE(answer.status);
        EXPECT_NE(header(answer, "Content-Security-Policy").find("script-src 'self'"), std::string::npos);
        EXPECT_EQ(header(answer, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(header(answer, "Cache-Control"), "no-store");
    }
}

TEST_F(RequestRouterTest, FilesNeedNoSecretAndNoAnswerSetsACookie)
{
    auto page = m_router.handle(request("/"));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(page.body, "<p>hello</p>");
    auto head = request("/");
    head.method = "HEAD";
    EXPECT_EQ(m_router.handle(head).status, 200);

    auto old = m_router.handle(request(std::string("/?token=") + kToken));
    EXPECT_EQ(old.status, 303);
    EXPECT_EQ(header(old, "Location"), std::string("/#token=") + kToken);
    EXPECT_EQ(header(old, "Referrer-Policy"), "no-referrer");
    for (const auto& answer : {page, old})
        EXPECT_EQ(header(answer, "Set-Cookie"), "");
    EXPECT_EQ(old.body.find(kToken), std::string::npos);
}

TEST_F(RequestRouterTest, RefusalsGiveNoData)
{
    auto foreignHost = request("/");
    foreignHost.host = "evil.example:8080";
    auto wrongMethod = request("/");
    wrongMethod.method = "DELETE";
    auto twoHosts = request("/");
    twoHosts.hostHeaders = 2;
    auto noHost = request("/");
    noHost.hostHeaders = 0;
    auto withBody = request("/");
    withBody.announcesBody = true;
    struct Row {
        HttpRequest request;
        int status;
    } rows[] = {
        {request("/?token=" + std::string(32, 'f')), 403},
        {foreignHost, 403},
        {request("/../etc/passwd"), 404},
        {request("/missing"), 404},
        {wrongMethod, 405},
        {twoHosts, 400},
        {noHost, 400},
        {withBody, 400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request.target);
        auto answer = m_router.handle(row.request);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(answer.body.find("hello"), std::string::npos);
    }
}

TEST_F(RequestRouterTest, UpgradeOnlyOnTheSocketPathFromThisOriginThenTheHandshake)
{
    const std::string offer = "velmark";
    auto good = m_router.checkUpgrade(upgrade(offer));
    EXPECT_FALSE(good.refusal);
    EXPECT_FALSE(good.refusedSecret);
    EXPECT_TRUE(good.gate);
    EXPECT_EQ(good.protocol, "velmark");
    EXPECT_EQ(m_router.checkUpgrade(upgrade("")).protocol, "");

    // A page of an earlier version, which sends the token itself, hears by
    // close frame that its address is stale.
    auto stale = m_router.checkUpgrade(upgrade("velmark, token." + std::string(kToken)));
    EXPECT_FALSE(stale.refusal);
    EXPECT_TRUE(stale.refusedSecret);
    EXPECT_FALSE(stale.gate);
    EXPECT_EQ(stale.protocol, "velmark");

    auto foreignOrigin = upgrade(offer);
    foreignOrigin.origin = "http://evil.example";
    auto otherPath = upgrade(offer);
    otherPath.target = "/elsewhere";
    auto twoHosts = upgrade(offer);
    twoHosts.hostHeaders = 2;
    EXPECT_EQ(m_router.checkUpgrade(foreignOrigin).refusal->status, 403);
    EXPECT_EQ(m_router.checkUpgrade(otherPath).refusal->status, 404);
    EXPECT_EQ(m_router.checkUpgrade(twoHosts).refusal->status, 400);
}

class FixedMetrics final : public MetricsSource {
public:
    std::string metricsText(ScrapeFormat) override { return "velmark_processes 1\n"; }
};

// The screen and the scraper each have their own secret; neither opens the
// other's door.
TEST_F(RequestRouterTest, MetricsAnswerOnlyTheScrapersTokenWhichNeverOpensTheScreen)
{
    const std::string scraperToken = "fedcba9876543210fedcba9876543210";
    FixedMetrics source;
    MetricsEndpoint endpoint(AccessToken::fromText(scraperToken), source);
    RequestRouter router(m_guard, m_files, &endpoint);

    EXPECT_EQ(m_router.handle(request("/metrics")).status, 404);
    auto scrape = request("/metrics");
    scrape.authorization = "Bearer " + scraperToken;
    EXPECT_EQ(m_router.handle(scrape).status, 404);

    auto answer = router.handle(scrape);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "velmark_processes 1\n");
    EXPECT_EQ(header(answer, "X-Content-Type-Options"), "nosniff");
    // A scraper names the machine as its configuration does.
    scrape.host = "monitored.example:9100";
    EXPECT_EQ(router.handle(scrape).status, 200);

    auto screenTokenInQuery = request(std::string("/metrics?token=") + kToken);
    auto screenTokenAsBearer = request("/metrics");
    screenTokenAsBearer.authorization = std::string("Bearer ") + kToken;
    auto screenTokenOffered = request("/metrics");
    screenTokenOffered.protocols = std::string("velmark, token.") + kToken;
    for (const auto& refused : {screenTokenInQuery, screenTokenAsBearer, screenTokenOffered}) {
        SCOPED_TRACE(refused.target);
        EXPECT_EQ(router.handle(refused).status, 401);
    }

    EXPECT_TRUE(router.checkUpgrade(upgrade("velmark, token." + scraperToken)).refusedSecret);
    // The socket's handshake takes the screen's token only.
    auto scraperTokenAsBearer = upgrade("velmark");
    scraperTokenAsBearer.authorization = "Bearer " + scraperToken;
    auto gate = router.checkUpgrade(scraperTokenAsBearer).gate;
    ASSERT_TRUE(gate);
    const std::string clientNonce(32, 'a');
    auto welcome = nlohmann::json::parse(gate->take(nlohmann::json{{"type", "hello"}, {"nonce", clientNonce}}.dump()).reply);
    const std::string proof = clientProof(AccessToken::fromText(scraperToken), welcome["nonce"].get<std::string>(), clientNonce);
    EXPECT_EQ(gate->take(nlohmann::json{{"type", "proof"}, {"proof", proof}}.dump()).closeCode, kSecretRefusedCloseCode);
}

}  // namespace
}  // namespace server
