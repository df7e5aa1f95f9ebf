// Cost of one pass over every task: LinuxKernel (task files kept open, owner
// read once, or everything opened afresh; the process table for look-ups
// by name), libproc2 with and without an item from each status file, and
// the floor: bare preads of kept-open files.
#include <libproc2/pids.h>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <stdexcept>

#include "Platform/Kernel/LinuxKernel.h"
#include "bench/SleepingChildren.h"

namespace {

using bench_support::machineProcessCount;
using bench_support::sleepingChildren;

// Call this after the timed loop. The invariant rate multiplies the process count by the
// iterations and divides by the time; inverting it gives seconds per process. With 500 processes
// and 2 ms a pass, that is 4 microseconds.
void reportPerProcess(benchmark::State& state)
{
    state.counters["processes"] = static_cast<double>(machineProcessCount());
    state.counters["per_process"] = benchmark::Counter(
        static_cast<double>(machineProcessCount()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Adds up the successful reads, so a task that cannot be read lowers the sum without stopping the
// pass. The sum also gives callers a result to hand to DoNotOptimize.
std::size_t readEveryTask(kernel::LinuxKernel& linux)
{
    std::size_t read = 0;
    for (const kernel::Pid pid : *linux.taskIds())
        read += linux.taskInfo(pid).ok();
    return read;
}

void BM_LinuxKernelRepeated(benchmark::State& state)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    kernel::LinuxKernel linux;
    // An untimed pass opens the files first, so the timed passes on the same object measure only
    // repeated reading.
    readEveryTask(linux);
    for (auto _ : state)
        benchmark::DoNotOptimize(readEveryTask(linux));
    reportPerProcess(state);
}

void BM_LinuxKernelFirstPass(benchmark::State& state)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new object for each iteration carries nothing over, and its construction and
        // destruction are part of the time.
        kernel::LinuxKernel linux(kernel::TaskFilePolicy::CloseAfterRead);
        benchmark::DoNotOptimize(readEveryTask(linux));
    }
    reportPerProcess(state);
}

// The floor: one pread of each named file of every task, kept open, nothing
// parsed.
void preadKeptFiles(benchmark::State& state, std::initializer_list<const char*> names)
{
    // The population is set before the tasks are listed, so that the new children are among them.
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    std::vector<kernel::FileDescriptor> files;
    kernel::LinuxKernel linux;
    for (const kernel::Pid pid : *linux.taskIds()) {
        for (const char* name : names) {
            // A file that cannot be opened is left out. The set is then fixed: tasks that start
            // later are not read.
            if (auto file = kernel::openForReading("/proc/" + std::to_string(pid) + "/" + name))
                files.push_back(std::move(file).value());
        }
    }
    char buffer[2048];
    // Reading at offset 0 makes procfs produce current contents each time, with no seek or
    // reopening. At most 2048 bytes of a file are taken.
    for (auto _ : state) {
        for (const auto& file : files)
            benchmark::DoNotOptimize(::pread(file.get(), buffer, sizeof buffer, 0));
    }
    reportPerProcess(state);
}

void BM_PreadKeptStatFiles(benchmark::State& state)
{
    preadKeptFiles(state, {"stat"});
}

// What a refresh reads of each task.
void BM_PreadKeptStatAndStatmFiles(benchmark::State& state)
{
    preadKeptFiles(state, {"stat", "statm"});
}

// The look-up by name that ending a process by name makes, and the clean
// once for each black-list name: the whole process table, zombies left out.
void BM_ProcessTable(benchmark::State& state)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    kernel::LinuxKernel linux;
    benchmark::DoNotOptimize(linux.processTable());
    for (auto _ : state)
        benchmark::DoNotOptimize(linux.processTable());
    reportPerProcess(state);
}

// items is taken by value because procps_pids_new wants a pointer to modifiable items.
void libproc2Pass(benchmark::State& state, std::vector<pids_item> items)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    pids_info* info = nullptr;
    // The handle is made once, outside the timed loop, so setting it up does not count towards a
    // pass.
    if (procps_pids_new(&info, items.data(), static_cast<int>(items.size())) < 0)
        throw std::runtime_error("procps_pids_new failed");
    for (auto _ : state) {
        // Asks for processes without their separate threads. The result belongs to info and is not
        // freed here.
        pids_fetch* fetched = procps_pids_reap(info, PIDS_FETCH_TASKS_ONLY);
        benchmark::DoNotOptimize(fetched->counts->total);
    }
    // Releases the handle together with the results fetched through it, so this must come after
    // the last use of fetched.
    procps_pids_unref(&info);
    reportPerProcess(state);
}

void BM_LibProc2StatOnly(benchmark::State& state)
{
    libproc2Pass(state, {PIDS_ID_PID, PIDS_CMD, PIDS_STATE, PIDS_RSS, PIDS_VSIZE_BYTES, PIDS_TICS_USER,
                         PIDS_TICS_SYSTEM, PIDS_TICS_BEGAN});
}

void BM_LibProc2WithStatus(benchmark::State& state)
{
    libproc2Pass(state, {PIDS_ID_PID, PIDS_CMD, PIDS_STATE, PIDS_RSS, PIDS_VSIZE_BYTES, PIDS_TICS_USER,
                         PIDS_TICS_SYSTEM, PIDS_TICS_BEGAN, PIDS_ID_EUID});
}

#define POPULATIONS ->Arg(0)->Arg(300)->Arg(2000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_PreadKeptStatFiles) POPULATIONS;
BENCHMARK(BM_PreadKeptStatAndStatmFiles) POPULATIONS;
BENCHMARK(BM_LinuxKernelRepeated) POPULATIONS;
BENCHMARK(BM_LinuxKernelFirstPass) POPULATIONS;
BENCHMARK(BM_ProcessTable) POPULATIONS;
BENCHMARK(BM_LibProc2StatOnly) POPULATIONS;
BENCHMARK(BM_LibProc2WithStatus) POPULATIONS;

}  // namespace
