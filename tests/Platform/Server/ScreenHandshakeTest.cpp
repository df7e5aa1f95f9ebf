// The socket's opening exchange as the server plays it: the proofs both
// ends compute, the way in, and every way it refuses.
#include "Platform/Server/ScreenHandshake.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <string>

namespace server {
namespace {

using Json = nlohmann::json;

const AccessToken kToken = AccessToken::fromText("0123456789abcdef0123456789abcdef");
const std::string kClientNonce(32, 'a');

std::string hello(const std::string& nonce) { return Json{{"type", "hello"}, {"nonce", nonce}}.dump(); }
std::string proofMessage(const std::string& proof) { return Json{{"type", "proof"}, {"proof", proof}}.dump(); }

// The server's welcome to a hello with `kClientNonce`.
Json welcome(ScreenHandshake& handshake)
{
    const GateStep step = handshake.take(hello(kClientNonce));
    EXPECT_EQ(step.outcome, GateStep::Outcome::Continue);
    return Json::parse(step.reply);
}

// Pinned against Python's hmac module: the page (handshake.js) computes the
// same texts, so a change here breaks every browser.
TEST(ScreenHandshake, ProofsAreHmacSha256OfLabelledNonces)
{
    const std::string serverNonce(32, 'b');
    EXPECT_EQ(serverProof(kToken, kClientNonce, serverNonce), "bf77f4e366b465507b961f5e62cb420c34ad37ef8a3f4ec720f0f396ffb7a793");
    EXPECT_EQ(clientProof(kToken, serverNonce, kClientNonce), "d27f870e34bba69a8b1e7285409f7a78a5c7298315f6394028ef7c01a49c0f1d");
}

TEST(ScreenHandshake, TheServerProvesItselfFirstThenTheClientsProofLetsItIn)
{
    ScreenHandshake handshake(kToken);
    const Json answer = welcome(handshake);
    ASSERT_EQ(answer["type"], "welcome");
    const std::string serverNonce = answer["nonce"];
    EXPECT_EQ(serverNonce.size(), 32u);
    EXPECT_EQ(serverNonce.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(answer["proof"], serverProof(kToken, kClientNonce, serverNonce));
    // Nothing in the welcome is the token.
    EXPECT_EQ(answer.dump().find(kToken.text()), std::string::npos);

    const GateStep step = handshake.take(proofMessage(clientProof(kToken, serverNonce, kClientNonce)));
    EXPECT_EQ(step.outcome, GateStep::Outcome::Admitted);
    EXPECT_TRUE(step.reply.empty());
}

TEST(ScreenHandshake, EachSocketHasItsOwnNonceSoAProofOpensOneSocketOnly)
{
    ScreenHandshake first(kToken);
    ScreenHandshake second(kToken);
    const std::string firstNonce = welcome(first)["nonce"];
    const std::string secondNonce = welcome(second)["nonce"];
    EXPECT_NE(firstNonce, secondNonce);
    const GateStep replayed = second.take(proofMessage(clientProof(kToken, firstNonce, kClientNonce)));
    EXPECT_EQ(replayed.outcome, GateStep::Outcome::Refused);
    EXPECT_EQ(replayed.closeCode, kSecretRefusedCloseCode);
}

TEST(ScreenHandshake, AnythingButAHelloFirstIsRefusedAsOutOfTurn)
{
    for (const std::string& message : {std::string(R"({"type":"tap","id":1,"x":0,"y":0})"), std::string("not json"),
                                      std::string(R"({"type":"hello"})"), hello(std::string(32, 'A')), hello("abc"),
                                      hello(std::string(33, 'a')), std::string(R"({"type":"hello","nonce":7})"),
                                      std::string(R"({"type":"hello","nonce":")") + kClientNonce + R"(","more":1})",
                                      proofMessage(std::string(64, '0'))}) {
        SCOPED_TRACE(message);
        ScreenHandshake handshake(kToken);
        const GateStep step = handshake.take(message);
        EXPECT_EQ(step.outcome, GateStep::Outcome::Refused);
        EXPECT_EQ(step.closeCode, kPolicyCloseCode);
        EXPECT_TRUE(step.reply.empty());
    }
}

TEST(ScreenHandshake, AProofOfAnotherTokenOrNonceIsRefusedAsAStaleSecret)
{
    struct Row {
        const char* what;
        std::string (*proof)(const std::string& serverNonce);
    } rows[] = {
        {"another token", [](const std::string& n) { return clientProof(AccessToken::fromText("0123456789abcdef0123456789abcdee"), n, kClientNonce); }},
        {"the server's own proof sent back", [](const std::string& n) { return serverProof(kToken, kClientNonce, n); }},
        {"another client nonce", [](const std::string& n) { return clientProof(kToken, n, std::string(32, 'c')); }},
        {"upper case", [](const std::string& n) {
             std::string proof = clientProof(kToken, n, kClientNonce);
             for (auto& c : proof)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return proof;
         }},
        {"cut short", [](const std::string& n) { return clientProof(kToken, n, kClientNonce).substr(0, 63); }},
        {"the token itself", [](const std::string&) { return kToken.text(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ScreenHandshake handshake(kToken);
        const GateStep step = handshake.take(proofMessage(row.proof(welcome(handshake)["nonce"])));
        EXPECT_EQ(step.outcome, GateStep::Outcome::Refused);
        EXPECT_EQ(step.closeCode, kSecretRefusedCloseCode);
    }
    // A second hello in place of the proof is out of turn.
    ScreenHandshake handshake(kToken);
    welcome(handshake);
    EXPECT_EQ(handshake.take(hello(kClientNonce)).closeCode, kPolicyCloseCode);
}

}  // namespace
}  // namespace server
