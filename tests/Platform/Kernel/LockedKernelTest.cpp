#include "Platform/Kernel/LockedKernel.h"

#include "Platform/Kernel/Testing/FakeKernel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(LockedKernel, HandsEveryCallOnAndCallsFromManyThreadsAllArrive)
{
    kernel::FakeKernel fake;
    fake.addTask({.pid = 7, .startTime = 1, .shortName = "seven"});
    kernel::LockedKernel locked(fake);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int call = 0; call < 200; ++call)
                ASSERT_TRUE(locked.processTable());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(fake.callCount(kernel::FakeKernel::Call::ProcessTable), 800);
    ASSERT_TRUE(locked.signalTask(7, 1, SIGKILL));
    EXPECT_EQ(fake.signalsSent(), (std::vector<std::pair<kernel::Pid, int>>{{7, SIGKILL}}));
}

TEST(LockedKernel, AThreadPausingHoldsUpNoOther)
{
    kernel::FakeKernel fake;
    kernel::LockedKernel locked(fake);
    std::future_status other = std::future_status::deferred;
    // While one thread sleeps, another's call must go through: with the
    // lock held across the pause it would wait for good.
    // The other thread is left to itself: were it stuck, the test would
    // fail after the bound instead of waiting for it.
    fake.whileSleeping = [&](std::chrono::seconds) {
        std::promise<void> answered;
        std::future<void> answer = answered.get_future();
        std::thread([&locked, answered = std::move(answered)]() mutable {
            (void)locked.pageSize();
            answered.set_value();
        }).detach();
        other = answer.wait_for(10s);
    };
    locked.sleep(1s);
    EXPECT_EQ(other, std::future_status::ready);
    EXPECT_EQ(fake.sleeps(), std::vector<std::chrono::seconds>{1s});
}

} // namespace
