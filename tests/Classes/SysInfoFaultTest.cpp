// Kernel failures injected at every call a refresh and a process look-up
// make: each is reported with its own message, and the table is either the
// new state (a host figure failed, or a task vanished) or exactly the last
// complete refresh (the walk failed); the next clean refresh recovers.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/Classes/SysInfoFixture.h"
#include "tests/SysLib/LogCapture.h"

namespace sysinfo_test {
namespace {

using Call = kernel::FakeKernel::Call;

const kernel::Error kIoError{EIO, "Input/output error"};

const std::vector<std::string> kFirstNames{"task1", "task2", "task3", "task4", "task5"};
const std::vector<std::string> kSecondNames{"task1", "task3", "task4", "task5", "task6"};

// A table after one complete refresh of tasks 1 to 5 (task n: n MB and
// n x 100 ms of CPU), with the kernel moved on: 2 ended, 6 started and 1
// grew to 9 MB. The next refresh is the one a test disturbs.
struct TwoRefreshes {
    TwoRefreshes()
    {
        kernel.accounts = {{501, "mobile"}};
        for (int pid = 1; pid <= 5; ++pid)
            kernel.addTask(makeTask(pid, "task" + std::to_string(pid), pid, 100 * pid, 501));
        kernel.physicalBytes = 1ull << 30;
        kernel.pages = {.free = 1024, .active = 1024, .inactive = 1024, .wired = 1024};
        info.updateInfo();
        kernel.removeTask(2);
        kernel.addTask(makeTask(6, "task6", 6, 600, 501));
        kernel.task(1)->residentBytes = 9 << 20;
    }

    kernel::FakeKernel kernel;
    SysInfo info{kernel, ""};
};

struct Output {
    std::string out;
    std::string err;
};

Output outputOf(const std::function<void()>& action)
{
    Output output;
    testing::internal::CaptureStderr();
    output.out = stdoutOf(action);
    output.err = testing::internal::GetCapturedStderr();
    return output;
}

std::map<std::string, float> cpuLoads(SysInfo& info)
{
    std::map<std::string, float> loads;
    for (int place = 0; place < info.retProcessNum(); ++place) {
        const ProcessInfo* entry = info.retProcessInfo(place, SORT_BY_NAME);
        loads[entry->procName] = entry->cpuLoad;
    }
    return loads;
}

TEST(SysInfoFault, AFailedHostCallIsReportedAndTheWalkStillCompletes)
{
    struct Row {
        Call call;
        Output expected;
        int freeMem;
    };
    const Row rows[] = {
        {Call::CpuTicks, {"Error in host_statistics(): Input/output error", ""}, 4},
        {Call::PhysicalMemory, {"", "host_info: Input/output error\n"}, 0},
        {Call::PageSize, {"", "host_page_size: Input/output error\n"}, 0},
        {Call::PageCounts, {"", "host_statistics: Input/output error\n"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.out + row.expected.err);
        TwoRefreshes state;
        state.kernel.fail(row.call, kIoError, 1);
        const Output output = outputOf([&] { state.info.updateInfo(); });
        EXPECT_EQ(output.out, row.expected.out);
        EXPECT_EQ(output.err, row.expected.err);
        EXPECT_EQ(state.info.retMemInfo()->freeMem, row.freeMem);
        EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), kSecondNames);
        EXPECT_FLOAT_EQ(entryOf(state.info, 1)->memSize, 9);
    }
}

TEST(SysInfoFault, AFailedTaskListingKeepsTheLastRefresh)
{
    TwoRefreshes state;
    const auto firstLoads = cpuLoads(state.info);
    state.kernel.fail(Call::TaskIds, kIoError, 1);
    EXPECT_EQ(outputOf([&] { state.info.updateInfo(); }).out,
              "Error in processor_set_tasks(): Input/output error \n");
    EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), kFirstNames);
    EXPECT_EQ(namesInOrder(state.info, SORT_BY_MEM),
              (std::vector<std::string>{"task5", "task4", "task3", "task2", "task1"}));
    EXPECT_EQ(cpuLoads(state.info), firstLoads);
    state.info.updateInfo();
    EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), kSecondNames);
}

TEST(SysInfoFault, ATaskReadThatFailsForWantOfDescriptorsStopsTheWalkAndKeepsTheLastRefresh)
{
    // The second walk reads 1, 3, 4, 5, 6 in this order; each fails in turn.
    // Out of descriptors no other task could be read either, so a partial
    // list would be a wrong one.
    for (const kernel::Pid failing : {1, 3, 4, 5, 6}) {
        SCOPED_TRACE(failing);
        TwoRefreshes state;
        const auto firstLoads = cpuLoads(state.info);
        state.kernel.failTask(failing, {EMFILE, "Too many open files"});
        EXPECT_EQ(outputOf([&] { state.info.updateInfo(); }).out, "getProcessInfo(): Error in sysctl()");
        EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), kFirstNames);
        EXPECT_EQ(namesInOrder(state.info, SORT_BY_MEM).size(), 5u);
        EXPECT_EQ(cpuLoads(state.info), firstLoads);
        EXPECT_THROW(state.info.retProcessInfo(5, SORT_BY_MEM), std::out_of_range);

        state.kernel.removeTask(failing);
        state.info.updateInfo();
        std::vector<std::string> expected = kSecondNames;
        std::erase(expected, "task" + std::to_string(failing));
        EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), expected);
    }
}

TEST(SysInfoFault, ATaskThatVanishesOrCannotBeReadIsSkippedAndTheRestAreListed)
{
    struct Row {
        kernel::Error error;
        bool logged;  // at debug level; an ended task is not worth a line
    };
    const Row rows[] = {
        {{ESRCH, "No such process"}, false},
        {{EACCES, "stat of task: Permission denied"}, true},
        {kIoError, true},
    };
    for (const Row& row : rows) {
        for (const kernel::Pid skipped : {1, 3, 4, 5, 6}) {
            SCOPED_TRACE(row.error.text + ", task " + std::to_string(skipped));
            TwoRefreshes state;
            state.kernel.failTask(skipped, row.error);
            LogCapture log;
            EXPECT_EQ(outputOf([&] { state.info.updateInfo(); }).out, "");
            std::vector<std::string> expected = kSecondNames;
            std::erase(expected, "task" + std::to_string(skipped));
            EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), expected);
            EXPECT_EQ(namesInOrder(state.info, SORT_BY_MEM).size(), 4u);
            EXPECT_EQ(LogCapture::logged("task " + std::to_string(skipped) + " skipped: " + row.error.text),
                      row.logged);
        }
    }
}

TEST(SysInfoFault, AFailedAccountLookUpLeavesTheNameEmptyAndNothingElse)
{
    TwoRefreshes state;
    state.kernel.fail(Call::UserName, kIoError);
    EXPECT_EQ(outputOf([&] { state.info.updateInfo(); }).out, "");
    EXPECT_EQ(namesInOrder(state.info, SORT_BY_NAME), kSecondNames);
    EXPECT_STREQ(entryOf(state.info, 6)->userName, "");
    EXPECT_STREQ(entryOf(state.info, 1)->userName, "mobile");  // settled when first seen
}

TEST(SysInfoFault, EveryFailedTableReadOfAProcessLookUpIsRetried)
{
    for (int failures = 1; failures <= 60; ++failures) {
        SCOPED_TRACE(failures);
        TwoRefreshes state;
        state.kernel.fail(Call::ProcessTable, kIoError, failures);
        EXPECT_EQ(state.info.getPid("TASK3"), failures < 60 ? 3 : -1);
        EXPECT_EQ(state.kernel.sleeps().size(), static_cast<std::size_t>(std::min(failures, 59)));
    }
}

TEST(SysInfoFault, AFailedSignalIsHandedUpWithItsCode)
{
    TwoRefreshes state;
    state.kernel.fail(Call::SignalTask, {EPERM, "Operation not permitted"});
    const kernel::Status killed = state.info.killProc(*entryOf(state.info, 3));
    ASSERT_FALSE(killed.ok());
    EXPECT_EQ(killed.error().code, EPERM);
    EXPECT_TRUE(state.kernel.signalsSent().empty());
}

}  // namespace
}  // namespace sysinfo_test
