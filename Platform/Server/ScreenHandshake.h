#pragma once
// The first messages of the screen's WebSocket, in which the browser and the
// program each prove that they hold the run's token without sending it:
//
//   browser: {"type":"hello","nonce":CLIENT}
//   program: {"type":"welcome","nonce":SERVER,"proof":HMAC(token, "velmark-server\n" CLIENT "\n" SERVER)}
//   browser: {"type":"proof","proof":HMAC(token, "velmark-client\n" SERVER "\n" CLIENT)}
//
// The program proves itself first, over the browser's fresh nonce, so a
// listener that is not the program learns nothing the browser derived from
// the token; the browser's proof covers the program's fresh nonce, so
// nothing seen on one socket opens another.

#include "Platform/Server/AccessToken.h"
#include "Platform/Server/HttpExchange.h"

#include <string>
#include <string_view>

namespace server {

// Nonces are 128 bits as 32 lowercase hex digits; proofs are HMAC-SHA-256
// as 64.
inline constexpr std::size_t kNonceBytes = 16;

// The program's proof and the browser's, as lowercase hex.
std::string serverProof(const AccessToken& token, std::string_view clientNonce, std::string_view serverNonce);
std::string clientProof(const AccessToken& token, std::string_view serverNonce, std::string_view clientNonce);

class ScreenHandshake final : public SocketGate {
public:
    explicit ScreenHandshake(AccessToken token) : m_token(std::move(token)) {}

    GateStep take(std::string_view message) override;

private:
    GateStep takeHello(std::string_view message);
    GateStep takeProof(std::string_view message);

    AccessToken m_token;
    std::string m_clientNonce;
    std::string m_serverNonce;  // empty until the hello came
};

}  // namespace server
