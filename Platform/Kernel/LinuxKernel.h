// The kernel interface on the running Linux system (the mapping is described
// in KernelInterface.h).
#pragma once

#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Platform/Kernel/KernelInterface.h"
#include "Platform/Kernel/ProcText.h"
#include "Platform/Kernel/TaskFiles.h"

namespace kernel {

// How many threads read the tasks' files. A program that reads them once
// and is waited on (velmark-snapshot) reads them on several at once, each
// task once, when listing them; the others read each task when asked.
enum class TaskReaders { One, Several };

class LinuxKernel final : public KernelInterface {
public:
    // `procRoot` is where the proc file system is read; tests point it at a
    // folder of fixtures.
    explicit LinuxKernel(TaskFilePolicy policy = TaskFilePolicy::KeepOpen, std::filesystem::path procRoot = "/proc",
                         TaskReaders readers = TaskReaders::One);

    base::Result<std::uint64_t> physicalMemory() override;
    base::Result<std::uint64_t> pageSize() override;
    base::Result<PageCounts> pageCounts() override;
    base::Result<MemoryReserves> memoryReserves() override;
    base::Result<CpuTicks> cpuTicks() override;
    std::uint64_t ticksPerSecond() override { return m_ticksPerSecond; }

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
    // The task's figures through `files`: the kept files, or a reading
    // thread's own.
    base::Result<TaskInfo> readTaskInfo(TaskFiles& files, Pid pid) const;
    // Reads every task of `pids` (sorted) on several threads, for taskInfo.
    void readAhead(const std::vector<Pid>& pids);
    base::Result<MemInfoKb> readMemInfo();

    std::filesystem::path m_procRoot;
    std::uint64_t m_pageSize;
    std::uint64_t m_ticksPerSecond;
    TaskFiles m_taskFiles;
    TaskReaders m_readers;
    // What readAhead read, by the pids it was given; each is handed out once.
    std::vector<Pid> m_readPids;
    std::vector<std::optional<base::Result<TaskInfo>>> m_readInfos;
    // Only names found are kept, so an account added later is still seen.
    std::unordered_map<Uid, std::string> m_userNames;
};

}  // namespace kernel
