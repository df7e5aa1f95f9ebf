#include "Platform/Kernel/TaskFiles.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "Platform/Kernel/ProcText.h"

namespace kernel {
namespace {

// Kept descriptors are moved to this number or above, so that the low
// numbers stay free for code that needs them below FD_SETSIZE (select).
constexpr int kFirstKeptDescriptor = 1024;

// A machine with thousands of tasks needs thousands of kept files; the soft
// limit is often 1024 while the hard one is far higher.
void raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Moves `file` above the low numbers; gives an invalid descriptor when the
// limit leaves no room there, and the caller then reads without keeping.
FileDescriptor keepable(FileDescriptor file)
{
    const int high = ::fcntl(file.get(), F_DUPFD_CLOEXEC, kFirstKeptDescriptor);
    return FileDescriptor(high);
}

Error ended(Pid pid)
{
    return Error{ESRCH, "task " + std::to_string(pid) + " has ended"};
}

Result<std::string_view> readInto(const FileDescriptor& file, std::span<char> buffer, Pid pid)
{
    for (;;) {
        const ssize_t got = ::pread(file.get(), buffer.data(), buffer.size(), 0);
        if (got > 0)
            return std::string_view(buffer.data(), static_cast<std::size_t>(got));
        if (got == 0 || errno == ESRCH)
            return ended(pid);
        if (errno != EINTR)
            return errnoError(errno, "stat of task " + std::to_string(pid));
    }
}

}  // namespace

TaskFiles::TaskFiles(std::filesystem::path procRoot) : m_procRoot(std::move(procRoot))
{
    raiseOpenFileLimit();
}

std::filesystem::path TaskFiles::taskPath(Pid pid, std::string_view file) const
{
    return m_procRoot / std::to_string(pid) / file;
}

Result<std::string_view> TaskFiles::readStat(Pid pid, std::span<char> buffer)
{
    if (const auto it = m_entries.find(pid); it != m_entries.end() && it->second.stat.valid()) {
        auto text = readInto(it->second.stat, buffer, pid);
        if (text || text.error().code != ESRCH)
            return text;
        // The kept file belongs to a task that ended; the id may already
        // name a new task, which the path below opens.
        m_entries.erase(it);
    }

    auto opened = openForReading(taskPath(pid, "stat"));
    if (!opened)
        return opened.error().code == ENOENT ? Result<std::string_view>(ended(pid)) : opened.error();
    auto text = readInto(*opened, buffer, pid);
    if (text)
        m_entries[pid].stat = keepable(std::move(opened).value());
    return text;
}

Result<Uid> TaskFiles::owner(Pid pid, std::uint64_t startTime)
{
    Entry& entry = m_entries[pid];
    if (entry.ownerStartTime != startTime) {
        auto uid = readOwner(pid, entry);
        if (!uid)
            return uid;
        entry.owner = *uid;
        entry.ownerStartTime = startTime;
    }
    return entry.owner;
}

Result<Uid> TaskFiles::readOwner(Pid pid, const Entry& entry) const
{
    struct stat info {};
    const int result = entry.stat.valid() ? ::fstat(entry.stat.get(), &info)
                                          : ::stat(taskPath(pid, "").c_str(), &info);
    if (result != 0)
        return errno == ENOENT ? ended(pid) : errnoError(errno, "owner of task " + std::to_string(pid));
    // The files of a non-dumpable task belong to root whoever runs it, so a
    // root owner is checked against the task's own credentials.
    if (info.st_uid != 0)
        return static_cast<Uid>(info.st_uid);
    auto status = readTextFile(taskPath(pid, "status"));
    if (!status)
        return status.error().code == ENOENT ? ended(pid) : status.error();
    if (const auto uid = parseEffectiveUid(*status))
        return *uid;
    return Error{EINVAL, "no Uid line in the status of task " + std::to_string(pid)};
}

void TaskFiles::keepOnly(std::span<const Pid> livingPids)
{
    std::erase_if(m_entries, [&](const auto& entry) {
        return !std::binary_search(livingPids.begin(), livingPids.end(), entry.first);
    });
}

}  // namespace kernel
