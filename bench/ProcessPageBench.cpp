// The process page's rebuild on this machine's processes plus sleeping
// children, split the way a refresh spends its time: the rebuild with its
// walk, the change collection, and the encoding of the batch browsers get.
// The walk alone is BM_UpdateInfoRepeated, run beside these.
#include <benchmark/benchmark.h>

#include "Classes/ProcessInfoView.h"
#include "Platform/Display/ResourceResolver.h"
#include "Platform/Display/ScreenEncoder.h"
#include "Platform/Kernel/LinuxKernel.h"
#include "Platform/Toolkit/ChangeTracker.h"
#include "bench/SleepingChildren.h"

namespace {

using bench_support::sleepingChildren;
using toolkit::ChangeTracker;

// A process page on the real kernel, filled once, as the program shows it.
class ProcessPage {
public:
    ProcessPage() : m_page(m_kernel, "", "/nonexistent/velmark-show-all")
    {
        m_page.create({0, 0, 320, 367}, nullptr);
        m_page.updatProcList();
        ChangeTracker::shared().takeChanges();
    }
    ProcessInfoView& view() { return m_page; }

private:
    kernel::LinuxKernel m_kernel;
    ProcessInfoView m_page;
};

void BM_ProcessPageRebuild(benchmark::State& state)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    ProcessPage page;
    for (auto _ : state) {
        page.view().updatProcList();
        state.PauseTiming();
        ChangeTracker::shared().takeChanges();
        state.ResumeTiming();
    }
}

void BM_ProcessPageRebuildCollected(benchmark::State& state)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    ProcessPage page;
    for (auto _ : state) {
        page.view().updatProcList();
        benchmark::DoNotOptimize(ChangeTracker::shared().takeChanges());
    }
}

void BM_ProcessPageRebuildEncoded(benchmark::State& state)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    ProcessPage page;
    display::ResourceResolver resources;
    display::ScreenEncoder encoder(resources);
    std::size_t bytes = 0;
    for (auto _ : state) {
        page.view().updatProcList();
        bytes = encoder.changesMessage(ChangeTracker::shared().takeChanges()).size();
    }
    state.counters["batch_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_ProcessPageRebuild)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessPageRebuildCollected)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessPageRebuildEncoded)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
