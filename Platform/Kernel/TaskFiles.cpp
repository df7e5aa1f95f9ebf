#include "Platform/Kernel/TaskFiles.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <string>

#include "Platform/Kernel/ProcText.h"

namespace kernel {
namespace {

// Kept descriptors are moved to this number or above, so that the low
// numbers stay free for code that needs them below FD_SETSIZE (select).
constexpr int kFirstKeptDescriptor = 1024;

// Moves `file` above the low numbers; gives an invalid descriptor when the
// limit leaves no room there, and the caller then reads without keeping.
FileDescriptor keepable(FileDescriptor file)
{
    const int high = ::fcntl(file.get(), F_DUPFD_CLOEXEC, kFirstKeptDescriptor);
    return FileDescriptor(high);
}

// Since Linux 4.11 a task's /proc directory belongs to its effective user
// even when the task is not dumpable (only the files in it go to root).
bool directoryShowsEffectiveUser()
{
    utsname names{};
    if (::uname(&names) != 0)
        return false;
    int major = 0, minor = 0;
    if (std::sscanf(names.release, "%d.%d", &major, &minor) != 2)
        return false;
    return major > 4 || (major == 4 && minor >= 11);
}

base::Error ended(Pid pid)
{
    return base::Error{ESRCH, "task " + std::to_string(pid) + " has ended"};
}

const char* fileName(TaskFile file)
{
    return file == TaskFile::Stat ? "stat" : "statm";
}

base::Result<std::string_view> readInto(const FileDescriptor& file, std::span<char> buffer, Pid pid, TaskFile which)
{
    for (;;) {
        const ssize_t got = ::pread(file.get(), buffer.data(), buffer.size(), 0);
        if (got > 0)
            return std::string_view(buffer.data(), static_cast<std::size_t>(got));
        if (got == 0 || errno == ESRCH)
            return ended(pid);
        if (errno != EINTR)
            return base::errnoError(errno, std::string(fileName(which)) + " of task " + std::to_string(pid));
    }
}

}  // namespace

base::Result<OpenFileLimit> raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return base::errnoError(errno, "reading the open-files limit");
    const OpenFileLimit before{limit.rlim_cur, limit.rlim_cur};
    if (limit.rlim_cur >= limit.rlim_max)
        return before;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return base::errnoError(errno, "raising the open-files limit to " + std::to_string(limit.rlim_max));
    return OpenFileLimit{before.before, limit.rlim_cur};
}

TaskFiles::TaskFiles(std::filesystem::path procRoot, TaskFilePolicy policy)
    : m_procRoot(std::move(procRoot)), m_policy(policy),
      m_directoryShowsEffectiveUser(directoryShowsEffectiveUser())
{
}

TaskFiles::TaskPath::TaskPath(Pid pid, std::string_view file)
{
    char* end = std::to_chars(m_text, m_text + 12, pid).ptr;
    if (!file.empty()) {
        *end++ = '/';
        end = std::copy(file.begin(), file.end(), end);
    }
    *end = '\0';
}

base::Result<int> TaskFiles::procDirectory()
{
    if (!m_procDirectory.valid()) {
        m_procDirectory = FileDescriptor(::open(m_procRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!m_procDirectory.valid())
            return base::errnoError(errno, m_procRoot.native());
    }
    return m_procDirectory.get();
}

base::Result<FileDescriptor> TaskFiles::openTaskFile(Pid pid, std::string_view file)
{
    const auto directory = procDirectory();
    if (!directory)
        return directory.error();
    const TaskPath path(pid, file);
    const int fd = ::openat(*directory, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        return FileDescriptor(fd);
    return errno == ENOENT ? ended(pid) : base::errnoError(errno, m_procRoot.native() + "/" + path.c_str());
}

base::Result<std::string_view> TaskFiles::read(Pid pid, TaskFile file, std::span<char> buffer)
{
    const auto index = static_cast<std::size_t>(file);
    if (const auto it = m_entries.find(pid); it != m_entries.end() && it->second.files[index].valid()) {
        auto text = readInto(it->second.files[index], buffer, pid, file);
        if (text || text.error().code != ESRCH)
            return text;
        // The kept files belong to a task that ended; the id may already
        // name a new task, which the path below opens.
        m_entries.erase(it);
    }

    auto opened = openTaskFile(pid, fileName(file));
    if (!opened)
        return opened.error();
    auto text = readInto(*opened, buffer, pid, file);
    if (text && m_policy == TaskFilePolicy::KeepOpen)
        m_entries[pid].files[index] = keepable(std::move(opened).value());
    return text;
}

base::Result<Uid> TaskFiles::owner(Pid pid, std::uint64_t startTime)
{
    Entry& entry = m_entries[pid];
    if (entry.ownerStartTime != startTime) {
        auto uid = readOwner(pid);
        if (!uid)
            return uid;
        entry.owner = *uid;
        entry.ownerStartTime = startTime;
    }
    return entry.owner;
}

base::Result<Uid> TaskFiles::readOwner(Pid pid)
{
    const auto directory = procDirectory();
    if (!directory)
        return directory.error();
    struct stat info {};
    if (::fstatat(*directory, TaskPath(pid, "").c_str(), &info, 0) != 0)
        return errno == ENOENT ? ended(pid) : base::errnoError(errno, "owner of task " + std::to_string(pid));
    if (info.st_uid != 0 || m_directoryShowsEffectiveUser)
        return static_cast<Uid>(info.st_uid);
    // An older kernel gives a non-dumpable task's directory to root as well,
    // so a root owner there is checked against the task's own credentials.
    const auto file = openTaskFile(pid, "status");
    if (!file)
        return file.error();
    const auto status = readAll(*file, "status of task " + std::to_string(pid));
    if (!status)
        return status.error();
    if (const auto uid = parseEffectiveUid(*status))
        return *uid;
    return base::Error{EINVAL, "no Uid line in the status of task " + std::to_string(pid)};
}

void TaskFiles::keepOnly(std::span<const Pid> livingPids)
{
    std::erase_if(m_entries, [&](const auto& entry) {
        return !std::binary_search(livingPids.begin(), livingPids.end(), entry.first);
    });
}

}  // namespace kernel
