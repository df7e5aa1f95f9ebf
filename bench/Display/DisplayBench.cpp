// The display's costs on a process-list-sized screen: 1,000 rows of four
// labels (5,000 views). How long from a browser's input to the last byte of
// the change batch it causes, and how large the whole tree is for a browser
// that connects.

#include "RawWebSocket.h"

#include "Platform/Display/Display.h"
#include "Platform/Server/ScreenHandshake.h"

#include "Platform/Toolkit/Label.h"
#include "Platform/Toolkit/RunLoop.h"
#include "Platform/Toolkit/Touch.h"
#include "Platform/Toolkit/Window.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 1000;
constexpr int kLabelsPerRow = 4;
// The display is built with this token and the client presents the same one when it connects.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

// A row that turns its colour over when tapped: one changed view per input.
class Row : public toolkit::View {
public:
    using View::View;
    void touchEnded(const toolkit::Touch&) override
    {
        // Alternating between two colours makes each tap a real change; the benchmark waits for a
        // message after each one, with no timeout.
        m_lit = !m_lit;
        setBackgroundColor(m_lit ? toolkit::Color::rgba(0.2f, 0.4f, 0.9f, 1) : toolkit::Color::white(1));
    }

private:
    bool m_lit = false;
};

struct ProcessScreen {
    ProcessScreen()
    {
        window = toolkit::makeRef<toolkit::Window>();
        // The list is 52,000 high, so the last row, starting at 51,948, just fits.
        auto list = toolkit::makeRef<toolkit::View>(toolkit::Rect{0, 20, 320, 52.0f * kRows});
        window->addSubview(*list);
        for (int row = 0; row < kRows; ++row) {
            auto rowView = toolkit::makeRef<Row>(toolkit::Rect{0, 52.0f * row, 320, 52});
            list->addSubview(*rowView);
            // This pointer owns nothing, and rowView's own reference ends with the loop body, so
            // it relies on the list keeping its subviews.
            if (row == 0)
                firstRow = rowView.get();
            // Name, owner, memory and CPU share, as the process list shows them.
            for (int column = 0; column < kLabelsPerRow; ++column) {
                // Columns start at 0, 80, 160 and 240; at 78 wide they leave gaps of 2 and end at
                // 318 of the row's 320.
                auto label = toolkit::makeRef<toolkit::Label>(toolkit::Rect{80.0f * column, 4, 78, 44});
                // Row 7 reads "process-7", "14", "21", "28", so the texts differ in length and
                // content from row to row.
                label->setText(column == 0 ? "process-" + std::to_string(row) : std::to_string(row * (column + 1)));
                label->setFont(toolkit::Font::named("Times New Roman", 12));
                rowView->addSubview(*label);
            }
        }
        window->makeKeyAndVisible();
    }
    toolkit::Ref<toolkit::Window> window;
    Row* firstRow = nullptr;
};

void BM_InputToLastByteOfBatch(benchmark::State& state)
{
    toolkit::RunLoop loop;
    loop.makeMain();
    ProcessScreen screen;
    display::Display display(loop, server::AccessToken::fromText(kToken), {VELMARK_WEB_CLIENT_DIR, {}}, {});
    auto listening = display.start();
    display::bench::RawWebSocket browser;
    if (!listening || !browser.open(*listening) || !browser.prove(kToken, [&] { loop.runUntilIdle(); })) {
        state.SkipWithError("cannot connect");
        return;
    }
    auto receive = [&] {
        for (;;) {
            loop.runUntilIdle();
            if (auto message = browser.tryRead())
                return message->size();
        }
    };
    std::size_t treeBytes = receive();
    const std::string tap = R"({"type":"tap","id":)" + std::to_string(screen.firstRow->id()) + R"(,"x":10,"y":10})";
    std::size_t batchBytes = 0;
    for (auto _ : state) {
        browser.sendText(tap);
        batchBytes = receive();
    }
    state.counters["tree_bytes"] = static_cast<double>(treeBytes);
    state.counters["batch_bytes"] = static_cast<double>(batchBytes);
}
BENCHMARK(BM_InputToLastByteOfBatch)->Unit(benchmark::kMicrosecond);

void BM_FullTreeMessage(benchmark::State& state)
{
    toolkit::RunLoop loop;
    loop.makeMain();
    ProcessScreen screen;
    server::ResourceResolver resources;
    display::ToolkitScreen source(resources);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto message = source.encodeTree();
        bytes = message.size();
        benchmark::DoNotOptimize(message);
    }
    state.counters["tree_bytes"] = static_cast<double>(bytes);
    state.counters["views"] = kRows * (1 + kLabelsPerRow);
}
BENCHMARK(BM_FullTreeMessage)->Unit(benchmark::kMillisecond);

}  // namespace

// What the program spends on one socket's handshake: a nonce from the
// random source and three HMACs, two of them its own.
void BM_SocketHandshake(benchmark::State& state)
{
    const auto token = server::AccessToken::fromText(kToken);
    const std::string clientNonce(32, 'a');
    const std::string hello = R"({"type":"hello","nonce":")" + clientNonce + "\"}";
    for (auto _ : state) {
        server::ScreenHandshake handshake(token);
        const std::string welcome = handshake.take(hello).reply;
        const std::string serverNonce = welcome.substr(welcome.find(R"("nonce":")") + 9, 32);
        const auto step = handshake.take(R"({"type":"proof","proof":")" + server::clientProof(token, serverNonce, clientNonce) + "\"}");
        if (step.outcome != server::GateStep::Outcome::Admitted)
            state.SkipWithError("the handshake failed");
    }
}
BENCHMARK(BM_SocketHandshake)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
