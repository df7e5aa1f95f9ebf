#include "Platform/Display/JsonWriter.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace display {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool needsCare(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80; }

struct Utf8Sequence {
    std::size_t length; // bytes it covers; an ill-formed one is replaced whole
    bool valid;
};

// The sequence starting at a byte of 0x80 or above. An ill-formed one ends
// before the first byte that cannot continue it, so that byte is read again
// on its own (Unicode's "maximal subpart" replacement, as nlohmann does).
Utf8Sequence readSequence(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size())
            return {k, false};
        const auto next = static_cast<unsigned char>(text[at + k]);
        if (next < low || next > high)
            return {k, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

}  // namespace

void JsonWriter::key(std::string_view name)
{
    string(name);
    m_out.push_back(':');
    m_needsComma = false;
}

void JsonWriter::string(std::string_view text)
{
    separate();
    m_out.push_back('"');
    appendEscaped(text);
    m_out.push_back('"');
}

void JsonWriter::appendEscaped(std::string_view text)
{
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::size_t clean = 0; // start of the bytes not yet copied
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (!needsCare(byte)) {
            ++at;
            continue;
        }
        if (byte >= 0x80) {
            const auto sequence = readSequence(text, at);
            if (sequence.valid) {
                at += sequence.length;
                continue;
            }
            m_out.append(text.substr(clean, at - clean));
            m_out.append(kReplacement);
            at += sequence.length;
            clean = at;
            continue;
        }
        m_out.append(text.substr(clean, at - clean));
        switch (byte) {
        case '"': m_out.append("\\\""); break;
        case '\\': m_out.append("\\\\"); break;
        case '\b': m_out.append("\\b"); break;
        case '\f': m_out.append("\\f"); break;
        case '\n': m_out.append("\\n"); break;
        case '\r': m_out.append("\\r"); break;
        case '\t': m_out.append("\\t"); break;
        default:
            m_out.append("\\u00");
            m_out.push_back(kHex[byte >> 4]);
            m_out.push_back(kHex[byte & 0xF]);
        }
        clean = ++at;
    }
    m_out.append(text.substr(clean));
}

void JsonWriter::number(double value)
{
    if (!std::isfinite(value)) {
        null();
        return;
    }
    // Most numbers on a screen are whole: integers print several times
    // faster than doubles, and below 2^53 they are exact.
    constexpr double kExactIntegers = 9007199254740992.0;
    if (std::trunc(value) == value && std::fabs(value) < kExactIntegers && !(value == 0 && std::signbit(value))) {
        integer(static_cast<std::int64_t>(value));
        m_out.append(".0");
        return;
    }
    separate();
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::string_view written(digits, static_cast<std::size_t>(end - digits));
    m_out.append(written);
    // A double stays a double for readers that tell the two apart.
    if (written.find_first_of(".e") == std::string_view::npos)
        m_out.append(".0");
}

}  // namespace display
