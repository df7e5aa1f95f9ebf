#include "Classes/SnapshotJson.h"

#include "Platform/Base/JsonWriter.h"

#include <string_view>
#include <utility>

// The document is written straight into one string, in the layout a dump of
// a JSON tree with two-space indents gives (keys in alphabetical order), so
// readers of earlier versions get the same text. Building the tree first
// cost more than reading the processes did.
std::string snapshotJson(const Snapshot& snapshot)
{
    std::string text;
    base::JsonWriter json(text, base::JsonLayout::Indented);
    json.beginObject();
    if (snapshot.hasCpuShares) {
        json.key("cpu");
        json.beginObject();
        json.key("idle");
        json.number(double{snapshot.idleLoad});
        json.key("system");
        json.number(double{snapshot.systemLoad});
        json.key("user");
        json.number(double{snapshot.userLoad});
        json.endObject();
    }
    json.key("memory");
    json.beginObject();
    const std::pair<const char*, int> memory[] = {
        {"activeMB", snapshot.activeMem},         {"freeMB", snapshot.memInfo.freeMem},
        {"inactiveMB", snapshot.inactiveMem},     {"totalMB", snapshot.memInfo.totalMem},
        {"usedMB", snapshot.memInfo.usedMem},     {"wiredMB", snapshot.wiredMem},
    };
    for (const auto& [name, megabytes] : memory) {
        json.key(name);
        json.integer(megabytes);
    }
    json.endObject();
    json.key("processes");
    json.beginArray();
    for (const SnapshotRow& row : snapshot.rows) {
        json.beginObject();
        json.key("cpuLoad");
        json.number(double{row.cpuLoad});
        json.key("cpuTimeMs");
        json.number(row.cpuTime);
        json.key("inWhiteList");
        json.boolean(row.inWhiteList);
        json.key("memoryMB");
        json.number(double{row.memSize});
        json.key("name");
        json.string(row.procName);
        json.key("pid");
        json.integer(row.pid);
        json.key("user");
        json.string(row.userName);
        json.key("virtualMB");
        json.number(double{row.virtualSize});
        json.endObject();
    }
    json.endArray();
    json.endObject();
    text += '\n';
    return text;
}
