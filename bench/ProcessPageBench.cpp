// The process page's rebuild on this machine's processes plus sleeping
// children, split the way a refresh spends its time: the rebuild with its
// walk, the change collection, and the encoding of the batch browsers get.
// The walk alone is BM_UpdateInfoRepeated, run beside these.
#include <benchmark/benchmark.h>

#include "Classes/ProcessInfoView.h"
#include "Platform/Server/ResourceResolver.h"
#include "Platform/Display/ScreenEncoder.h"
#include "Platform/Kernel/LinuxKernel.h"
#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/Window.h"
#include "bench/SleepingChildren.h"

#include <optional>

namespace {

using bench_support::sleepingChildren;
using toolkit::ChangeTracker;

// A process page on the real kernel, filled once, on the screen as the
// program shows it.
class ProcessPage {
public:
    ProcessPage() : m_page(m_kernel, "", "/nonexistent/velmark-show-all")
    {
        m_page.create({0, 0, 320, 367}, nullptr);
        m_window->addSubview(*m_page.getView());
        m_window->makeKeyAndVisible();
        m_page.updatProcList();
        ChangeTracker::shared().takeChanges();
    }
    ~ProcessPage() { m_page.getView()->removeFromSuperview(); }
    ProcessInfoView& view() { return m_page; }
    toolkit::Window& window() { return *m_window; }

private:
    toolkit::Ref<toolkit::Window> m_window = toolkit::makeRef<toolkit::Window>();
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

// A refresh as the browsers get it: after the screen went out once, the new
// list takes over the old one's views and goes as what differs. With
// `whole`, every refresh goes in full, as to browsers that hold nothing of
// it (what each refresh cost before views were taken over).
void encodeRefreshes(benchmark::State& state, bool whole)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    ProcessPage page;
    server::ResourceResolver resources;
    std::optional<display::ScreenEncoder> encoder;
    encoder.emplace(resources);
    const std::size_t treeBytes = encoder->treeMessage(&page.window()).size();
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (whole) {
            state.PauseTiming();
            encoder.emplace(resources);
            state.ResumeTiming();
        }
        page.view().updatProcList();
        bytes = encoder->changesMessage(ChangeTracker::shared().takeChanges()).size();
    }
    state.counters["batch_bytes"] = static_cast<double>(bytes);
    state.counters["tree_bytes"] = static_cast<double>(treeBytes);
    state.counters["held_views"] = static_cast<double>(encoder->held().size());
    state.counters["held_bytes"] = static_cast<double>(encoder->held().bytes());
}

void BM_ProcessPageRebuildEncoded(benchmark::State& state) { encodeRefreshes(state, false); }
void BM_ProcessPageRebuildEncodedWhole(benchmark::State& state) { encodeRefreshes(state, true); }

// The encoding alone of a refresh's batch, the rebuild and its walk left
// out, with how many property values it read from the toolkit.
void BM_ProcessPageRefreshEncoding(benchmark::State& state)
{
    sleepingChildren().resize(static_cast<std::size_t>(state.range(0)));
    ProcessPage page;
    server::ResourceResolver resources;
    display::ScreenEncoder encoder(resources);
    encoder.treeMessage(&page.window());
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.view().updatProcList();
        toolkit::ChangeBatch batch = ChangeTracker::shared().takeChanges();
        state.ResumeTiming();
        bytes = encoder.changesMessage(batch).size();
    }
    state.counters["batch_bytes"] = static_cast<double>(bytes);
    state.counters["properties_read"] = static_cast<double>(encoder.propertiesRead());
}

BENCHMARK(BM_ProcessPageRebuild)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessPageRebuildCollected)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessPageRebuildEncoded)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessPageRebuildEncodedWhole)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessPageRefreshEncoding)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
