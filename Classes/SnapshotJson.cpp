#include "Classes/SnapshotJson.h"

#include <nlohmann/json.hpp>

std::string snapshotJson(const Snapshot& snapshot)
{
    nlohmann::json memory = {
        {"totalMB", snapshot.memInfo.totalMem},       {"usedMB", snapshot.memInfo.usedMem},
        {"freeMB", snapshot.memInfo.freeMem},         {"activeMB", snapshot.activeMem},
        {"inactiveMB", snapshot.inactiveMem},         {"wiredMB", snapshot.wiredMem},
    };
    nlohmann::json document = {{"memory", memory}};
    if (snapshot.hasCpuShares) {
        document["cpu"] = {{"user", snapshot.userLoad}, {"system", snapshot.systemLoad}, {"idle", snapshot.idleLoad}};
    }
    nlohmann::json processes = nlohmann::json::array();
    for (const SnapshotRow& row : snapshot.rows) {
        processes.push_back({
            {"pid", row.pid},
            {"name", row.procName},
            {"user", row.userName},
            {"memoryMB", row.memSize},
            {"virtualMB", row.virtualSize},
            {"cpuLoad", row.cpuLoad},
            {"cpuTimeMs", row.cpuTime},
            {"inWhiteList", row.inWhiteList},
        });
    }
    document["processes"] = std::move(processes);
    // Names are the kernel's bytes and need not be UTF-8; replace what is not.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
