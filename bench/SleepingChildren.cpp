/*
 * Trims or tops up one shared list of child processes to an exact size, and counts the machine's
 * processes by their all-digit names in /proc.
 */
#include "bench/SleepingChildren.h"

#include <filesystem>
#include <string>

namespace bench_support {

void SleepingChildren::resize(std::size_t count)
{
    while (m_children.size() > count)
        m_children.pop_back();
    while (m_children.size() < count)
        m_children.push_back(std::make_unique<testing_support::ChildProcess>("vmbench-child"));
}

SleepingChildren& sleepingChildren()
{
    // Built on the first call and kept until exit, so asking again for the same count starts no
    // new child.
    static SleepingChildren children;
    return children;
}

std::size_t machineProcessCount()
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        count += !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    }
    return count;
}

}  // namespace bench_support
