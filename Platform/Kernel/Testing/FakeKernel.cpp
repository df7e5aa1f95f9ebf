#include "Platform/Kernel/Testing/FakeKernel.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace kernel {

void FakeKernel::addTask(TaskInfo task)
{
    // The replacement starts without the failure scripted for the old task.
    if (const auto it = find(task.pid); it != m_tasks.end())
        *it = Task{std::move(task), std::nullopt};
    else
        m_tasks.push_back(Task{std::move(task), std::nullopt});
}

void FakeKernel::removeTask(Pid pid)
{
    if (const auto it = find(pid); it != m_tasks.end())
        m_tasks.erase(it);
}

TaskInfo* FakeKernel::task(Pid pid)
{
    // The pointer leads into the task vector, so adding or removing tasks may leave it dangling;
    // ask again after such a change.
    const auto it = find(pid);
    return it == m_tasks.end() ? nullptr : &it->info;
}

void FakeKernel::fail(Call call, base::Error error, std::optional<int> times)
{
    // A count of zero or less withdraws the script, and the call works again. Otherwise a new
    // script replaces the earlier one for that call.
    if (times && *times <= 0)
        m_failures.erase(call);
    else
        m_failures[call] = ScriptedFailure{std::move(error), times};
}

void FakeKernel::failTask(Pid pid, base::Error error)
{
    // An unknown pid is ignored, so the task must be added before its failure is set.
    if (const auto it = find(pid); it != m_tasks.end())
        it->failure = std::move(error);
}

int FakeKernel::callCount(Call call) const
{
    const auto it = m_calls.find(call);
    return it == m_calls.end() ? 0 : it->second;
}

std::optional<base::Error> FakeKernel::enter(Call call)
{
    // Counted before the failure is looked up, so callCount includes failed calls.
    ++m_calls[call];
    const auto it = m_failures.find(call);
    if (it == m_failures.end())
        return std::nullopt;
    // Copied out first, since the erase below destroys the stored error.
    base::Error error = it->second.error;
    // With `times` 2, the first call leaves 1, the second reaches 0 and erases the script, and the
    // third succeeds. An empty count never runs out.
    if (it->second.remaining && --*it->second.remaining == 0)
        m_failures.erase(it);
    return error;
}

std::vector<FakeKernel::Task>::iterator FakeKernel::find(Pid pid)
{
    return std::find_if(m_tasks.begin(), m_tasks.end(), [pid](const Task& task) { return task.info.pid == pid; });
}

base::Result<std::uint64_t> FakeKernel::physicalMemory()
{
    if (auto error = enter(Call::PhysicalMemory))
        return *error;
    return physicalBytes;
}

base::Result<std::uint64_t> FakeKernel::pageSize()
{
    if (auto error = enter(Call::PageSize))
        return *error;
    return pageBytes;
}

base::Result<PageCounts> FakeKernel::pageCounts()
{
    if (auto error = enter(Call::PageCounts))
        return *error;
    return pages;
}

base::Result<MemoryReserves> FakeKernel::memoryReserves()
{
    if (auto error = enter(Call::MemoryReserves))
        return *error;
    return reserves;
}

base::Result<CpuTicks> FakeKernel::cpuTicks()
{
    if (auto error = enter(Call::CpuTicks))
        return *error;
    return ticks;
}

base::Result<std::vector<Pid>> FakeKernel::taskIds()
{
    if (auto error = enter(Call::TaskIds))
        return *error;
    std::vector<Pid> pids;
    for (const Task& task : m_tasks)
        pids.push_back(task.info.pid);
    return pids;
}

base::Result<TaskInfo> FakeKernel::taskInfo(Pid pid)
{
    if (auto error = enter(Call::TaskInfo))
        return *error;
    const auto it = find(pid);
    if (it == m_tasks.end())
        return base::Error{ESRCH, "No such process"};
    if (it->failure)
        return *it->failure;
    return it->info;
}

base::Result<std::vector<ProcessEntry>> FakeKernel::processTable()
{
    if (auto error = enter(Call::ProcessTable))
        return *error;
    std::vector<ProcessEntry> table;
    for (const Task& task : m_tasks) {
        if (!hasExited(task.info.state))
            table.push_back({task.info.pid, task.info.shortName});
    }
    return table;
}

base::Result<std::string> FakeKernel::userName(Uid uid)
{
    if (auto error = enter(Call::UserName))
        return *error;
    const auto it = accounts.find(uid);
    // An unlisted account is a success with an empty name, not an error.
    return it == accounts.end() ? std::string() : it->second;
}

base::Status FakeKernel::sendSignal(Pid pid, int signal)
{
    if (auto error = enter(Call::SendSignal))
        return *error;
    // For kill(2), zero and negative ids address groups of processes, so they are refused as
    // invalid instead of being reported as ended.
    if (pid <= 0)
        return base::Error{EINVAL, "not the id of one process"};
    if (find(pid) == m_tasks.end())
        return base::Error{ESRCH, "No such process"};
    // Reached only after the checks, so a refused signal does not show up in signalsSent.
    m_signals.emplace_back(pid, signal);
    if (signal == SIGKILL)
        removeTask(pid);
    return base::Done{};
}

base::Status FakeKernel::signalTask(Pid pid, std::uint64_t startTime, int signal)
{
    if (auto error = enter(Call::SignalTask))
        return *error;
    const auto it = find(pid);
    if (it == m_tasks.end() || it->info.startTime != startTime)
        return base::Error{ESRCH, "No such process"};
    m_signals.emplace_back(pid, signal);
    if (signal == SIGKILL)
        m_tasks.erase(it);
    return base::Done{};
}

void FakeKernel::sleep(std::chrono::seconds duration)
{
    // Recorded before the hook runs, so the hook already finds this sleep in sleeps(). No real
    // time passes here.
    m_sleeps.push_back(duration);
    if (whileSleeping)
        whileSleeping(duration);
}

bool FakeKernel::fillAndRelease(std::size_t)
{
    // The size is ignored, and a scripted error shows only as false.
    return !enter(Call::FillAndRelease).has_value();
}

}  // namespace kernel
