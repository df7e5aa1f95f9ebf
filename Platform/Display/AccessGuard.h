#pragma once
// Decides whether a browser's request may be answered: it must name this
// server in its Host header (against DNS rebinding), carry the run's token
// (in the query once, then in a cookie), and, for a WebSocket, come from a
// page of this same server.

#include "Platform/Display/AccessToken.h"
#include "Platform/Display/HttpExchange.h"

#include <cstdint>
#include <string>

namespace display {

enum class Verdict { Allow, Forbidden };

struct AccessCheck {
    Verdict verdict = Verdict::Forbidden;
    // The token came in the query: the answer should set the cookie and send
    // the browser to `cleanTarget`, so the token leaves the address bar.
    bool tokenInQuery = false;
    std::string cleanTarget;
};

class AccessGuard {
public:
    AccessGuard(AccessToken token, std::string listenAddress, std::uint16_t port);

    AccessCheck check(const HttpRequest& request) const;
    bool hostAllowed(const std::string& host) const;
    bool originAllowed(const std::string& origin, const std::string& host) const;

    std::string cookieName() const;
    // The Set-Cookie value: script cannot read it and other sites cannot send it.
    std::string cookieHeader() const;
    // The address to print on start, with the token.
    std::string startAddress() const;

private:
    AccessToken m_token;
    std::string m_listenAddress;
    std::uint16_t m_port;
};

}  // namespace display
