#include "Classes/SnapshotJson.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

// The document is written straight into one string, in the layout a dump of
// an nlohmann tree gives (keys in alphabetical order, two-space indents), so
// readers of earlier versions get the same text. Building the tree first
// cost more than reading the processes did.
namespace {

class JsonText
{
public:
    std::string take() { return std::move(m_text); }

    void openObject() { open('{'); }
    void closeObject() { close('}'); }
    void openArray() { open('['); }
    void closeArray() { close(']'); }

    // Starts a member of the open object; its value follows. Names are
    // this file's own and need no escapes.
    void key(std::string_view name)
    {
        element();
        m_text += '"';
        m_text += name;
        m_text += "\": ";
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
    // Numbers and strings are nlohmann's own texts: the shortest digits that
    // read back exactly (null when not finite), and names, which are the
    // kernel's bytes and need not be UTF-8, with each invalid stretch as
    // one U+FFFD.
    void value(double number)
    {
        element();
        m_text += nlohmann::json(number).dump();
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

    void appendString(std::string_view text)
    {
        // Nearly every name is printable ASCII without quotes or
        // backslashes, which stands as it is.
        const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
            return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
        });
        if (plain) {
            m_text += '"';
            m_text += text;
            m_text += '"';
            return;
        }
        m_text += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    void newLine()
    {
        m_text += '\n';
        m_text.append(2 * static_cast<std::size_t>(m_depth), ' ');
    }

    std::string m_text;
    int m_depth = 0;
    bool m_empty = true;
    bool m_afterKey = false;
};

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
