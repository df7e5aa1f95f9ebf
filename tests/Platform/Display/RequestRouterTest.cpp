#include "Platform/Display/RequestRouter.h"

#include <gtest/gtest.h>

#include <fstream>

namespace display {
namespace {

namespace fs = std::filesystem;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
const std::string kCookie = std::string("velmark-8080=") + kToken;

// Compares names exactly, including case, and returns the first match. A missing header and an
// empty one both give an empty string, which the cookie check below relies on.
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

    HttpRequest request(std::string target, std::string cookie = kCookie)
    {
        return HttpRequest{"GET", std::move(target), "127.0.0.1:8080", "", std::move(cookie), RequestKind::Page};
    }

    fs::path m_folder;
    ResourceResolver m_files;
    AccessGuard m_guard{AccessToken::fromText(kToken), "127.0.0.1", 8080};
    // Uses the guard and the files declared above, so it must stay below them. With no third
    // argument it has no metrics endpoint.
    RequestRouter m_router{m_guard, m_files};
};

TEST_F(RequestRouterTest, EveryAnswerCarriesSecurityHeaders)
{
    auto wrongMethod = request("/");
    wrongMethod.method = "POST";
    for (const auto& answer : {m_router.handle(request("/")), m_router.handle(request("/", "")),
                               m_router.handle(request("/missing")), m_router.handle(wrongMethod)}) {
        SCOPED_TRACE(answer.status);
        EXPECT_NE(header(answer, "Content-Security-Policy").find("script-src 'self'"), std::string::npos);
        EXPECT_EQ(header(answer, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(header(answer, "Cache-Control"), "no-store");
    }
}

TEST_F(RequestRouterTest, TokenSetsCookieAndLeavesTheAddress)
{
    auto answer = m_router.handle(request(std::string("/?token=") + kToken, ""));
    EXPECT_EQ(answer.status, 303);
    EXPECT_EQ(header(answer, "Location"), "/");
    EXPECT_EQ(header(answer, "Set-Cookie"), m_guard.cookieHeader());
    EXPECT_TRUE(answer.body.find(kToken) == std::string::npos);

    auto page = m_router.handle(request("/"));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(page.body, "<p>hello</p>");
}

TEST_F(RequestRouterTest, RefusalsGiveNoData)
{
    auto foreignHost = request("/");
    foreignHost.host = "evil.example:8080";
    auto wrongMethod = request("/");
    wrongMethod.method = "DELETE";
    struct Row {
        HttpRequest request;
        int status;
    } rows[] = {
        {request("/", ""), 403},
        {foreignHost, 403},
        {request("/../etc/passwd"), 404},
        {request("/missing"), 404},
        {wrongMethod, 405},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request.target);
        auto answer = m_router.handle(row.request);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(answer.body.find("hello"), std::string::npos);
    }
}

TEST_F(RequestRouterTest, UpgradeOnlyOnTheSocketPathFromThisOrigin)
{
    auto upgrade = request("/socket");
    upgrade.kind = RequestKind::WebSocketUpgrade;
    upgrade.origin = "http://127.0.0.1:8080";
    EXPECT_FALSE(m_router.checkUpgrade(upgrade));

    auto foreignOrigin = upgrade;
    foreignOrigin.origin = "http://evil.example";
    auto noCookie = upgrade;
    noCookie.cookie.clear();
    auto otherPath = upgrade;
    otherPath.target = "/elsewhere";
    EXPECT_EQ(m_router.checkUpgrade(foreignOrigin)->status, 403);
    EXPECT_EQ(m_router.checkUpgrade(noCookie)->status, 403);
    EXPECT_EQ(m_router.checkUpgrade(otherPath)->status, 404);
}

}  // namespace
}  // namespace display
