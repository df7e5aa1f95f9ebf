#include "Platform/Kernel/LinuxKernel.h"

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>


namespace kernel {
namespace {

// A stat line is about 300 bytes; kernel threads' long names and 20-digit
// fields stay well inside this.
constexpr std::size_t kStatBufferBytes = 2048;
// statm holds seven numbers.
constexpr std::size_t kStatmBufferBytes = 256;

// sysconf answers -1 for a value it cannot give. Taking the fallback for anything not positive
// keeps the page size and the tick rate, both used as divisors, above zero.
std::uint64_t systemValue(int name, long fallback)
{
    const long value = ::sysconf(name);
    return static_cast<std::uint64_t>(value > 0 ? value : fallback);
}

// The whole name has to be a positive number that fits a Pid: "1234" gives 1234, while "self",
// "12ab" and "99999999999" give nothing.
std::optional<Pid> pidFromName(const char* name)
{
    Pid pid = 0;
    const char* end = name + std::strlen(name);
    const auto [stop, error] = std::from_chars(name, end, pid);
    if (error != std::errc{} || stop != end || pid <= 0)
        return std::nullopt;
    return pid;
}

// A pidfd for the process that holds `pid` now, or ESRCH when none does.
base::Result<FileDescriptor> openPidfd(Pid pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0)
        return base::errnoError(errno, "pidfd_open(" + std::to_string(pid) + ")");
    return FileDescriptor(static_cast<int>(fd));
#else
    return base::Error{ENOSYS, "pidfd_open(" + std::to_string(pid) + "): not available on this system"};
#endif
}

base::Status sendThroughPidfd(const FileDescriptor& pidfd, Pid pid, int signal)
{
#ifdef SYS_pidfd_send_signal
    // With a null siginfo the kernel fills in the sender's details as it would for kill(2).
    if (::syscall(SYS_pidfd_send_signal, pidfd.get(), signal, nullptr, 0) != 0)
        return base::errnoError(errno, "pidfd_send_signal(" + std::to_string(pid) + ")");
    return base::Done{};
#else
    (void)pidfd;
    (void)signal;
    return base::Error{ENOSYS, "pidfd_send_signal(" + std::to_string(pid) + "): not available on this system"};
#endif
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

LinuxKernel::LinuxKernel(TaskFilePolicy policy, std::filesystem::path procRoot, TaskReaders readers)
    : m_procRoot(std::move(procRoot)),
      m_pageSize(systemValue(_SC_PAGESIZE, 4096)),
      m_ticksPerSecond(systemValue(_SC_CLK_TCK, 100)),
      m_taskFiles(m_procRoot, policy),
      m_readers(readers)
{
}

base::Result<std::uint64_t> LinuxKernel::physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    if (pages <= 0)
        return base::errnoError(errno == 0 ? EINVAL : errno, "sysconf(_SC_PHYS_PAGES)");
    return static_cast<std::uint64_t>(pages) * m_pageSize;
}

base::Result<std::uint64_t> LinuxKernel::pageSize()
{
    return m_pageSize;
}

base::Result<MemInfoKb> LinuxKernel::readMemInfo()
{
    const auto text = readTextFile(m_procRoot / "meminfo");
    if (!text)
        return text.error();
    return parseMemInfo(*text);
}

base::Result<PageCounts> LinuxKernel::pageCounts()
{
    const auto kb = readMemInfo();
    if (!kb)
        return kb.error();
    const auto pages = [this](std::uint64_t kilobytes) { return kilobytes * 1024 / m_pageSize; };
    return PageCounts{
        .free = pages(kb->memFree),
        .active = pages(kb->active),
        .inactive = pages(kb->inactive),
        .wired = pages(kb->unevictable + kb->slabUnreclaimable + kb->kernelStack + kb->pageTables),
    };
}

base::Result<MemoryReserves> LinuxKernel::memoryReserves()
{
    const auto kb = readMemInfo();
    if (!kb)
        return kb.error();
    const auto bytes = [](std::optional<std::uint64_t> kilobytes) {
        return kilobytes ? std::optional<std::uint64_t>(*kilobytes * 1024) : std::nullopt;
    };
    return MemoryReserves{bytes(kb->memAvailable), bytes(kb->swapTotal), bytes(kb->swapFree)};
}

base::Result<CpuTicks> LinuxKernel::cpuTicks()
{
    const auto text = readTextFile(m_procRoot / "stat");
    if (!text)
        return text.error();
    return parseCpuTicks(*text);
}

base::Result<std::vector<Pid>> LinuxKernel::taskIds()
{
    const std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(m_procRoot.c_str()));
    if (!directory)
        return base::errnoError(errno, m_procRoot.native());
    std::vector<Pid> pids;
    errno = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (const auto pid = pidFromName(entry->d_name))
            pids.push_back(*pid);
    }
    if (errno != 0)
        return base::errnoError(errno, m_procRoot.native());
    std::sort(pids.begin(), pids.end());
    m_taskFiles.keepOnly(pids);
    if (m_readers == TaskReaders::Several)
        readAhead(pids);
    return pids;
}

void LinuxKernel::readAhead(const std::vector<Pid>& pids)
{
    // Reading a task costs the kernel far more than it costs us, and the
    // kernel builds the texts of different tasks in parallel. A few threads
    // take most of that gain; a small table is not worth starting them.
    constexpr std::size_t kFewestTasksPerThread = 256;
    const std::size_t threads = std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()),
                                                       pids.size() / kFewestTasksPerThread});
    m_readPids.clear();
    m_readInfos.clear();
    if (threads < 2)
        return;
    m_readPids = pids;
    m_readInfos.resize(pids.size());
    std::vector<std::jthread> readers;
    for (std::size_t part = 0; part < threads; ++part) {
        readers.emplace_back([this, part, threads] {
            TaskFiles files(m_procRoot, TaskFilePolicy::CloseAfterRead);
            // Interleaved, so that each thread gets old and young tasks alike.
            for (std::size_t i = part; i < m_readPids.size(); i += threads)
                m_readInfos[i] = readTaskInfo(files, m_readPids[i]);
        });
    }
}

base::Result<TaskInfo> LinuxKernel::taskInfo(Pid pid)
{
    const auto read = std::lower_bound(m_readPids.begin(), m_readPids.end(), pid);
    if (read != m_readPids.end() && *read == pid) {
        auto& info = m_readInfos[static_cast<std::size_t>(read - m_readPids.begin())];
        if (info) {
            auto taken = std::move(*info);
            info.reset();
            return taken;
        }
    }
    return readTaskInfo(m_taskFiles, pid);
}

namespace {

base::Result<StatFields> readStat(TaskFiles& files, Pid pid)
{
    std::array<char, kStatBufferBytes> buffer;
    const auto text = files.read(pid, TaskFile::Stat, buffer);
    if (!text)
        return text.error();
    return parseStat(*text);
}

}  // namespace

base::Result<TaskInfo> LinuxKernel::readTaskInfo(TaskFiles& files, Pid pid) const
{
    const auto stat = readStat(files, pid);
    if (!stat)
        return stat.error();
    std::array<char, kStatmBufferBytes> statmBuffer;
    const auto statm = files.read(pid, TaskFile::Statm, statmBuffer);
    if (!statm)
        return statm.error();
    const auto residentPages = parseStatmResident(*statm);
    if (!residentPages)
        return residentPages.error();
    const auto owner = files.owner(pid, stat->startTime);
    if (!owner)
        return owner.error();
    const auto toMicroseconds = [this](std::uint64_t ticks) {
        return std::chrono::microseconds(ticks * 1'000'000 / m_ticksPerSecond);
    };
    return TaskInfo{
        .pid = pid,
        .startTime = stat->startTime,
        .state = stat->state,
        .shortName = stat->shortName,
        .effectiveUid = *owner,
        .residentBytes = *residentPages * m_pageSize,
        .virtualBytes = stat->virtualBytes,
        .userTime = toMicroseconds(stat->userTicks),
        .systemTime = toMicroseconds(stat->systemTicks),
    };
}

base::Result<std::vector<ProcessEntry>> LinuxKernel::processTable()
{
    const auto pids = taskIds();
    if (!pids)
        return pids.error();
    std::vector<ProcessEntry> table;
    table.reserve(pids->size());
    for (const Pid pid : *pids) {
        // A task that ended, or whose stat this user may not read, is left
        // out as the task walk leaves it out.
        const auto stat = readStat(m_taskFiles, pid);
        if (stat) {
            if (hasExited(stat->state))
                continue;
            table.push_back({pid, stat->shortName});
        } else if (cannotQueryAnyTask(stat.error())) {
            return stat.error();
        }
    }
    return table;
}

// Only names that were found are remembered; errors and ids without an account are looked up again
// on each call. An account renamed later keeps its first name here.
base::Result<std::string> LinuxKernel::userName(Uid uid)
{
    if (const auto it = m_userNames.find(uid); it != m_userNames.end())
        return it->second;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        passwd account{};
        passwd* found = nullptr;
        // The error number is the return value, not errno. Zero with `found` still null means the
        // id has no account; ERANGE means the buffer was too small, so it doubles, as from 1024 to
        // 2048, and the lookup repeats.
        const int error = ::getpwuid_r(uid, &account, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0)
            return base::errnoError(error, "getpwuid_r(" + std::to_string(uid) + ")");
        if (!found)
            return std::string();
        return m_userNames.emplace(uid, found->pw_name).first->second;
    }
}

Pid LinuxKernel::selfPid()
{
    return ::getpid();
}

base::Status LinuxKernel::sendSignal(Pid pid, int signal)
{
    // kill(2) reads 0 and negative ids as process groups, -1 as every
    // process there is; none of them names one process.
    if (pid <= 0)
        return base::Error{EINVAL, "kill(" + std::to_string(pid) + "): not the id of one process"};
    if (::kill(pid, signal) != 0)
        return base::errnoError(errno, "kill(" + std::to_string(pid) + ")");
    return base::Done{};
}

base::Status LinuxKernel::signalTask(Pid pid, std::uint64_t startTime, int signal)
{
    if (pid <= 0)
        return base::Error{EINVAL, "pidfd_open(" + std::to_string(pid) + "): not the id of one process"};
    // The pidfd refers to the process that held the id when it was opened,
    // and a signal through it reaches only that process. A process keeps its
    // id for all its life, so when the id's start time read after opening is
    // the one asked for, that process is the one asked for.
    const auto pidfd = openPidfd(pid);
    if (!pidfd)
        return pidfd.error();
    // Read only after the pidfd is open; the other way round, the id could change hands between
    // the check and the opening.
    const auto text = readTextFile(m_procRoot / std::to_string(pid) / "stat");
    if (!text)
        return text.error().code == ENOENT ? base::errnoError(ESRCH, "stat of " + std::to_string(pid)) : text.error();
    const auto stat = parseStat(*text);
    if (!stat)
        return stat.error();
    // If the caller saw id 4321 start at tick 5000 and the id now belongs to a process started at
    // 9000, nothing is sent.
    if (stat->startTime != startTime)
        return base::Error{ESRCH, std::to_string(pid) + " now belongs to a process started at another time"};
    return sendThroughPidfd(*pidfd, pid, signal);
}

void LinuxKernel::sleep(std::chrono::seconds duration)
{
    std::this_thread::sleep_for(duration);
}

bool LinuxKernel::fillAndRelease(std::size_t bytes)
{
    // malloc may hand out address space with no memory behind it yet, so success here does not
    // show that the pages exist; the write below makes the kernel supply them.
    void* block = std::malloc(bytes);
    if (!block)
        return false;
    // Unlike memset, explicit_bzero is never left out as a dead store, so
    // every page is really touched before the block goes back.
    ::explicit_bzero(block, bytes);
    std::free(block);
    return true;
}

}  // namespace kernel
