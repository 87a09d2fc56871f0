// The adapter model alone: a full screen of mask runs, one plane at a time.
#include <memory>

#include "bench/reference.h"
#include "pc/ega.h"

namespace bench {
namespace {

void SelectPlanes(pc::Ega& ega, uint8_t mapMask) {
    ega.Out(pc::sequencerIndexPort, static_cast<uint8_t>(pc::SequencerReg::mapMask));
    ega.Out(pc::sequencerDataPort, mapMask);
}

// state.range(0): the Data Rotate/Function Select value (0x00 replace, 0x18 XOR).
void EgaMaskRun(benchmark::State& state) {
    auto ega = std::make_unique<pc::Ega>();
    ega->SetGraphicsMode();
    ega->Out(pc::graphicsIndexPort, static_cast<uint8_t>(pc::GraphicsReg::dataRotate));
    ega->Out(pc::graphicsDataPort, static_cast<uint8_t>(state.range(0)));
    RunAgainstMemset(state, screenBytes, [&] {
        for (int plane = 0; plane < 4; ++plane) {
            SelectPlanes(*ega, static_cast<uint8_t>(1 << plane));
            for (uint16_t row = 0; row < 200; ++row) ega->MaskRun(static_cast<uint16_t>(80 * row), 0xFF, 80);
        }
        benchmark::DoNotOptimize(ega->planes[3][15999]);
    });
}
BENCHMARK(EgaMaskRun)->Arg(0x00)->Arg(0x18)->ArgName("function");

// One run over the whole screen with all planes enabled: what a fill whose rows
// are contiguous could cost.
void EgaMaskRunWholeScreen(benchmark::State& state) {
    auto ega = std::make_unique<pc::Ega>();
    ega->SetGraphicsMode();
    RunAgainstMemset(state, screenBytes, [&] {
        ega->MaskRun(0, 0xFF, 16000);
        benchmark::DoNotOptimize(ega->planes[3][15999]);
    });
}
BENCHMARK(EgaMaskRunWholeScreen);

// The per-byte path the run replaces, for scale.
void EgaReadWrite(benchmark::State& state) {
    auto ega = std::make_unique<pc::Ega>();
    ega->SetGraphicsMode();
    RunAgainstMemset(state, screenBytes, [&] {
        for (int plane = 0; plane < 4; ++plane) {
            SelectPlanes(*ega, static_cast<uint8_t>(1 << plane));
            for (uint16_t offset = 0; offset < 16000; ++offset) {
                ega->Read(offset);
                ega->Write(offset, 0xFF);
            }
        }
        benchmark::DoNotOptimize(ega->planes[3][15999]);
    });
}
BENCHMARK(EgaReadWrite);

}  // namespace
}  // namespace bench
