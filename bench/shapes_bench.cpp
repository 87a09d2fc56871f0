// Shapes through the host harness, native, at scale 1: a batch of calls per
// iteration with arguments drawn once, so each figure is the time of the batch.
#include <random>
#include <vector>

#include "bench/harness.h"

namespace bench {
namespace {

using Calls = std::vector<std::vector<uint16_t>>;

// Runs the batch of `calls` to `name` per iteration, in XOR mode so the screen
// never saturates.
void RunBatch(benchmark::State& state, const char* name, const Calls& calls) {
    auto h = OpenAtScale(1);
    h->Call("SetXorMode", {});
    const uint8_t slot = Slot(name);
    for (auto _ : state)
        for (const auto& words : calls) h->Call(slot, words);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(calls.size()));
    CheckGuard(state, *h);
}

uint16_t W(int v) { return static_cast<uint16_t>(v); }

// 1,000 filled bands of width 9, none horizontal, vertical or at 45 degrees.
void FilledWideLines(benchmark::State& state) {
    std::mt19937 random(1);
    Calls calls;
    while (calls.size() < 1000) {
        int x1 = int(random() % 640), y1 = int(random() % 200), x2 = int(random() % 640), y2 = int(random() % 200);
        if (x1 == x2 || y1 == y2 || std::abs(x1 - x2) == std::abs(y1 - y2)) continue;
        calls.push_back({W(x1), W(y1), W(x2), W(y2), 9, 1});
    }
    RunBatch(state, "DrawWideLine", calls);
}
BENCHMARK(FilledWideLines)->Unit(benchmark::kMillisecond);

// 1,000 discs (fill 1) or circles (fill 0) of radius 5..40.
void Ovals(benchmark::State& state) {
    std::mt19937 random(2);
    Calls calls;
    for (int i = 0; i < 1000; ++i) {
        int r = 5 + int(random() % 36);
        calls.push_back({W(int(random() % 640)), W(int(random() % 200)), W(r), W(r), W(int(state.range(0)))});
    }
    RunBatch(state, "DrawOval", calls);
}
BENCHMARK(Ovals)->Arg(1)->Arg(0)->ArgName("fill")->Unit(benchmark::kMillisecond);

// 200 thick arcs, each within one half of its ring.
void ThickArcs(benchmark::State& state) {
    std::mt19937 random(3);
    Calls calls;
    for (int i = 0; i < 200; ++i) {
        int cx = int(random() % 640), cy = int(random() % 200), side = i % 2 ? 1 : -1;
        int sx = cx + side * int(random() % 100), ex = cx + side * int(random() % 100);
        int sy = cy - int(random() % 100), ey = cy + int(random() % 100);
        calls.push_back(
            {W(cx), W(cy), W(sx), W(sy), W(ex), W(ey), W(10 + int(random() % 40)), W(3 + int(random() % 20))});
    }
    RunBatch(state, "DrawThickArc", calls);
}
BENCHMARK(ThickArcs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
