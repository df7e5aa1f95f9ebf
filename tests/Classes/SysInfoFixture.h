// A SysInfo over a FakeKernel, with a short way to script tasks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/SysInfo.h"
#include "Platform/Kernel/Testing/FakeKernel.h"

namespace sysinfo_test {

inline kernel::TaskInfo makeTask(kernel::Pid pid, std::string name, double residentMB = 1.0, int cpuMs = 0,
                                 kernel::Uid uid = 0)
{
    kernel::TaskInfo task;
    task.pid = pid;
    task.startTime = 1000 + static_cast<uint64_t>(pid);
    task.state = kernel::RunState::Sleeping;
    task.shortName = std::move(name);
    task.effectiveUid = uid;
    task.residentBytes = static_cast<uint64_t>(residentMB * 1048576.0);
    task.virtualBytes = task.residentBytes * 4;
    task.userTime = std::chrono::milliseconds(cpuMs);
    return task;
}

inline std::string dataFile(const std::string& name)
{
    return std::string(std::getenv("VELMARK_TEST_DATA")) + "/" + name;
}

// The process names of the last refresh, in the chosen order.
inline std::vector<std::string> namesInOrder(SysInfo& sysInfo, SORTTYPE type)
{
    std::vector<std::string> names;
    for (int i = 0; i < sysInfo.retProcessNum(); ++i)
        names.emplace_back(sysInfo.retProcessInfo(i, type)->procName);
    return names;
}

// The entry of `pid` in the last refresh, or null.
inline const ProcessInfo* entryOf(SysInfo& sysInfo, kernel::Pid pid)
{
    for (int i = 0; i < sysInfo.retProcessNum(); ++i) {
        if (*sysInfo.retProcessInfo(i, SORT_BY_NAME) == pid)
            return sysInfo.retProcessInfo(i, SORT_BY_NAME);
    }
    return nullptr;
}

// What `action` writes on standard output.
template <typename Action>
std::string stdoutOf(Action action)
{
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// What `action` writes on standard error, where the core reports what went
// wrong (standard output carries the snapshot tool's report).
template <typename Action>
std::string stderrOf(Action action)
{
    std::fflush(stderr);
    testing::internal::CaptureStderr();
    action();
    std::fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

class SysInfoTest : public testing::Test {
protected:
    SysInfoTest() { fake.accounts = {{0, "root"}, {501, "mobile"}}; }

    // Builds the SysInfo once the kernel is scripted.
    SysInfo& sysInfo(const std::string& procListPath = "")
    {
        if (!m_sysInfo)
            m_sysInfo = std::make_unique<SysInfo>(fake, StringData(procListPath.c_str()));
        return *m_sysInfo;
    }

    std::vector<std::string> namesInOrder(SORTTYPE type) { return sysinfo_test::namesInOrder(sysInfo(), type); }
    const ProcessInfo* entryOf(kernel::Pid pid) { return sysinfo_test::entryOf(sysInfo(), pid); }

    kernel::FakeKernel fake;

private:
    std::unique_ptr<SysInfo> m_sysInfo;
};

}  // namespace sysinfo_test
