#include "Platform/Server/ScreenHandshake.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <optional>

namespace server {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kProofDigits = 64;
constexpr const char* kHandshakeFirst = "the handshake comes first: hello, then the proof";

std::string hmacHex(const AccessToken& token, const std::string& message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const std::string& key = token.text();
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    return hexText(std::string_view(reinterpret_cast<const char*>(digest), length));
}

bool isLowerHex(const std::string& text, std::size_t digits)
{
    return text.size() == digits &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The string field `name` of a message of type `type`, or nothing when the
// message is anything else.
std::optional<std::string> field(std::string_view message, std::string_view type, const char* name)
{
    const Json parsed = Json::parse(message, nullptr, false);
    if (!parsed.is_object() || parsed.size() != 2 || !parsed.contains("type") || parsed["type"] != type ||
        !parsed.contains(name) || !parsed[name].is_string())
        return std::nullopt;
    return parsed[name].get<std::string>();
}

GateStep refused(std::uint16_t code, std::string reason)
{
    GateStep step;
    step.outcome = GateStep::Outcome::Refused;
    step.closeCode = code;
    step.reason = std::move(reason);
    return step;
}

}  // namespace

std::string serverProof(const AccessToken& token, std::string_view clientNonce, std::string_view serverNonce)
{
    return hmacHex(token, "velmark-server\n" + std::string(clientNonce) + "\n" + std::string(serverNonce));
}

std::string clientProof(const AccessToken& token, std::string_view serverNonce, std::string_view clientNonce)
{
    return hmacHex(token, "velmark-client\n" + std::string(serverNonce) + "\n" + std::string(clientNonce));
}

GateStep ScreenHandshake::take(std::string_view message)
{
    return m_serverNonce.empty() ? takeHello(message) : takeProof(message);
}

GateStep ScreenHandshake::takeHello(std::string_view message)
{
    auto nonce = field(message, "hello", "nonce");
    if (!nonce || !isLowerHex(*nonce, 2 * kNonceBytes))
        return refused(kPolicyCloseCode, kHandshakeFirst);
    auto serverNonce = randomHex(kNonceBytes);
    if (!serverNonce)
        return refused(kInternalErrorCloseCode, serverNonce.error().text);
    m_clientNonce = std::move(*nonce);
    m_serverNonce = std::move(*serverNonce);
    GateStep step;
    step.reply = Json{{"type", "welcome"}, {"nonce", m_serverNonce}, {"proof", serverProof(m_token, m_clientNonce, m_serverNonce)}}.dump();
    return step;
}

GateStep ScreenHandshake::takeProof(std::string_view message)
{
    auto proof = field(message, "proof", "proof");
    if (!proof)
        return refused(kPolicyCloseCode, kHandshakeFirst);
    const std::string expected = clientProof(m_token, m_serverNonce, m_clientNonce);
    // Compared in constant time; a proof of another length is simply wrong.
    const bool proven = isLowerHex(*proof, kProofDigits) && CRYPTO_memcmp(proof->data(), expected.data(), kProofDigits) == 0;
    if (!proven)
        return refused(kSecretRefusedCloseCode, kSecretRefusedReason);
    GateStep step;
    step.outcome = GateStep::Outcome::Admitted;
    return step;
}

}  // namespace server
