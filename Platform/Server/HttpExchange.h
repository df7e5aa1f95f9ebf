#pragma once
// Plain records for one HTTP exchange, so the request policy and the file
// serving can be written and tested without the network library.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

enum class RequestKind { Page, WebSocketUpgrade };

struct HttpRequest {
    std::string method;
    std::string target;  // as sent: path and query, still percent-encoded
    std::string host;
    std::string origin;
    // The WebSocket subprotocols offered, every Sec-WebSocket-Protocol
    // header joined with ", ".
    std::string protocols;
    // Every Authorization header joined with ", " (more than one is refused).
    std::string authorization;
    // Every Accept header joined with ", ".
    std::string accept;
    RequestKind kind = RequestKind::Page;
    // How many Host headers came; anything but one is malformed.
    int hostHeaders = 1;
    // The request announced a body (Content-Length or Transfer-Encoding),
    // which nothing served here reads.
    bool announcesBody = false;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // A short plain-text answer, such as a refusal; it names no detail of why.
    static HttpResponse plain(int status, std::string text)
    {
        return HttpResponse{status, "text/plain; charset=utf-8", std::move(text), {}};
    }
};

// WebSocket close codes the server gives: a message it does not take, a
// failure of its own, and (4000 to 4999 are for applications) a secret
// refused, most often a tab left open from an earlier run.
inline constexpr std::uint16_t kPolicyCloseCode = 1008;
inline constexpr std::uint16_t kInternalErrorCloseCode = 1011;
inline constexpr std::uint16_t kSecretRefusedCloseCode = 4401;
inline constexpr const char* kSecretRefusedReason = "this address is not the running program's: open the address it printed";

// One turn of a WebSocket's opening exchange.
struct GateStep {
    enum class Outcome { Continue, Admitted, Refused };
    Outcome outcome = Outcome::Continue;
    std::string reply;           // sent to the client when not empty
    std::uint16_t closeCode = 0;  // Refused: the socket closes with this code
    std::string reason;          // and this reason
};

// What a WebSocket must show, in its first messages, before it is the
// screen's: until then it is open to anyone and counts as such.
class SocketGate {
public:
    virtual ~SocketGate() = default;
    virtual GateStep take(std::string_view message) = 0;
};

// What becomes of a WebSocket upgrade request.
struct UpgradeAnswer {
    // Sent instead of upgrading (foreign Host or Origin, wrong path).
    std::optional<HttpResponse> refusal;
    // The subprotocol named in the handshake's answer; empty for none.
    std::string protocol;
    // Upgrade, then close at once with this reason and nothing sent: the
    // browser's page can tell a refused secret from a network failure, which
    // a plain 403 would not let it.
    std::optional<std::string> refusedSecret;
    // The exchange the socket goes through before it opens; none: it opens
    // at once.
    std::shared_ptr<SocketGate> gate;
};

}  // namespace server
