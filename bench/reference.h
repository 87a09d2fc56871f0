// The yardstick every figure is read against: a plain memset of the four planes
// (4 x 16,000 bytes), timed in the same run as the benchmark it is set beside.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace bench {

constexpr int64_t screenBytes = 4 * 16000;

// Seconds per memset of screenBytes: the best of several timed batches.
double MemsetSeconds();

// Runs `body` for each benchmark iteration and sets counters: bytes/s for
// `bytesPerIteration` and x_memset, the time per iteration over MemsetSeconds().
template <typename Body>
void RunAgainstMemset(benchmark::State& state, int64_t bytesPerIteration, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double perIteration = elapsed.count() / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytesPerIteration);
    state.counters["x_memset"] = perIteration / MemsetSeconds();
}

}  // namespace bench
