#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/family.h"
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

// The floor for copies of the whole screen (saving and restoring screen areas).
void Memcpy(benchmark::State& state) {
    std::vector<uint8_t> planes(screenBytes, 1), copy(screenBytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), planes.data(), planes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * screenBytes);
}
BENCHMARK(Memcpy);

// The console report as usual, and the time per iteration of every run kept
// for the table of ratios.
class Collector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace
}  // namespace bench

// --pictures=DIR [--shapes=N] draws every family once into DIR, N shapes of
// each batch (default 30), instead of timing anything.
int main(int argc, char** argv) {
    constexpr std::string_view picturesFlag = "--pictures=", shapesFlag = "--shapes=";
    std::string pictures;
    size_t shapes = 30;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(picturesFlag)) pictures = arg.substr(picturesFlag.size());
        if (arg.starts_with(shapesFlag)) shapes = std::stoul(std::string(arg.substr(shapesFlag.size())));
    }
    if (!pictures.empty()) return bench::WritePictures(pictures, shapes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RegisterFamilies();
    bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    bench::PrintRatioTable(collector.seconds);
    benchmark::Shutdown();
    return 0;
}
