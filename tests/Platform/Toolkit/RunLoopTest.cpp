#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Timer.h"

#include "ToolkitFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace toolkit;
using namespace std::chrono_literals;

class RunLoopTest : public ToolkitFixture {};

TEST_F(RunLoopTest, PostsRunLaterInOrder)
{
    std::vector<int> order;
    loop().post([&] {
        order.push_back(1);
        loop().post([&] { order.push_back(3); });
    });
    loop().post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty()) << "post never runs the task inside the call";
    turn();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, PostFromAnotherThreadArrivesOnTheLoop)
{
    bool ran = false;
    std::thread worker([&] { loop().post([&] { ran = true; }); });
    worker.join();
    turn();
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, ThrowingTaskDoesNotStopTheOthers)
{
    bool ran = false;
    loop().post([] { throw std::runtime_error("boom"); });
    loop().post([&] { ran = true; });
    turn();
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, ThrowingTimerKeepsRepeating)
{
    int fired = 0;
    Timer::schedule(100ms, Repeats::Yes, [&](Timer&) {
        ++fired;
        throw std::runtime_error("timer fault");
    });
    loop().advanceBy(300ms);
    EXPECT_EQ(fired, 3);
}

TEST_F(RunLoopTest, TimersFireInDueOrderAsTheClockAdvances)
{
    std::vector<std::string> fired;
    auto late = Timer::schedule(500ms, Repeats::No, [&](Timer&) { fired.push_back("late"); });
    auto early = Timer::schedule(200ms, Repeats::No, [&](Timer&) {
        fired.push_back("early");
        loop().post([&] { fired.push_back("posted by early"); });
    });
    auto sameAsLate = Timer::schedule(500ms, Repeats::No, [&](Timer&) { fired.push_back("second at 500"); });

    loop().advanceBy(199ms);
    EXPECT_TRUE(fired.empty());
    loop().advanceBy(400ms);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "posted by early", "late", "second at 500"}));
    EXPECT_FALSE(early->isValid()) << "a one-shot timer ends after firing";
    EXPECT_EQ(loop().timerCount(), 0u);
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalUntilInvalidated)
{
    int count = 0;
    auto timer = Timer::schedule(100ms, Repeats::Yes, [&](Timer& self) {
        if (++count == 5)
            self.invalidate();
    });
    loop().advanceBy(1s);
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFires)
{
    bool fired = false;
    auto timer = Timer::schedule(100ms, Repeats::No, [&](Timer&) { fired = true; });
    timer->invalidate();
    timer->invalidate();
    loop().advanceBy(1s);
    EXPECT_FALSE(fired);
}

TEST_F(RunLoopTest, LoopKeepsAScheduledTimerAlive)
{
    bool fired = false;
    Timer::schedule(100ms, Repeats::No, [&](Timer&) { fired = true; });
    loop().advanceBy(100ms);
    EXPECT_TRUE(fired);
}

TEST_F(RunLoopTest, TimeThatPassedWhileTheLoopWasBlockedFiresARepeatingTimerOnce)
{
    int fired = 0;
    Timer::schedule(100ms, Repeats::Yes, [&](Timer&) { ++fired; });
    // The main thread blocked for a second (the kernel's sleep after a kill):
    // the clock moved on while nothing ran.
    clock().advanceTo(loop().now() + 1s);
    EXPECT_EQ(fired, 0);
    turn();
    // Overdue firings are skipped, not delivered in a burst.
    EXPECT_EQ(fired, 1);
}

TEST(RunLoopSystemClock, RunServesTimersAndStops)
{
    RunLoop loop;
    int fired = 0;
    Timer::schedule(loop, 1ms, Repeats::Yes, [&](Timer& timer) {
        if (++fired == 3) {
            timer.invalidate();
            loop.stop();
        }
    });
    // Bound: a stuck loop fails the test instead of hanging it.
    auto guard = Timer::schedule(loop, 5s, Repeats::No, [&](Timer&) { loop.stop(); });
    loop.run();
    EXPECT_EQ(fired, 3);
}

TEST(RunLoopSystemClock, WaitsForAPendingTimerWithoutServingAnythingElse)
{
    RunLoop loop;
    // A timer that never comes due during the test: the loop waits for it
    // while it serves the tasks below.
    auto pending = Timer::schedule(loop, 1h, Repeats::No, [](Timer&) {});
    constexpr int tasks = 100;
    int ran = 0;
    std::function<void()> next = [&] {
        if (++ran == tasks)
            loop.stop();
        else
            loop.post(next);
    };
    loop.post(next);
    loop.run();
    EXPECT_EQ(ran, tasks);
    // One handler per task. Arming the wait anew on every turn would add a
    // cancelled wait per turn, and a loop that did so spun through hundreds
    // of thousands of handlers between two timers.
    EXPECT_EQ(loop.handlersServed(), static_cast<std::uint64_t>(tasks));
}

TEST(RunLoopSystemClock, TerminationSignalReachesTheHandler)
{
    RunLoop loop;
    int received = 0;
    loop.handleTerminationSignals([&](int signal) {
        received = signal;
        loop.stop();
    });
    auto guard = Timer::schedule(loop, 5s, Repeats::No, [&](Timer&) { loop.stop(); });
    loop.post([] { std::raise(SIGTERM); });
    loop.run();
    EXPECT_EQ(received, SIGTERM);
}

// The toolkit's timers, animations and posts go to the main loop, which is
// the loop made main: a loop merely made is not, so a second one (a test's,
// a tool's) takes nothing over by being made first.
TEST(RunLoopMain, OnlyTheLoopMadeMainIsMainUntilItGoes)
{
    {
        RunLoop first;
        EXPECT_EQ(RunLoop::current(), nullptr);
        first.makeMain();
        first.makeMain();
        RunLoop other;
        EXPECT_EQ(RunLoop::current(), &first);
        EXPECT_DEATH(other.makeMain(), "another run loop is already the main one");
    }
    EXPECT_EQ(RunLoop::current(), nullptr);
}

TEST_F(RunLoopTest, BackgroundWorkRunsOffTheLoopThenItsDoneOnTheLoop)
{
    const std::thread::id loopThread = std::this_thread::get_id();
    std::thread::id workThread;
    std::thread::id doneThread;
    bool done = false;
    loop().runInBackground([&] { workThread = std::this_thread::get_id(); },
                           [&] {
                               doneThread = std::this_thread::get_id();
                               done = true;
                           });
    ASSERT_TRUE(loop().waitForBackgroundWork(10s));
    EXPECT_FALSE(done) << "done waits for a pass of the loop";
    turn();
    EXPECT_TRUE(done);
    EXPECT_NE(workThread, loopThread);
    EXPECT_EQ(doneThread, loopThread);
}

TEST_F(RunLoopTest, ThrowingBackgroundWorkStillReportsDone)
{
    bool done = false;
    loop().runInBackground([] { throw std::runtime_error("failed"); }, [&] { done = true; });
    ASSERT_TRUE(loop().waitForBackgroundWork(10s));
    turn();
    EXPECT_TRUE(done);
}

TEST(RunLoopBackground, TheLoopWaitsForUnfinishedWorkWhenItGoes)
{
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    {
        RunLoop loop;
        loop.runInBackground(
            [&] {
                while (!release)
                    std::this_thread::yield();
                finished = true;
            },
            [] {});
        EXPECT_FALSE(loop.waitForBackgroundWork(1ms)) << "still at work";
        release = true;
    }
    EXPECT_TRUE(finished);
}
