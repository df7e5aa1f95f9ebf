#include "Platform/Server/AccessGuard.h"

#include <gtest/gtest.h>

namespace server {
namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

AccessGuard loopbackGuard() { return AccessGuard(AccessToken::fromText(kToken), "127.0.0.1", 8080); }

HttpRequest pageRequest(std::string target, std::string host = "127.0.0.1:8080")
{
    HttpRequest request;
    request.method = "GET";
    request.target = std::move(target);
    request.host = std::move(host);
    return request;
}

HttpRequest socketRequest(std::string protocols, std::string origin = "http://127.0.0.1:8080")
{
    HttpRequest request = pageRequest("/socket");
    request.kind = RequestKind::WebSocketUpgrade;
    request.origin = std::move(origin);
    request.protocols = std::move(protocols);
    return request;
}

TEST(AccessGuard, HostMustNameThisServer)
{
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

// Over TLS a browser that reached the server by a name saw a certificate
// for that name: the names the certificate vouches for are this server's.
// Over plain HTTP any name can be rebound to the address, so none counts.
TEST(AccessGuard, OverTlsTheCertificatesHostNamesAreThisServer)
{
    const std::vector<std::string> certified = {"mybox", "mybox.example.net", "mybox.local"};
    struct Row {
        Scheme scheme;
        const char* listen;
        const char* host;
        bool allowed;
    } rows[] = {
        {Scheme::Https, "0.0.0.0", "mybox:8443", true},
        {Scheme::Https, "0.0.0.0", "MyBox.Local:8443", true},
        {Scheme::Https, "127.0.0.1", "mybox.example.net:8443", true},
        {Scheme::Https, "0.0.0.0", "mybox.example.net.:8443", true},
        {Scheme::Https, "0.0.0.0", "mybox:8444", false},
        {Scheme::Https, "0.0.0.0", "other.local:8443", false},
        {Scheme::Https, "0.0.0.0", "box.local:8443", false},
        {Scheme::Https, "0.0.0.0", "mybox.local.evil.example:8443", false},
        {Scheme::Https, "0.0.0.0", "192.0.2.2:8443", true},
        {Scheme::Http, "0.0.0.0", "mybox:8443", false},
        {Scheme::Http, "0.0.0.0", "mybox.local:8443", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.listen) + " / " + row.host);
        AccessGuard guard(AccessToken::fromText(kToken), row.listen, 8443, row.scheme, certified);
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

TEST(AccessGuard, PagesNeedNoSecretButTheOldAddressMovesTheTokenIntoTheFragment)
{
    auto guard = loopbackGuard();
    EXPECT_EQ(guard.check(pageRequest("/main.js")).verdict, Verdict::Allow);
    EXPECT_EQ(guard.check(pageRequest("/main.js")).redirect, "");

    auto old = guard.check(pageRequest(std::string("/?token=") + kToken + "&lang=en"));
    EXPECT_EQ(old.verdict, Verdict::Allow);
    EXPECT_EQ(old.redirect, std::string("/?lang=en#token=") + kToken);
    EXPECT_EQ(guard.check(pageRequest("/?token=" + std::string(32, '0'))).verdict, Verdict::Forbidden);
    // A good token does not excuse a foreign Host.
    EXPECT_EQ(guard.check(pageRequest(std::string("/?token=") + kToken, "evil.example:8080")).verdict, Verdict::Forbidden);
}

TEST(AccessGuard, RedirectsLeadOnlyToAPathOnThisServer)
{
    auto guard = loopbackGuard();
    struct Row {
        const char* path;
        const char* to;
    } rows[] = {
        {"/", "/"},
        {"/res/0/a.html", "/res/0/a.html"},
        {"//evil.com/", "/"},
        {"/\\evil.com/", "/"},
        {"/%09/evil.com", "/%09/evil.com"},
        {"/\t/evil.com", "/"},
        {"http://evil.com/", "/"},
        {"evil.com", "/"},
        {"", "/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        auto check = guard.check(pageRequest(std::string(row.path) + "?token=" + kToken));
        EXPECT_EQ(check.redirect, std::string(row.to) + "#token=" + kToken);
    }
}

// The socket proves the token in its first messages; at the upgrade only
// the origin counts, and a token offered as a subprotocol (as pages of
// earlier versions did) is told that its address is stale, right or wrong.
TEST(AccessGuard, TheSocketNeedsThisOriginAndNoTokenInTheClear)
{
    auto guard = loopbackGuard();
    const std::string good = std::string("token.") + kToken;
    const std::string wrong = "token.0123456789abcdef0123456789abcdee";
    struct Row {
        HttpRequest request;
        Verdict verdict;
    } rows[] = {
        {socketRequest("velmark"), Verdict::Allow},
        {socketRequest(""), Verdict::Allow},
        {socketRequest(std::string("velmark, ") + kToken), Verdict::Allow},
        {socketRequest("velmark, " + good), Verdict::SecretRefused},
        {socketRequest(good + ",velmark"), Verdict::SecretRefused},
        {socketRequest("velmark, " + wrong), Verdict::SecretRefused},
        {socketRequest("velmark", "http://evil.example"), Verdict::Forbidden},
        {socketRequest("velmark", ""), Verdict::Forbidden},
        {socketRequest("velmark", "http://127.0.0.1:9090"), Verdict::Forbidden},
        {socketRequest("velmark, " + good, "http://evil.example"), Verdict::Forbidden},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request.protocols + " | " + row.request.origin);
        EXPECT_EQ(guard.check(row.request).verdict, row.verdict);
    }
    EXPECT_TRUE(protocolOffered(" velmark , token.x", "velmark"));
    EXPECT_FALSE(protocolOffered("velmarkx, token.velmark", "velmark"));
}

TEST(AccessGuard, StartAddressCarriesTheTokenInItsFragment)
{
    EXPECT_EQ(loopbackGuard().startAddress(), std::string("http://127.0.0.1:8080/#token=") + kToken);
    AccessGuard everywhere(AccessToken::fromText(kToken), "0.0.0.0", 8080);
    EXPECT_EQ(everywhere.startAddress(), std::string("http://127.0.0.1:8080/#token=") + kToken);
    AccessGuard secure(AccessToken::fromText(kToken), "::", 8443, Scheme::Https);
    EXPECT_EQ(secure.startAddress("2001:db8::5"), std::string("https://[2001:db8::5]:8443/#token=") + kToken);
    EXPECT_EQ(secure.startAddress(), std::string("https://127.0.0.1:8443/#token=") + kToken);
}

// Over TLS the page that may open the socket is an https page of the same
// host and port, and a Host or Origin without a port means 443.
TEST(AccessGuard, HttpsListenerWantsHttpsOrigins)
{
    const std::string good = "velmark";
    struct Row {
        std::uint16_t port;
        const char* host;
        const char* origin;
        Verdict verdict;
    } rows[] = {
        {8443, "192.0.2.2:8443", "https://192.0.2.2:8443", Verdict::Allow},
        {8443, "192.0.2.2:8443", "HTTPS://192.0.2.2:8443", Verdict::Allow},
        {8443, "192.0.2.2:8443", "http://192.0.2.2:8443", Verdict::Forbidden},
        {8443, "192.0.2.2:8443", "https://192.0.2.2", Verdict::Forbidden},
        {8443, "192.0.2.2:8443", "https://192.0.2.3:8443", Verdict::Forbidden},
        {443, "192.0.2.2", "https://192.0.2.2", Verdict::Allow},
        {443, "192.0.2.2:443", "https://192.0.2.2", Verdict::Allow},
        {443, "192.0.2.2:80", "https://192.0.2.2", Verdict::Forbidden},
        {443, "192.0.2.2", "http://192.0.2.2", Verdict::Forbidden},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.host) + " | " + row.origin);
        AccessGuard guard(AccessToken::fromText(kToken), "192.0.2.2", row.port, Scheme::Https);
        HttpRequest request = socketRequest(good, row.origin);
        request.host = row.host;
        EXPECT_EQ(guard.check(request).verdict, row.verdict);
    }
}

}  // namespace
}  // namespace server
