// The core on the real kernel under load: thousands of short-lived
// processes coming and going while refreshes run back to back, and a
// population of 2,000 processes, far above the 100 places the table once
// had. They check what each refresh lists, not how fast: speed is for the
// benchmarks. A generous deadline only turns a hang into a failure.
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Classes/SysInfo.h"
#include "Platform/Kernel/LinuxKernel.h"
#include "tests/Classes/SysInfoFixture.h"
#include "tests/Support/ChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ChildProcess;
using testing_support::uniqueShortName;

// Starts and reaps short-lived children on a thread of its own, at most
// `alive` at a time, until `total` have ended. Each child renames itself
// and lives up to two milliseconds. Reaps are numbered in order, so a test
// can ask whether a process was gone before a given point.
class ProcessChurn {
public:
    ProcessChurn(int total, int alive, std::string name)
        : m_total(total), m_alive(alive), m_name(std::move(name)), m_thread([this] { run(); })
    {
    }
    ~ProcessChurn()
    {
        m_stop = true;
        m_thread.join();
    }

    std::uint64_t reapedSoFar() const { return m_reaped.load(); }
    bool finished() const { return m_finished.load(); }
    const std::string& error() const { return m_error; }
    // True when `pid` ended and was reaped before reap number `point`, and
    // no child has been started under that id since.
    bool goneBefore(pid_t pid, std::uint64_t point) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_reapNumber.find(pid);
        return found != m_reapNumber.end() && found->second < point;
    }

private:
    void run()
    {
        std::set<pid_t> running;
        int started = 0;
        while (!m_stop && (started < m_total || !running.empty())) {
            while (started < m_total && static_cast<int>(running.size()) < m_alive) {
                const long lifeNs = (started % 21) * 100'000;
                const pid_t pid = ::fork();
                if (pid < 0) {
                    m_error = "fork failed";
                    m_stop = true;
                    break;
                }
                if (pid == 0) {
                    // Only async-signal-safe calls: the parent has threads.
                    ::prctl(PR_SET_NAME, m_name.c_str());
                    const timespec life{0, lifeNs};
                    ::nanosleep(&life, nullptr);
                    ::_exit(0);
                }
                {
                    const std::lock_guard lock(m_mutex);
                    m_reapNumber.erase(pid);
                }
                running.insert(pid);
                ++started;
            }
            if (running.empty())
                break;
            const pid_t pid = ::waitpid(-1, nullptr, 0);
            if (pid <= 0 || !running.erase(pid))
                continue;
            const std::lock_guard lock(m_mutex);
            m_reapNumber[pid] = m_reaped.fetch_add(1);
        }
        // Children left when stopped early are reaped here, not leaked.
        for (const pid_t pid : running)
            ::waitpid(pid, nullptr, 0);
        m_finished = true;
    }

    const int m_total;
    const int m_alive;
    const std::string m_name;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<std::uint64_t> m_reaped{0};
    std::string m_error;
    mutable std::mutex m_mutex;
    std::unordered_map<pid_t, std::uint64_t> m_reapNumber;
    std::thread m_thread;
};

// Why the table after a refresh is not a sound pair of orders over
// retProcessNum() entries, or empty text when it is.
std::string orderFault(SysInfo& sysInfo)
{
    const int count = sysInfo.retProcessNum();
    for (const SORTTYPE type : {SORT_BY_NAME, SORT_BY_MEM}) {
        std::set<const ProcessInfo*> entries;
        const ProcessInfo* previous = nullptr;
        for (int place = 0; place < count; ++place) {
            const ProcessInfo* entry = sysInfo.retProcessInfo(place, type);
            entries.insert(entry);
            if (previous && type == SORT_BY_NAME && strcasecmp(previous->procName, entry->procName) > 0)
                return "name order broken at place " + std::to_string(place);
            if (previous && type == SORT_BY_MEM && previous->memSize < entry->memSize)
                return "memory order broken at place " + std::to_string(place);
            previous = entry;
        }
        if (static_cast<int>(entries.size()) != count)
            return "an order repeats an entry";
        try {
            sysInfo.retProcessInfo(count, type);
            return "a place beyond retProcessNum() answered";
        } catch (const std::out_of_range&) {
        }
    }
    return "";
}

std::set<pid_t> listedPids(SysInfo& sysInfo, SORTTYPE type)
{
    std::set<pid_t> pids;
    for (int place = 0; place < sysInfo.retProcessNum(); ++place)
        pids.insert(sysInfo.retProcessInfo(place, type)->pid);
    return pids;
}

TEST(SysInfoLoad, ChurnOfThousandsOfProcessesLeavesNoStaleEntry)
{
    constexpr int kChildren = 3000;
    constexpr int kAlive = 40;
    const auto deadline = Clock::now() + std::chrono::seconds(120);

    kernel::LinuxKernel linuxKernel;
    SysInfo sysInfo(linuxKernel, "");
    int refreshes = 0;
    std::string output = sysinfo_test::stderrOf([&] {
        ProcessChurn churn(kChildren, kAlive, uniqueShortName("ch"));
        while (!churn.finished() && Clock::now() < deadline) {
            const std::uint64_t reapedBefore = churn.reapedSoFar();
            sysInfo.updateInfo();
            ++refreshes;

            const std::string fault = orderFault(sysInfo);
            ASSERT_EQ(fault, "") << "after refresh " << refreshes;
            for (const pid_t pid : listedPids(sysInfo, SORT_BY_NAME))
                ASSERT_FALSE(churn.goneBefore(pid, reapedBefore)) << "pid " << pid << " gone, still listed";
            ASSERT_EQ(listedPids(sysInfo, SORT_BY_NAME).count(::getpid()), 1u);
        }
        ASSERT_EQ(churn.error(), "");
        ASSERT_TRUE(churn.finished()) << "the churn did not finish in time";
    });
    // A walk that stops on a failed read prints why; under churn every
    // vanished process must be skipped instead.
    EXPECT_EQ(output, "");
}

TEST(SysInfoLoad, TwoThousandProcessesAreAllListedInBothOrders)
{
    constexpr int kChildren = 2000;
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    std::vector<std::unique_ptr<ChildProcess>> children;
    const std::string name = uniqueShortName("pop");
    for (int i = 0; i < kChildren && Clock::now() < deadline; ++i)
        children.push_back(std::make_unique<ChildProcess>(name));
    ASSERT_EQ(children.size(), static_cast<std::size_t>(kChildren)) << "the children did not start in time";

    kernel::LinuxKernel linuxKernel;
    SysInfo sysInfo(linuxKernel, "");
    // The second refresh finds every entry already in the table.
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        sysInfo.updateInfo();
        ASSERT_GT(sysInfo.retProcessNum(), kChildren);
        ASSERT_EQ(orderFault(sysInfo), "");
        for (const SORTTYPE type : {SORT_BY_NAME, SORT_BY_MEM}) {
            const std::set<pid_t> pids = listedPids(sysInfo, type);
            const auto missing = std::count_if(children.begin(), children.end(),
                                               [&](const auto& child) { return !pids.count(child->pid()); });
            EXPECT_EQ(missing, 0) << "order " << type;
        }
    }
}

}  // namespace
