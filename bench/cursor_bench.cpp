// Bitmaps in each orientation, pop-up save/restore pairs and arrow placements,
// 1,000 of each per iteration, through the host on the native target.
#include <array>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "bench/reference.h"
#include "host/host.h"

namespace bench {
namespace {

// Graphics open at scale 1 with the window on the whole screen, and the slot
// numbers of the calls measured.
struct Session {
    Session() : host(std::make_unique<host::Host>(host::Target::native)) {
        host->Load();
        const host::Far segment = host->Output(2);
        const host::Far status = host->Output(1, 0xEE);
        host->Call("OpenGraphics", {segment.segment, segment.offset, 1, status.segment, status.offset});
        if (host->ReadByte(status) != 0) throw std::runtime_error("OpenGraphics failed");
        host->Call("SetClipWindow", {0, 0, 639, 199});
    }
    uint8_t Slot(std::string_view name) const { return static_cast<uint8_t>(host::SlotByName(name)); }
    void Check(benchmark::State& state) const {
        if (!host->machine().guard.records.empty()) state.SkipWithError(host->machine().guard.records.front().c_str());
    }
    std::unique_ptr<host::Host> host;
};

constexpr int count = 1000;

void Rate(benchmark::State& state, const char* name) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
}

// state.range(0): the orientation. 64 x 64 pixels, 8 bytes by 64 rows, at
// random places wholly on the screen.
void DrawBitmap64(benchmark::State& state) {
    Session s;
    std::mt19937 random(8);
    std::vector<uint8_t> bits(512);
    for (uint8_t& b : bits) b = static_cast<uint8_t>(random());
    const host::Far at = s.host->Place(bits);
    std::vector<std::array<uint16_t, 11>> calls(count);
    for (auto& c : calls) {
        c = {at.segment,
             at.offset,
             64,
             8,
             static_cast<uint16_t>(random() % 577),
             static_cast<uint16_t>(random() % 137),
             63,
             63,
             static_cast<uint16_t>(state.range(0))};
    }
    const uint8_t moveTo = s.Slot("MoveTo"), drawBitmap = s.Slot("DrawBitmap");
    RunAgainstMemset(state, count * 512, [&] {
        for (const auto& c : calls) {
            s.host->Call(moveTo, {0, 0});
            s.host->Call(drawBitmap, std::span<const uint16_t>(c.data(), 9));
        }
    });
    Rate(state, "bitmaps/s");
    s.Check(state);
}
BENCHMARK(DrawBitmap64)->DenseRange(0, 7)->ArgName("orientation");

// A 160 x 50 area saved and restored, as for a pop-up.
void SaveRestore160x50(benchmark::State& state) {
    Session s;
    std::mt19937 random(9);
    std::vector<std::array<uint16_t, 4>> areas(count);
    for (auto& a : areas) {
        const auto x = static_cast<uint16_t>(random() % 480), y = static_cast<uint16_t>(random() % 150);
        a = {x, y, static_cast<uint16_t>(x + 159), static_cast<uint16_t>(y + 49)};
    }
    const uint8_t save = s.Slot("SaveScreenArea"), restore = s.Slot("RestoreScreenArea");
    RunAgainstMemset(state, count * 2 * 4 * 21 * 50, [&] {
        for (const auto& a : areas) {
            s.host->Call(save, a);
            s.host->Call(restore, {});
        }
    });
    Rate(state, "pairs/s");
    s.Check(state);
}
BENCHMARK(SaveRestore160x50);

// Each placement removes the arrow before and draws the next, half of them at
// shifted columns.
void PlaceArrow(benchmark::State& state) {
    Session s;
    std::mt19937 random(10);
    std::vector<std::array<uint16_t, 3>> points(count);
    for (auto& p : points) p = {1, static_cast<uint16_t>(random() % 633), static_cast<uint16_t>(random() % 199)};
    const uint8_t place = s.Slot("PlaceCursor");
    RunAgainstMemset(state, 0, [&] {
        for (const auto& p : points) s.host->Call(place, p);
    });
    Rate(state, "placements/s");
    s.Check(state);
}
BENCHMARK(PlaceArrow);

}  // namespace
}  // namespace bench
