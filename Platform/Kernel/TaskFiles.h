// Keeps each task's stat and statm files open between refreshes, so that a
// refresh costs a pread per file instead of an open, a read and a close, and
// remembers each task's owner, read once when the task is first seen (the
// core settles a process's owner then too).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "Platform/Kernel/FileRead.h"
#include "Platform/Kernel/KernelInterface.h"

namespace kernel {

// The soft open-files limit before and after raiseOpenFileLimit.
struct OpenFileLimit {
    std::uint64_t before = 0;
    std::uint64_t now = 0;
};

// Raises the process's soft open-files limit to its hard one. A machine with
// thousands of tasks needs thousands of kept files, and the soft limit is
// often 1024 while the hard one is far higher. Kept files do without it:
// where no descriptor can be spared, a task's files are read and closed.
base::Result<OpenFileLimit> raiseOpenFileLimit();

// Whether task files stay open for the next refresh. A program that reads
// the tasks only once saves the descriptor work by closing them at once.
enum class TaskFilePolicy { KeepOpen, CloseAfterRead };

// The per-task files read on every refresh: stat for state, name, times and
// sizes, statm for the exact resident size (stat's is the kernel's cheap
// per-CPU estimate, off by up to a few hundred pages).
enum class TaskFile { Stat, Statm };

class TaskFiles {
public:
    TaskFiles(std::filesystem::path procRoot, TaskFilePolicy policy);

    // The text of the task's file, in `buffer`. Fails with ESRCH when the
    // task has ended.
    base::Result<std::string_view> read(Pid pid, TaskFile file, std::span<char> buffer);

    // The effective user id of the task `pid` started at `startTime`, read
    // once per task.
    base::Result<Uid> owner(Pid pid, std::uint64_t startTime);

    // Closes the files of tasks not in `livingPids` (sorted ascending).
    void keepOnly(std::span<const Pid> livingPids);

private:
    struct Entry {
        // By TaskFile; invalid when not kept or no descriptor could be spared.
        std::array<FileDescriptor, 2> files;
        std::optional<std::uint64_t> ownerStartTime;
        Uid owner = 0;
    };

    // "<pid>/<file>" (or "<pid>" alone) relative to the proc root.
    class TaskPath {
    public:
        TaskPath(Pid pid, std::string_view file);
        const char* c_str() const { return m_text; }

    private:
        char m_text[32];
    };

    base::Result<int> procDirectory();
    // Opens a file of the task; ESRCH when the task has ended.
    base::Result<FileDescriptor> openTaskFile(Pid pid, std::string_view file);
    base::Result<Uid> readOwner(Pid pid);

    std::filesystem::path m_procRoot;
    FileDescriptor m_procDirectory;  // opened on first use
    TaskFilePolicy m_policy;
    bool m_directoryShowsEffectiveUser;
    std::unordered_map<Pid, Entry> m_entries;
};

}  // namespace kernel
