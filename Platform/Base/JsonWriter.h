#pragma once
// Writes JSON text straight onto the end of one string, for documents too
// large to build as a tree first: the screen's messages (compact) and
// velmark-snapshot's document (indented as a dump of a tree with two
// spaces, so that its readers get the text they always did). The caller
// nests objects and arrays in order; the writer places the commas, the
// line breaks and indents, and escapes the strings.

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace base {

enum class JsonLayout { Compact, Indented };

class JsonWriter {
public:
    explicit JsonWriter(std::string& out, JsonLayout layout = JsonLayout::Compact) : m_out(out), m_layout(layout) {}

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
    // A text that reads back as the same double, the one nlohmann's dump
    // writes: the shortest digits that round-trip, whole numbers below 10^15
    // in full with ".0". JSON has no infinity or NaN, so those are null.
    void number(double value);
    // A value that is already JSON text, such as one written earlier.
    void raw(std::string_view json)
    {
        separate();
        m_out.append(json);
    }

private:
    // Places the next value: straight after its key, else after a comma
    // when it is not the first of its container (on a line of its own when
    // indented).
    void separate()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_needsComma)
            m_out.push_back(',');
        if (m_layout == JsonLayout::Indented && m_depth > 0)
            newLine();
        m_needsComma = true;
    }
    void open(char bracket)
    {
        separate();
        m_out.push_back(bracket);
        ++m_depth;
        m_needsComma = false;
    }
    void close(char bracket)
    {
        --m_depth;
        // An empty container closes where it opened.
        if (m_layout == JsonLayout::Indented && m_needsComma)
            newLine();
        m_out.push_back(bracket);
        m_needsComma = true;
    }
    void newLine()
    {
        m_out.push_back('\n');
        m_out.append(2 * static_cast<std::size_t>(m_depth), ' ');
    }
    void appendQuoted(std::string_view text);
    void appendShortest(double value);
    void appendEscaped(std::string_view text);

    std::string& m_out;
    JsonLayout m_layout;
    int m_depth = 0;
    bool m_needsComma = false;
    bool m_afterKey = false;
};

}  // namespace base
