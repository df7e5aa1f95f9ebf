/*
 * Checks that the lock keeps two threads apart and that misuse ends the process with a failed
 * assertion. Relocking, releasing a lock that is not held by the caller and destroying a held lock
 * each have to be reported through their own error code.
 */
#include "SysLib/util/VMutex.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

TEST(VMutex, SerialisesThreads)
{
    VMutex mutex;
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            mutex.lock();
            // A plain int has no protection of its own: without the lock, two threads could read
            // the same value and lose an increment, leaving less than 2 x 10000.
            ++counter;
            mutex.unlock();
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(counter, 20000);
}

TEST(VMutexDeathTest, MisuseIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row {
        const char* misuse;
        std::function<void()> action;
        const char* report;
    };
    const Row rows[] = {
        {"relock from the owning thread",
         [] {
             VMutex mutex;
             mutex.lock();
             mutex.lock();
         },
         "SysLib/xCode/\\.\\./util/VMutex:27: lock: Assertion `err != EDEADLK' failed\\."},
        {"unlock of a lock not held",
         [] {
             VMutex mutex;
             mutex.unlock();
         },
         "SysLib/xCode/\\.\\./util/VMutex:36: unlock: Assertion `err != EPERM' failed\\."},
        {"destroying a held lock",
         [] {
             auto* mutex = new VMutex;
             mutex->lock();
             delete mutex;
         },
         "SysLib/xCode/\\.\\./util/VMutex:17: ~VMutex: Assertion `err != EBUSY' failed\\."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.misuse);
        // The action runs in the child process, so a mutex left locked by it cannot disturb the
        // following rows.
        EXPECT_DEATH(row.action(), row.report);
    }
}

// A lock held by another thread is not ours to release.
TEST(VMutexDeathTest, UnlockFromAnotherThreadIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            VMutex mutex;
            mutex.lock();
            std::thread other([&] { mutex.unlock(); });
            other.join();
        },
        "Assertion `err != EPERM' failed");
}

}  // namespace
