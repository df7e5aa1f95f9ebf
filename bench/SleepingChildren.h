// A population of sleeping child processes for the benchmarks, kept between
// benchmark runs and grown or shrunk to the size each one asks for.
#pragma once

#include <memory>
#include <vector>

#include "tests/Support/ChildProcess.h"

namespace bench_support {

class SleepingChildren {
public:
    void resize(std::size_t count);
    std::size_t size() const { return m_children.size(); }

private:
    std::vector<std::unique_ptr<testing_support::ChildProcess>> m_children;
};

// The children every benchmark of this program shares.
SleepingChildren& sleepingChildren();

// Number of processes on the machine now.
std::size_t machineProcessCount();

}  // namespace bench_support
