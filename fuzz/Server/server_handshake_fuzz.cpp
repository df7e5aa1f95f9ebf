// Arbitrary messages, one a line, as the first messages of a screen socket:
// whatever comes, the handshake never lets in a socket that did not prove
// the token over the server's fresh nonce, and it answers only a hello.

#include "Platform/Server/ScreenHandshake.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    server::ScreenHandshake handshake(server::AccessToken::fromText("0123456789abcdef0123456789abcdef"));
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int turn = 0; turn < 3 && !rest.empty(); ++turn) {
        const auto end = rest.find('\n');
        const server::GateStep step = handshake.take(rest.substr(0, end));
        if (step.outcome == server::GateStep::Outcome::Admitted)
            std::abort();
        if (step.outcome == server::GateStep::Outcome::Refused)
            break;
        if (turn > 0 && !step.reply.empty())
            std::abort();
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return 0;
}
