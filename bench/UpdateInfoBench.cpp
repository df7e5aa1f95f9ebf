// The process page's real work: updateInfo repeated on one SysInfo, on this
// machine's processes plus sleeping children of the benchmark.
#include <benchmark/benchmark.h>

#include "Classes/SysInfo.h"
#include "Platform/Kernel/LinuxKernel.h"
#include "bench/SleepingChildren.h"

namespace {

using bench_support::machineProcessCount;
using bench_support::sleepingChildren;

void BM_UpdateInfoRepeated(benchmark::State& state)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    kernel::LinuxKernel linux;
    SysInfo sysInfo(linux, "");
    sysInfo.updateInfo();
    for (auto _ : state) {
        sysInfo.updateInfo();
        benchmark::DoNotOptimize(sysInfo.retProcessNum());
    }
    const auto processes = static_cast<double>(sysInfo.retProcessNum());
    state.counters["processes"] = processes;
    state.counters["per_process"] =
        benchmark::Counter(processes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_UpdateInfoRepeated)->Arg(0)->Arg(300)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
