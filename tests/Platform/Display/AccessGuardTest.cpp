#include "Platform/Display/AccessGuard.h"

#include <gtest/gtest.h>

namespace display {
namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

AccessGuard loopbackGuard() { return AccessGuard(AccessToken::fromText(kToken), "127.0.0.1", 8080); }

HttpRequest pageRequest(std::string target, std::string cookie = {}, std::string host = "127.0.0.1:8080")
{
    HttpRequest request;
    request.method = "GET";
    request.target = std::move(target);
    request.host = std::move(host);
    request.cookie = std::move(cookie);
    return request;
}

TEST(AccessGuard, HostMustNameThisServer)
{
    // A loopback listener takes the loopback names in any letter case but no network address. A
    // listener on all addresses takes any well-formed IP address but no foreign name, since such a
    // name can be made to resolve to this machine. The port has to be right in all cases.
    struct Row {
        const char* listen;
        const char* host;
        bool allowed;
    } rows[] = {
        {"127.0.0.1", "127.0.0.1:8080", true},
        {"127.0.0.1", "localhost:8080", true},
        {"127.0.0.1", "LOCALHOST:8080", true},
        {"127.0.0.1", "[::1]:8080", true},
        {"127.0.0.1", "127.0.0.1:8081", false},
        {"127.0.0.1", "127.0.0.1", false},  // no port means 80
        {"127.0.0.1", "evil.example:8080", false},
        {"127.0.0.1", "localhost.evil.example:8080", false},
        {"127.0.0.1", "192.168.1.5:8080", false},
        {"127.0.0.1", "", false},
        {"127.0.0.1", ":8080", false},
        {"127.0.0.1", "127.0.0.1:", false},
        {"127.0.0.1", "127.0.0.1:80x", false},
        {"127.0.0.1", "127.0.0.1:8080:1", false},
        {"192.168.1.5", "192.168.1.5:8080", true},
        {"0.0.0.0", "192.168.1.5:8080", true},
        {"0.0.0.0", "[fe80::1]:8080", true},
        {"0.0.0.0", "999.1.1.1:8080", false},
        {"0.0.0.0", "rebind.example:8080", false},
        {"::", "[2001:db8::2]:8080", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.listen) + " / " + row.host);
        AccessGuard guard(AccessToken::fromText(kToken), row.listen, 8080);
        EXPECT_EQ(guard.hostAllowed(row.host), row.allowed);
    }
}

TEST(AccessGuard, OriginMustBeTheSameHostAndPort)
{
    auto guard = loopbackGuard();
    struct Row {
        const char* origin;
        const char* host;
        bool allowed;
    } rows[] = {
        {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
        {"http://localhost:8080", "localhost:8080", true},
        {"http://localhost:8080", "127.0.0.1:8080", false},
        {"http://127.0.0.1:9999", "127.0.0.1:8080", false},
        {"https://127.0.0.1:8080", "127.0.0.1:8080", false},
        {"http://evil.example", "127.0.0.1:8080", false},
        {"null", "127.0.0.1:8080", false},
        {"", "127.0.0.1:8080", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.origin);
        EXPECT_EQ(guard.originAllowed(row.origin, row.host), row.allowed);
    }
}

TEST(AccessGuard, TokenInQueryOnceThenCookie)
{
    auto guard = loopbackGuard();
    auto first = guard.check(pageRequest(std::string("/?token=") + kToken + "&lang=en"));
    EXPECT_EQ(first.verdict, Verdict::Allow);
    EXPECT_TRUE(first.tokenInQuery);
    EXPECT_EQ(first.cleanTarget, "/?lang=en");
    EXPECT_EQ(guard.cookieHeader(), std::string("velmark-8080=") + kToken + "; Path=/; HttpOnly; SameSite=Strict");

    auto later = guard.check(pageRequest("/app.js", std::string("other=1; velmark-8080=") + kToken));
    EXPECT_EQ(later.verdict, Verdict::Allow);
    EXPECT_FALSE(later.tokenInQuery);
}

TEST(AccessGuard, RefusesWithoutTheRightToken)
{
    auto guard = loopbackGuard();
    const std::string wrong = "0123456789abcdef0123456789abcdee";
    const HttpRequest refused[] = {
        pageRequest("/"),
        pageRequest("/?token="),
        pageRequest("/?token=" + wrong),
        pageRequest("/", "velmark-8080=" + wrong),
        pageRequest("/", std::string("velmark-9090=") + kToken),  // another run's cookie
        // A good token does not excuse a foreign Host.
        pageRequest(std::string("/?token=") + kToken, {}, "evil.example:8080"),
    };
    for (const auto& request : refused) {
        SCOPED_TRACE(request.target + " | " + request.cookie + " | " + request.host);
        EXPECT_EQ(guard.check(request).verdict, Verdict::Forbidden);
    }
}

TEST(AccessGuard, UpgradeNeedsOriginAsWellAsToken)
{
    auto guard = loopbackGuard();
    auto upgrade = pageRequest("/socket", std::string("velmark-8080=") + kToken);
    upgrade.kind = RequestKind::WebSocketUpgrade;
    EXPECT_EQ(guard.check(upgrade).verdict, Verdict::Forbidden);
    upgrade.origin = "http://127.0.0.1:8080";
    EXPECT_EQ(guard.check(upgrade).verdict, Verdict::Allow);
}

TEST(AccessGuard, StartAddressCarriesToken)
{
    EXPECT_EQ(loopbackGuard().startAddress(), std::string("http://127.0.0.1:8080/?token=") + kToken);
    AccessGuard everywhere(AccessToken::fromText(kToken), "0.0.0.0", 8080);
    EXPECT_EQ(everywhere.startAddress(), std::string("http://127.0.0.1:8080/?token=") + kToken);
}

}  // namespace
}  // namespace display
