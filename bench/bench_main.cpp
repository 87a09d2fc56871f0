/*
 * Runs the benchmark program from its command line: it either writes pictures and stops, or times
 * the registered benchmarks and prints a table of sections. Memset and Memcpy register themselves
 * through BENCHMARK, while main registers the families, limits and callbacks before the run. The
 * sections are gathered after the run, since the callbacks' section is built from what its
 * benchmarks measured. Whole-process timings join the same table last.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/compare/whole_process.h"
#include "bench/family.h"
#include "bench/reference.h"
#include "bench/table.h"

namespace bench {

double MemsetSeconds() {
    // The initialiser runs once, on the first call; later calls return the kept result. It takes
    // the best of ten rounds of 2000 fills, each round's time divided by 2000 to give the seconds
    // for one fill, so a round slowed by other work drops out.
    static const double seconds = [] {
        std::vector<uint8_t> planes(screenBytes);
        constexpr int batch = 2000;
        double best = 1e9;
        for (int round = 0; round < 10; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < batch; ++i) {
                std::memset(planes.data(), i, planes.size());
                // Without this the compiler could drop fills whose bytes are never read.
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

}  // namespace
}  // namespace bench

// --pictures=DIR [--shapes=N] draws every family once into DIR, N shapes of
// each batch (default 30), instead of timing anything. --runs=N runs each
// whole process N times (default 15), 0 not at all.
int main(int argc, char** argv) {
    constexpr std::string_view picturesFlag = "--pictures=", shapesFlag = "--shapes=", runsFlag = "--runs=";
    std::string pictures;
    size_t shapes = 30;
    int runs = 15;
    std::vector<char*> rest;
    // Starting at 0 keeps the program name first in rest, where benchmark::Initialize expects it.
    // The three flags handled here stay out of rest, or ReportUnrecognizedArguments would refuse
    // them.
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(picturesFlag))
            pictures = arg.substr(picturesFlag.size());
        else if (arg.starts_with(shapesFlag))
            shapes = std::stoul(std::string(arg.substr(shapesFlag.size())));
        else if (arg.starts_with(runsFlag))
            runs = std::stoi(std::string(arg.substr(runsFlag.size())));
        else
            rest.push_back(argv[i]);
    }
    // An empty DIR counts as no flag at all, and the timing goes ahead.
    if (!pictures.empty()) return bench::WritePictures(pictures, shapes);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    bench::RegisterFamilies();
    bench::RegisterLimits();
    bench::RegisterCallbacks();
    benchmark::RunSpecifiedBenchmarks();
    std::vector<bench::Section> sections = {bench::CairoSection(), bench::FloorSection(), bench::LimitSection(),
                                            bench::CallbacksSection()};
    // A failure here ends the program with 1 before PrintTable, so no table appears.
    try {
        if (runs > 0)
            for (bench::Section& s : bench::WholeProcessSections(runs, EGADRV_TOOL)) sections.push_back(std::move(s));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "egadrv_bench: %s\n", e.what());
        return 1;
    }
    bench::PrintTable(sections);
    benchmark::Shutdown();
    return 0;
}
