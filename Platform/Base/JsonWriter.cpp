#include "Platform/Base/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace base {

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
    separate();
    appendQuoted(name);
    m_out.append(m_layout == JsonLayout::Indented ? ": " : ":");
    m_afterKey = true;
}

void JsonWriter::string(std::string_view text)
{
    separate();
    appendQuoted(text);
}

void JsonWriter::appendQuoted(std::string_view text)
{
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
    // faster than doubles, and below 10^15 a dump writes them in full.
    constexpr double kWholeInFull = 1e15;
    if (std::trunc(value) == value && std::fabs(value) < kWholeInFull && !(value == 0 && std::signbit(value))) {
        integer(static_cast<std::int64_t>(value));
        m_out.append(".0");
        return;
    }
    separate();
    appendShortest(value);
}

// The shortest digits that read back as `value`, placed as a dump of a JSON
// tree places them: in full up to 15 digits before the point and from
// 0.001 on, else with an exponent of at least two digits; a double always
// shows a point or an exponent, for readers that tell it from an integer.
void JsonWriter::appendShortest(double value)
{
    char scientific[32];
    const auto end = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    std::string_view text(scientific, static_cast<std::size_t>(end - scientific));
    if (text.front() == '-') {
        m_out.push_back('-');
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    std::string digits(text.substr(0, e));
    if (digits.size() > 1)
        digits.erase(1, 1); // the point after the first digit
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    constexpr int kMostInFull = 15;
    constexpr int kFewestInFull = -4;
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1; // where the point goes, counted from the first digit
    if (k <= n && n <= kMostInFull) {
        m_out.append(digits);
        m_out.append(static_cast<std::size_t>(n - k), '0');
        m_out.append(".0");
    } else if (0 < n && n <= kMostInFull) {
        m_out.append(digits, 0, static_cast<std::size_t>(n));
        m_out.push_back('.');
        m_out.append(digits, static_cast<std::size_t>(n));
    } else if (kFewestInFull < n && n <= 0) {
        m_out.append("0.");
        m_out.append(static_cast<std::size_t>(-n), '0');
        m_out.append(digits);
    } else {
        m_out.push_back(digits[0]);
        if (k > 1) {
            m_out.push_back('.');
            m_out.append(digits, 1);
        }
        m_out.push_back('e');
        m_out.push_back(n - 1 < 0 ? '-' : '+');
        const int magnitude = std::abs(n - 1);
        if (magnitude < 10)
            m_out.push_back('0');
        char exponentDigits[8];
        m_out.append(exponentDigits, std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, magnitude).ptr);
    }
}

}  // namespace base
