// The arrow cursor, 1,000 placements per iteration through the host on the
// native target: each removes the arrow before and draws the next, half of them
// at shifted columns. Bitmaps and saved areas are families (families.cpp).
#include <array>
#include <random>
#include <vector>

#include "bench/harness.h"
#include "bench/reference.h"

namespace bench {
namespace {

constexpr int count = 1000;

void PlaceArrow(benchmark::State& state) {
    auto h = OpenAtScale(1);
    std::mt19937 random(10);
    std::vector<std::array<uint16_t, 3>> points(count);
    for (auto& p : points) p = {1, static_cast<uint16_t>(random() % 633), static_cast<uint16_t>(random() % 199)};
    const uint8_t place = Slot("PlaceCursor");
    RunAgainstMemset(state, 0, [&] {
        for (const auto& p : points) h->Call(place, p);
    });
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
    CheckGuard(state, *h);
}
BENCHMARK(PlaceArrow);

}  // namespace
}  // namespace bench
