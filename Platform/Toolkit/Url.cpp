/*
 * Accepts or refuses an address by its characters alone and reads its scheme, without resolving,
 * rebuilding or decoding anything.
 */
#include "Platform/Toolkit/Url.h"

#include <cctype>

namespace toolkit {

namespace {
bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Unreserved and reserved characters of RFC 3986, plus '%' for escapes.
bool isAddressCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Leaves 0x21 to 0x7E, so spaces, control characters and UTF-8 bytes outside ASCII have to
    // arrive percent-escaped.
    if (byte <= 0x20 || byte >= 0x7F)
        return false;
    switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
        return false;
    default:
        return true;
    }
}
} // namespace

std::optional<Url> Url::parse(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isAddressCharacter(text[i]))
            return std::nullopt;
        // Both digits must lie inside the text: in "a%2" the '%' is at 1 and 1 + 2 reaches the
        // size 3, so it is refused before text[3] is read.
        if (text[i] == '%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return std::nullopt;
    }
    return Url(std::string(text));
}

std::string Url::scheme() const
{
    const std::size_t colon = m_text.find(':');
    if (colon == std::string::npos)
        return {};
    std::string scheme = m_text.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

} // namespace toolkit
