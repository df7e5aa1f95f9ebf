// A kernel that several threads may call at once: it hands each call to
// another kernel while holding one lock, so that a backend keeping state
// between calls (open task files, names found) is only ever used by one
// thread at a time. sleep() waits without the lock, so a pause of one thread
// holds up no other.
#pragma once

#include <mutex>

#include "Platform/Kernel/KernelInterface.h"

namespace kernel {

class LockedKernel final : public KernelInterface {
public:
    // `inner` outlives this kernel and is called through it only.
    explicit LockedKernel(KernelInterface& inner) : m_inner(inner) {}

    base::Result<std::uint64_t> physicalMemory() override;
    base::Result<std::uint64_t> pageSize() override;
    base::Result<PageCounts> pageCounts() override;
    base::Result<MemoryReserves> memoryReserves() override;
    base::Result<CpuTicks> cpuTicks() override;
    std::uint64_t ticksPerSecond() override;

    base::Result<std::vector<Pid>> taskIds() override;
    base::Result<TaskInfo> taskInfo(Pid pid) override;
    base::Result<std::vector<ProcessEntry>> processTable() override;

    Pid selfPid() override;
    base::Result<std::string> userName(Uid uid) override;
    base::Status sendSignal(Pid pid, int signal) override;
    base::Status signalTask(Pid pid, std::uint64_t startTime, int signal) override;

    void sleep(std::chrono::seconds duration) override;
    bool fillAndRelease(std::size_t bytes) override;

private:
    KernelInterface& m_inner;
    std::mutex m_lock;
};

}  // namespace kernel
