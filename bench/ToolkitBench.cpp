// The toolkit's cost for a process list: 1,000 rows of four labels each
// (5,000 views), built and torn down, and one turn's changes collected
// after a refresh that rewrites every label. For scale on a noisy machine,
// the same run times reading /proc/<pid>/stat of every process, the least
// a kernel walk does; compare the figures as ratios.
#include "Platform/Toolkit/ChangeTracker.h"
#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/Window.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace toolkit;

namespace {
constexpr int kRows = 1000;
constexpr int kLabelsPerRow = 4;
constexpr float kRowHeight = 52;

Ref<View> buildProcessList()
{
    auto list = makeRef<View>(Rect(0, 88, 320, kRows * kRowHeight));
    for (int row = 0; row < kRows; ++row) {
        auto rowView = makeRef<View>(Rect(0, row * kRowHeight, 320, kRowHeight));
        for (int column = 0; column < kLabelsPerRow; ++column) {
            auto label = makeRef<Label>(Rect(5 + column * 78.0f, 5, 75, 20));
            label->setText("process " + std::to_string(row));
            label->setFont(Font::named("Times New Roman", 12));
            label->setBackgroundColor(Color::clear());
            rowView->addSubview(*label);
        }
        list->addSubview(*rowView);
    }
    return list;
}

// Counts views without keeping the batch, as a display that sent it would.
std::size_t flushTurn()
{
    std::size_t changes = 0;
    ChangeTracker::shared().setListener([&](const ChangeBatch& batch) { changes = batch.size(); });
    ChangeTracker::shared().flush();
    ChangeTracker::shared().setListener(nullptr);
    return changes;
}

void BuildAndTearDownProcessList(benchmark::State& state)
{
    auto window = makeRef<Window>();
    std::size_t changes = 0;
    for (auto _ : state) {
        Ref<View> list = buildProcessList();
        window->addSubview(*list);
        changes = flushTurn();
        list->removeFromSuperview();
        list.reset();
        flushTurn();
    }
    state.counters["views"] = static_cast<double>(kRows * (kLabelsPerRow + 1) + 1);
    state.counters["changesPerBuild"] = static_cast<double>(changes);
}
BENCHMARK(BuildAndTearDownProcessList)->Unit(benchmark::kMillisecond);

void CollectOneTurnsChanges(benchmark::State& state)
{
    auto window = makeRef<Window>();
    Ref<View> list = buildProcessList();
    window->addSubview(*list);
    flushTurn();
    int refresh = 0;
    std::size_t changes = 0;
    for (auto _ : state) {
        ++refresh;
        for (const Ref<View>& row : list->subviews())
            for (const Ref<View>& label : row->subviews())
                static_cast<Label&>(*label).setText(std::to_string(refresh));
        changes = flushTurn();
    }
    state.counters["changesPerTurn"] = static_cast<double>(changes);
}
BENCHMARK(CollectOneTurnsChanges)->Unit(benchmark::kMillisecond);

void ReferenceProcStatWalk(benchmark::State& state)
{
    std::size_t processes = 0;
    for (auto _ : state) {
        processes = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(text);
            ++processes;
        }
    }
    state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(ReferenceProcStatWalk)->Unit(benchmark::kMillisecond);
} // namespace
