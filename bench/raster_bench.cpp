// Driver operations through the host harness, as a drawing program calls them,
// at scale 1 and at scale 4 (a clip window four times the screen).
#include <array>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "bench/harness.h"
#include "bench/reference.h"
#include "host/host.h"

namespace bench {
namespace {

// state.range(0): the scale.
void FillRect(benchmark::State& state) {
    const auto scale = static_cast<uint16_t>(state.range(0));
    auto h = OpenAtScale(scale);
    const std::array<uint16_t, 4> corners = {0, 0, static_cast<uint16_t>(640 * scale - 1),
                                             static_cast<uint16_t>(200 * scale - 1)};
    const uint8_t slot = Slot("FillRect");
    RunAgainstMemset(state, screenBytes, [&] { h->Call(slot, corners); });
    CheckGuard(state, *h);
}
BENCHMARK(FillRect)->Arg(1)->Arg(4)->ArgName("scale");

void EraseRect(benchmark::State& state) {
    const auto scale = static_cast<uint16_t>(state.range(0));
    auto h = OpenAtScale(scale);
    const std::array<uint16_t, 4> corners = {0, 0, static_cast<uint16_t>(640 * scale - 1),
                                             static_cast<uint16_t>(200 * scale - 1)};
    const uint8_t slot = Slot("EraseRect");
    RunAgainstMemset(state, screenBytes, [&] { h->Call(slot, corners); });
    CheckGuard(state, *h);
}
BENCHMARK(EraseRect)->Arg(1)->Arg(4)->ArgName("scale");

// 1,000 lines with ends anywhere in a box a third larger than the window on each
// side, so that many are clipped and some miss the window.
void DrawLines(benchmark::State& state) {
    constexpr int lineCount = 1000;
    const auto scale = static_cast<int>(state.range(0));
    auto h = OpenAtScale(static_cast<uint16_t>(scale));
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> x(-213 * scale, 852 * scale);
    std::uniform_int_distribution<int> y(-66 * scale, 265 * scale);
    std::vector<std::array<uint16_t, 4>> lines(lineCount);
    for (auto& line : lines) {
        line = {static_cast<uint16_t>(x(random)), static_cast<uint16_t>(y(random)), static_cast<uint16_t>(x(random)),
                static_cast<uint16_t>(y(random))};
    }
    const uint8_t slot = Slot("DrawLine");
    RunAgainstMemset(state, 0, [&] {
        for (const auto& line : lines) h->Call(slot, line);
    });
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * lineCount, benchmark::Counter::kIsRate);
    CheckGuard(state, *h);
}
BENCHMARK(DrawLines)->Arg(1)->Arg(4)->ArgName("scale");

}  // namespace
}  // namespace bench
