// Keeps each task's stat file open between refreshes, so that a refresh costs
// one pread per task instead of an open, a read and a close, and remembers
// each task's owner, which does not change while the task lives.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "Platform/Kernel/FileDescriptor.h"
#include "Platform/Kernel/KernelInterface.h"

namespace kernel {

class TaskFiles {
public:
    explicit TaskFiles(std::filesystem::path procRoot);

    // The text of <procRoot>/<pid>/stat, in `buffer`. Fails with ESRCH when
    // the task has ended.
    Result<std::string_view> readStat(Pid pid, std::span<char> buffer);

    // The effective user id of the task `pid` started at `startTime`, read
    // once per task.
    Result<Uid> owner(Pid pid, std::uint64_t startTime);

    // Closes the files of tasks not in `livingPids` (sorted ascending).
    void keepOnly(std::span<const Pid> livingPids);

private:
    struct Entry {
        FileDescriptor stat;  // invalid when no descriptor could be spared
        std::optional<std::uint64_t> ownerStartTime;
        Uid owner = 0;
    };

    std::filesystem::path taskPath(Pid pid, std::string_view file) const;
    Result<Uid> readOwner(Pid pid, const Entry& entry) const;

    std::filesystem::path m_procRoot;
    std::unordered_map<Pid, Entry> m_entries;
};

}  // namespace kernel
