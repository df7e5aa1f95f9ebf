// A kernel for tests: figures, tasks and failures are scripted, sleeps and
// signals are recorded, nothing touches the real system.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "Platform/Kernel/KernelInterface.h"

namespace kernel {

class FakeKernel final : public KernelInterface {
public:
    enum class Call {
        PhysicalMemory,
        PageSize,
        PageCounts,
        MemoryReserves,
        CpuTicks,
        TaskIds,
        TaskInfo,
        ProcessTable,
        UserName,
        SendSignal,
        SignalTask,
        FillAndRelease,
    };

    // Scripted figures, read by the calls below.
    std::uint64_t physicalBytes = 0;
    std::uint64_t pageBytes = 4096;
    PageCounts pages;
    MemoryReserves reserves;
    CpuTicks ticks;
    std::uint64_t tickRate = 100;
    std::map<Uid, std::string> accounts;
    // What selfPid() answers; 0 names no task, as for a test program.
    Pid ownPid = 0;
    // Runs inside sleep(), so a test can script what changes meanwhile.
    std::function<void(std::chrono::seconds)> whileSleeping;

    // Tasks in the kernel's order. Adding a task whose pid is taken replaces
    // it in place (the old task ended and its id was given again).
    void addTask(TaskInfo task);
    void removeTask(Pid pid);
    TaskInfo* task(Pid pid);

    // The next `times` calls of `call` fail with `error` (every call when
    // `times` is empty).
    void fail(Call call, base::Error error, std::optional<int> times = std::nullopt);
    // taskInfo of this one task fails with `error` until the task is removed.
    void failTask(Pid pid, base::Error error);

    // The signals sent by either call, in order. SIGKILL also ends the task.
    // signalTask finds a task only with its start time: a task removed, or
    // replaced by one of another start time, reads as ended (ESRCH).
    const std::vector<std::pair<Pid, int>>& signalsSent() const { return m_signals; }
    const std::vector<std::chrono::seconds>& sleeps() const { return m_sleeps; }
    int callCount(Call call) const;

    base::Result<std::uint64_t> physicalMemory() override;
    base::Result<std::uint64_t> pageSize() override;
    base::Result<PageCounts> pageCounts() override;
    base::Result<MemoryReserves> memoryReserves() override;
    base::Result<CpuTicks> cpuTicks() override;
    std::uint64_t ticksPerSecond() override { return tickRate; }
    base::Result<std::vector<Pid>> taskIds() override;
    base::Result<TaskInfo> taskInfo(Pid pid) override;
    Pid selfPid() override { return ownPid; }
    base::Result<std::vector<ProcessEntry>> processTable() override;
    base::Result<std::string> userName(Uid uid) override;
    base::Status sendSignal(Pid pid, int signal) override;
    base::Status signalTask(Pid pid, std::uint64_t startTime, int signal) override;
    void sleep(std::chrono::seconds duration) override;
    bool fillAndRelease(std::size_t bytes) override;

private:
    struct ScriptedFailure {
        base::Error error;
        std::optional<int> remaining;
    };
    struct Task {
        TaskInfo info;
        std::optional<base::Error> failure;
    };

    // Counts the call and gives the failure scripted for it, if any.
    std::optional<base::Error> enter(Call call);
    std::vector<Task>::iterator find(Pid pid);

    std::vector<Task> m_tasks;
    std::map<Call, ScriptedFailure> m_failures;
    std::map<Call, int> m_calls;
    std::vector<std::pair<Pid, int>> m_signals;
    std::vector<std::chrono::seconds> m_sleeps;
};

}  // namespace kernel
