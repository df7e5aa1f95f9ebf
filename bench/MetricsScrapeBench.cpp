// What one scrape of /metrics costs on the run loop: a pass over the host
// figures and every task, and the text written. Run next to
// BM_UpdateInfoRepeated (one refresh of a screen) on the same children.
#include <benchmark/benchmark.h>

#include "Classes/FleetMetrics.h"
#include "Classes/SysInfo.h"
#include "Platform/Kernel/LinuxKernel.h"
#include "bench/SleepingChildren.h"

namespace {

using bench_support::sleepingChildren;

// `policy` KeepOpen is the program's case: the scrape shares the kernel,
// and so the open task files, of the screens, which refresh it too.
void scrape(benchmark::State& state, kernel::TaskFilePolicy policy)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    kernel::LinuxKernel linux(policy);
    SysInfo screen(linux, "");
    screen.updateInfo();
    std::size_t bytes = 0;
    std::uint64_t processes = 0;
    for (auto _ : state) {
        const HostMetrics metrics = collectHostMetrics(linux);
        const std::string text = metricsText(metrics, MetricsFormat::OpenMetrics);
        bytes = text.size();
        processes = metrics.processCount;
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["processes"] = static_cast<double>(processes);
    state.counters["text_bytes"] = static_cast<double>(bytes);
}

void BM_MetricsScrapeSharedKernel(benchmark::State& state) { scrape(state, kernel::TaskFilePolicy::KeepOpen); }
void BM_MetricsScrapeOwnKernelClosing(benchmark::State& state) { scrape(state, kernel::TaskFilePolicy::CloseAfterRead); }

BENCHMARK(BM_MetricsScrapeSharedKernel)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MetricsScrapeOwnKernelClosing)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
