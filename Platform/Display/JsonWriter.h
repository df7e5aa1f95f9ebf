#pragma once
// Writes JSON text straight onto the end of one string, for messages too
// large to build as a tree first. The caller nests objects and arrays in
// order; the writer places the commas and escapes the strings.

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace display {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The name of the next member of the object being written.
    void key(std::string_view name);

    // Control characters, quotes and backslashes are escaped and valid UTF-8
    // passes through; each ill-formed sequence becomes one U+FFFD, as
    // nlohmann's dump with error_handler_t::replace writes it.
    void string(std::string_view text);
    void boolean(bool value) { raw(value ? "true" : "false"); }
    void null() { raw("null"); }
    template <std::integral Integer>
    void integer(Integer value)
    {
        separate();
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_out.append(digits, end);
    }
    // A text that reads back as the same double: whole numbers below 2^53
    // in full with ".0" (as nlohmann writes them), others the shortest that
    // round-trips. JSON has no infinity or NaN, so those are null.
    void number(double value);
    // A value that is already JSON text, such as one written earlier.
    void raw(std::string_view json)
    {
        separate();
        m_out.append(json);
    }

private:
    void separate()
    {
        if (m_needsComma)
            m_out.push_back(',');
        m_needsComma = true;
    }
    void open(char bracket)
    {
        separate();
        m_out.push_back(bracket);
        m_needsComma = false;
    }
    void close(char bracket)
    {
        m_out.push_back(bracket);
        m_needsComma = true;
    }
    void appendEscaped(std::string_view text);

    std::string& m_out;
    bool m_needsComma = false;
};

}  // namespace display
