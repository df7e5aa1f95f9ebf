#include "Platform/Server/AccessToken.h"

#include <sys/random.h>

#include <cerrno>

namespace server {

namespace {
constexpr std::size_t kTokenBytes = 16;
}

base::Result<std::string> randomHex(std::size_t count)
{
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return base::Error{errno, "the system's random source failed; not serving the screen without a secret"};
        }
        filled += static_cast<std::size_t>(got);
    }
    return hexText(bytes);
}

std::string hexText(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (unsigned char byte : bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0f];
    }
    return text;
}

base::Result<AccessToken> AccessToken::generate()
{
    auto text = randomHex(kTokenBytes);
    if (!text)
        return text.error();
    return AccessToken(std::move(*text));
}
AccessToken AccessToken::fromText(std::string text) { return AccessToken(std::move(text)); }

bool AccessToken::matches(std::string_view candidate) const
{
    if (candidate.size() != m_text.size() || m_text.empty())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < m_text.size(); ++i)
        difference |= static_cast<unsigned char>(m_text[i] ^ candidate[i]);
    return difference == 0;
}

}  // namespace server
