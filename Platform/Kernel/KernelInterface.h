// What the system monitor core needs from an operating system: host memory
// and CPU figures, the tasks with their sizes and times, the process table,
// account names and signals. Only the plain records below cross this line.
//
// Linux mapping (LinuxKernel):
//   physicalMemory  sysconf(_SC_PHYS_PAGES) x page size (MemTotal)
//   pageSize        sysconf(_SC_PAGESIZE)
//   pageCounts      /proc/meminfo in pages: free = MemFree, active = Active,
//                   inactive = Inactive, wired = what the kernel holds and
//                   cannot page out: Unevictable + SUnreclaim + KernelStack
//                   + PageTables
//   memoryReserves  /proc/meminfo in bytes: MemAvailable, SwapTotal, SwapFree
//   cpuTicks        the "cpu" line of /proc/stat in USER_HZ ticks: user,
//                   nice, system (+ irq + softirq), idle (+ iowait)
//   ticksPerSecond  sysconf(_SC_CLK_TCK)
//   taskIds         the numeric entries of /proc (one per thread group)
//   taskInfo        /proc/<pid>/stat: state, comm (cut to 15 bytes, as the
//                   kernel keeps it), utime, stime, starttime, vsize; the
//                   resident size from statm (exact, where stat's rss is a
//                   per-CPU estimate);
//                   the effective user id from the owner of the /proc/<pid>
//                   directory, which since Linux 4.11 is the effective user
//                   also for a non-dumpable task (the files in it belong to
//                   root then); on older kernels a root-owned directory is
//                   checked against the Uid line of status
//   processTable    the same entries with pid and comm, in /proc's order,
//                   less those whose stat state is Z or X
//   userName        getpwuid_r
//   sendSignal      kill(2), for one process id only
//   signalTask      pidfd_open(2), then the start time in /proc/<pid>/stat,
//                   then pidfd_send_signal(2) through that pidfd
// The Mach region walk (empty regions counted out of the virtual size) has
// no counterpart: Linux's vsize already leaves unmapped space out.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Base/Result.h"

namespace kernel {

using Pid = std::int32_t;
using Uid = std::uint32_t;

struct PageCounts {
    std::uint64_t free = 0;
    std::uint64_t active = 0;
    std::uint64_t inactive = 0;
    std::uint64_t wired = 0;
};

// What memory the host could still give, in bytes; a figure the kernel
// does not report is empty.
struct MemoryReserves {
    // Free memory plus what the kernel can reclaim without swapping.
    std::optional<std::uint64_t> availableBytes;
    std::optional<std::uint64_t> swapTotalBytes;
    std::optional<std::uint64_t> swapFreeBytes;
};

// Cumulative ticks since boot, in the kernel's own tick unit.
struct CpuTicks {
    std::uint64_t user = 0;
    std::uint64_t nice = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
};

enum class RunState : char {
    Running = 'R',
    Sleeping = 'S',
    DiskSleep = 'D',
    Stopped = 'T',
    TracingStop = 't',
    Zombie = 'Z',
    Dead = 'X',  // the task is being torn down; nothing about it is valid
    Idle = 'I',
    Other = '?',
};

// A zombie or a task being torn down: it has exited and only waits to be
// collected, so there is nothing left to show or to end.
inline bool hasExited(RunState state)
{
    return state == RunState::Zombie || state == RunState::Dead;
}

struct TaskInfo {
    Pid pid = 0;
    // Start time after boot in ticks; with pid it tells a task from a later
    // one that got the same id.
    std::uint64_t startTime = 0;
    RunState state = RunState::Other;
    std::string shortName;
    Uid effectiveUid = 0;
    std::uint64_t residentBytes = 0;
    std::uint64_t virtualBytes = 0;
    std::chrono::microseconds userTime{0};
    std::chrono::microseconds systemTime{0};
};

struct ProcessEntry {
    Pid pid = 0;
    std::string shortName;
};

// Whether a failed taskInfo is about the caller rather than the task: out
// of descriptors or memory, it could not read any other task either.
inline bool cannotQueryAnyTask(const base::Error& error)
{
    return error.code == EMFILE || error.code == ENFILE || error.code == ENOMEM;
}

class KernelInterface {
public:
    virtual ~KernelInterface() = default;

    // Physical memory in bytes.
    virtual base::Result<std::uint64_t> physicalMemory() = 0;
    virtual base::Result<std::uint64_t> pageSize() = 0;
    virtual base::Result<PageCounts> pageCounts() = 0;
    virtual base::Result<MemoryReserves> memoryReserves() = 0;
    virtual base::Result<CpuTicks> cpuTicks() = 0;
    // How many of cpuTicks' ticks make a second.
    virtual std::uint64_t ticksPerSecond() = 0;

    // Ids of every task on the machine.
    virtual base::Result<std::vector<Pid>> taskIds() = 0;
    // One task's figures. Fails with ESRCH when the task has ended; with a
    // code for which cannotQueryAnyTask() holds when this process cannot
    // read tasks at all just now; with any other code when only this task's
    // files could not be read (they may be closed to this user, as on a
    // /proc mounted with hidepid).
    virtual base::Result<TaskInfo> taskInfo(Pid pid) = 0;
    // Every running process with its short name, in the kernel's order.
    // Zombies and tasks being torn down are left out: they have exited, so a
    // signal meant for a process of that name must not be spent on them.
    virtual base::Result<std::vector<ProcessEntry>> processTable() = 0;

    // Id of the calling process, so the core can tell its own entry from
    // another running copy of the program.
    virtual Pid selfPid() = 0;

    // Login name of a user id; empty when the id has no account.
    virtual base::Result<std::string> userName(Uid uid) = 0;
    // Signals one process; ids that are not one process's (0 and below) fail.
    virtual base::Status sendSignal(Pid pid, int signal) = 0;
    // Signals the task `pid` that started at `startTime` (as TaskInfo gave
    // it) and no other: fails with ESRCH when that task has ended, also when
    // its id now belongs to a task started at another time.
    virtual base::Status signalTask(Pid pid, std::uint64_t startTime, int signal) = 0;

    // Blocks the caller: the one way the program pauses, so that a fake
    // kernel can record every pause instead of waiting.
    virtual void sleep(std::chrono::seconds duration) = 0;
    // Allocates a block, writes every byte of it and frees it, so that the
    // system has to provide real pages; false when the block was not given.
    virtual bool fillAndRelease(std::size_t bytes) = 0;
};

}  // namespace kernel
