#include <cstring>
#include <vector>

#include "bench/reference.h"

namespace bench {

double MemsetSeconds() {
    static const double seconds = [] {
        std::vector<uint8_t> planes(screenBytes);
        constexpr int batch = 2000;
        double best = 1e9;
        for (int round = 0; round < 10; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < batch; ++i) {
                std::memset(planes.data(), i, planes.size());
                benchmark::ClobberMemory();
            }
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            best = std::min(best, elapsed.count() / batch);
        }
        return best;
    }();
    return seconds;
}

namespace {

void Memset(benchmark::State& state) {
    std::vector<uint8_t> planes(screenBytes);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(planes.data(), value++, planes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screenBytes);
}
BENCHMARK(Memset);

}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
