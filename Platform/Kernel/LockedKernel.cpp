#include "Platform/Kernel/LockedKernel.h"

namespace kernel {

namespace {

// Runs one call of the inner kernel under the lock.
template <class Call>
auto locked(std::mutex& lock, Call&& call)
{
    std::lock_guard hold(lock);
    return call();
}

}  // namespace

base::Result<std::uint64_t> LockedKernel::physicalMemory()
{
    return locked(m_lock, [this] { return m_inner.physicalMemory(); });
}

base::Result<std::uint64_t> LockedKernel::pageSize()
{
    return locked(m_lock, [this] { return m_inner.pageSize(); });
}

base::Result<PageCounts> LockedKernel::pageCounts()
{
    return locked(m_lock, [this] { return m_inner.pageCounts(); });
}

base::Result<MemoryReserves> LockedKernel::memoryReserves()
{
    return locked(m_lock, [this] { return m_inner.memoryReserves(); });
}

base::Result<CpuTicks> LockedKernel::cpuTicks()
{
    return locked(m_lock, [this] { return m_inner.cpuTicks(); });
}

std::uint64_t LockedKernel::ticksPerSecond()
{
    return locked(m_lock, [this] { return m_inner.ticksPerSecond(); });
}

base::Result<std::vector<Pid>> LockedKernel::taskIds()
{
    return locked(m_lock, [this] { return m_inner.taskIds(); });
}

base::Result<TaskInfo> LockedKernel::taskInfo(Pid pid)
{
    return locked(m_lock, [&] { return m_inner.taskInfo(pid); });
}

base::Result<std::vector<ProcessEntry>> LockedKernel::processTable()
{
    return locked(m_lock, [this] { return m_inner.processTable(); });
}

Pid LockedKernel::selfPid()
{
    return locked(m_lock, [this] { return m_inner.selfPid(); });
}

base::Result<std::string> LockedKernel::userName(Uid uid)
{
    return locked(m_lock, [&] { return m_inner.userName(uid); });
}

base::Status LockedKernel::sendSignal(Pid pid, int signal)
{
    return locked(m_lock, [&] { return m_inner.sendSignal(pid, signal); });
}

base::Status LockedKernel::signalTask(Pid pid, std::uint64_t startTime, int signal)
{
    return locked(m_lock, [&] { return m_inner.signalTask(pid, startTime, signal); });
}

void LockedKernel::sleep(std::chrono::seconds duration)
{
    // A pause holds nothing: the other threads' calls go on meanwhile.
    m_inner.sleep(duration);
}

bool LockedKernel::fillAndRelease(std::size_t bytes)
{
    return locked(m_lock, [&] { return m_inner.fillAndRelease(bytes); });
}

}  // namespace kernel
