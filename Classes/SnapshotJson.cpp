#include "Classes/SnapshotJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

// The document is written straight into one string, in the layout readers
// of earlier versions got: keys in alphabetical order, two-space indents,
// numbers in their shortest exact form with ".0" on whole floats. Building a
// tree first cost more than reading the processes did.
namespace {

class JsonText
{
public:
    std::string take() { return std::move(m_text); }

    void openObject() { open('{'); }
    void closeObject() { close('}'); }
    void openArray() { open('['); }
    void closeArray() { close(']'); }

    // Starts a member of the open object; its value follows.
    void key(std::string_view name)
    {
        element();
        appendString(name);
        m_text += ": ";
        m_afterKey = true;
    }

    void value(int number)
    {
        element();
        char digits[16];
        m_text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    }
    void value(bool flag)
    {
        element();
        m_text += flag ? "true" : "false";
    }
    void value(double number)
    {
        element();
        appendFloat(number);
    }
    void value(std::string_view text)
    {
        element();
        appendString(text);
    }

private:
    void open(char bracket)
    {
        element();
        m_text += bracket;
        ++m_depth;
        m_empty = true;
    }

    void close(char bracket)
    {
        --m_depth;
        if (!m_empty)
            newLine();
        m_text += bracket;
        m_empty = false;
    }

    // Places the next element: right after its key, or on a line of its own
    // after a comma when it is not the first of its container.
    void element()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_depth == 0)
            return;
        if (!m_empty)
            m_text += ',';
        newLine();
        m_empty = false;
    }

    void newLine()
    {
        m_text += '\n';
        m_text.append(2 * static_cast<std::size_t>(m_depth), ' ');
    }

    void appendFloat(double number);
    void appendString(std::string_view text);

    std::string m_text;
    int m_depth = 0;
    bool m_empty = true;
    bool m_afterKey = false;
};

// Not finite has no JSON number: null. Otherwise the shortest digits that
// read back as the same double, fixed for decimal exponents from -4 to 15
// and scientific ("1.5e-05", "2e+20") beyond.
void JsonText::appendFloat(double number)
{
    if (!std::isfinite(number)) {
        m_text += "null";
        return;
    }
    if (number == 0) {
        m_text += std::signbit(number) ? "-0.0" : "0.0";
        return;
    }
    if (number < 0) {
        m_text += '-';
        number = -number;
    }
    char scientific[32];
    char* const end = std::to_chars(scientific, scientific + sizeof scientific, number, std::chars_format::scientific).ptr;
    const char* const mark = std::find(scientific, end, 'e');
    int exponent = 0;
    std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, exponent);
    std::string digits(static_cast<const char*>(scientific), mark);
    if (digits.size() > 1)
        digits.erase(1, 1);  // the point after the first digit
    const int count = static_cast<int>(digits.size());
    const int point = exponent + 1;  // digits before the decimal point
    constexpr int kMaxFixedPoint = 15, kMinFixedPoint = -3;
    if (count <= point && point <= kMaxFixedPoint) {
        m_text += digits;
        m_text.append(static_cast<std::size_t>(point - count), '0');
        m_text += ".0";
    } else if (0 < point && point <= kMaxFixedPoint) {
        m_text.append(digits, 0, static_cast<std::size_t>(point));
        m_text += '.';
        m_text.append(digits, static_cast<std::size_t>(point));
    } else if (kMinFixedPoint <= point && point <= 0) {
        m_text += "0.";
        m_text.append(static_cast<std::size_t>(-point), '0');
        m_text += digits;
    } else {
        m_text += digits[0];
        if (count > 1) {
            m_text += '.';
            m_text.append(digits, 1);
        }
        const int shown = point - 1;
        char power[8];
        m_text += shown < 0 ? "e-" : "e+";
        if (std::abs(shown) < 10)
            m_text += '0';
        m_text.append(power, std::to_chars(power, power + sizeof power, std::abs(shown)).ptr);
    }
}

// How many bytes of `rest` (which starts with a byte of 0x80 or more) form
// one UTF-8 character, and whether they do; when they do not, the count is
// that of the longest start of a valid character, at least one byte.
std::pair<std::size_t, bool> utf8Character(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t at = 1; at < length; ++at) {
        if (at >= rest.size())
            return {at, false};
        const auto byte = static_cast<unsigned char>(rest[at]);
        if (byte < low || byte > high)
            return {at, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

// Names are the kernel's bytes and need not be UTF-8: each invalid stretch
// becomes one U+FFFD.
void JsonText::appendString(std::string_view text)
{
    m_text += '"';
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const auto [length, valid] = utf8Character(text.substr(at));
            if (valid)
                m_text.append(text, at, length);
            else
                m_text += "\xEF\xBF\xBD";
            at += length;
            continue;
        }
        ++at;
        switch (c) {
        case '"': m_text += "\\\""; break;
        case '\\': m_text += "\\\\"; break;
        case '\b': m_text += "\\b"; break;
        case '\f': m_text += "\\f"; break;
        case '\n': m_text += "\\n"; break;
        case '\r': m_text += "\\r"; break;
        case '\t': m_text += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                m_text += "\\u00";
                m_text += kHex[c >> 4];
                m_text += kHex[c & 0xF];
            } else {
                m_text += c;
            }
        }
    }
    m_text += '"';
}

}  // namespace

std::string snapshotJson(const Snapshot& snapshot)
{
    JsonText json;
    json.openObject();
    if (snapshot.hasCpuShares) {
        json.key("cpu");
        json.openObject();
        json.key("idle");
        json.value(double{snapshot.idleLoad});
        json.key("system");
        json.value(double{snapshot.systemLoad});
        json.key("user");
        json.value(double{snapshot.userLoad});
        json.closeObject();
    }
    json.key("memory");
    json.openObject();
    const std::pair<const char*, int> memory[] = {
        {"activeMB", snapshot.activeMem},         {"freeMB", snapshot.memInfo.freeMem},
        {"inactiveMB", snapshot.inactiveMem},     {"totalMB", snapshot.memInfo.totalMem},
        {"usedMB", snapshot.memInfo.usedMem},     {"wiredMB", snapshot.wiredMem},
    };
    for (const auto& [name, megabytes] : memory) {
        json.key(name);
        json.value(megabytes);
    }
    json.closeObject();
    json.key("processes");
    json.openArray();
    for (const SnapshotRow& row : snapshot.rows) {
        json.openObject();
        json.key("cpuLoad");
        json.value(double{row.cpuLoad});
        json.key("cpuTimeMs");
        json.value(row.cpuTime);
        json.key("inWhiteList");
        json.value(row.inWhiteList);
        json.key("memoryMB");
        json.value(double{row.memSize});
        json.key("name");
        json.value(std::string_view(row.procName));
        json.key("pid");
        json.value(row.pid);
        json.key("user");
        json.value(std::string_view(row.userName));
        json.key("virtualMB");
        json.value(double{row.virtualSize});
        json.closeObject();
    }
    json.closeArray();
    json.closeObject();
    std::string text = json.take();
    text += '\n';
    return text;
}
