#pragma once
// Decides whether a browser's request may be answered. Every request must
// name this server in its Host header (against DNS rebinding): by an
// address it listens on, or, over TLS, by a host name its certificate
// names, which a rebound name cannot pass off as its own. The client's
// files need no secret; the screen's WebSocket must come from a page of this
// same server, and then proves the run's token in its first messages without
// sending it (ScreenHandshake.h). The token travels in the address's
// fragment, which browsers send to no server, and is never put in a cookie:
// cookies go to every port of a host, so any other server on the machine
// would receive it.

#include "Platform/Server/AccessToken.h"
#include "Platform/Server/HttpExchange.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// SecretRefused: a same-origin socket that offers a token as a subprotocol,
// as pages of earlier versions did: it is told its address is stale.
enum class Verdict { Allow, Forbidden, SecretRefused };

struct AccessCheck {
    Verdict verdict = Verdict::Forbidden;
    // An address of the older form, with the token in the query: the answer
    // sends the browser here, a path on this server with the token moved
    // into the fragment.
    std::string redirect;
};

// The subprotocol the client names, and the prefix of the one that carried
// the token in earlier versions ("token.<hex>").
inline constexpr const char* kScreenProtocol = "velmark";
inline constexpr const char* kTokenProtocolPrefix = "token.";

// Whether a Sec-WebSocket-Protocol value offers the subprotocol `name`.
bool protocolOffered(std::string_view protocols, std::string_view name);

// How the listener speaks: pages of an HTTPS listener have https origins.
enum class Scheme { Http, Https };

class AccessGuard {
public:
    // `certifiedNames`, the host names of the server's certificate, count
    // over HTTPS only.
    AccessGuard(AccessToken token, std::string listenAddress, std::uint16_t port, Scheme scheme = Scheme::Http,
                std::vector<std::string> certifiedNames = {});

    AccessCheck check(const HttpRequest& request) const;
    bool hostAllowed(const std::string& host) const;
    bool originAllowed(const std::string& origin, const std::string& host) const;

    const AccessToken& token() const { return m_token; }
    // The address to print on start, with the token in its fragment, naming
    // `host` (an IP address) or, when empty, the listen address (127.0.0.1
    // for a wildcard).
    std::string startAddress(const std::string& host = {}) const;

private:
    AccessToken m_token;
    std::string m_listenAddress;
    std::uint16_t m_port;
    Scheme m_scheme;
    std::vector<std::string> m_certifiedNames;  // lowercase
};

}  // namespace server
