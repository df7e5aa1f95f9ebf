/*
 * Checks that raiseOpenFileLimit lifts the process's soft limit on open files to its hard limit
 * and reports the values before and after, also when there is nothing left to raise.
 */
#include "Platform/Kernel/TaskFiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

namespace {

using kernel::raiseOpenFileLimit;

rlimit openFileLimit()
{
    rlimit limit{};
    EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    return limit;
}

// The process's own limit is changed and put back: each test runs in a
// process of its own.
TEST(OpenFileLimit, RaisedToTheHardLimitAndSaysFromWhat)
{
    const rlimit original = openFileLimit();
    if (original.rlim_max < 2)
        GTEST_SKIP() << "no room under the hard limit of " << original.rlim_max;
    // Stays below the hard limit whatever that is: 4096 gives 256, 100 gives 99.
    const rlim_t lowered = std::min<rlim_t>(original.rlim_max - 1, 256);
    struct Row {
        const char* what;
        rlim_t soft;
        rlim_t expectedBefore;
    };
    const Row rows[] = {
        {"below the hard limit", lowered, lowered},
        {"at the hard limit already", original.rlim_max, original.rlim_max},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The hard limit is passed unchanged, because an unprivileged process that lowers it
        // cannot raise it again.
        const rlimit start{row.soft, original.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &start), 0);
        const auto raised = raiseOpenFileLimit();
        ASSERT_TRUE(raised) << raised.error().text;
        EXPECT_EQ(raised->before, row.expectedBefore);
        EXPECT_EQ(raised->now, original.rlim_max);
        EXPECT_EQ(openFileLimit().rlim_cur, original.rlim_max);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);
}

}  // namespace
