// The families and the side-by-side runner.
#include <array>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/family.h"
#include "bench/reference.h"

namespace bench {

DriverScreen::DriverScreen() : host_(std::make_unique<host::Host>(host::Target::native)) {
    host_->Load();
    const host::Far segment = host_->Output(2);
    const host::Far status = host_->Output(1, 0xEE);
    host_->Call("OpenGraphics", {segment.segment, segment.offset, 1, status.segment, status.offset});
    if (host_->ReadByte(status) != 0) throw std::runtime_error("OpenGraphics failed");
    host_->Call("SetClipWindow", {0, 0, 639, 199});
    host_->Call("SetColour", {15});
}

uint8_t DriverScreen::Slot(std::string_view name) {
    const int slot = host::SlotByName(name);
    if (slot < 0) throw std::runtime_error("no operation " + std::string(name));
    return static_cast<uint8_t>(slot);
}

namespace {

struct Box {
    int16_t x1, y1, x2, y2;
};

uint16_t W(int16_t v) { return static_cast<uint16_t>(v); }

// 1,000 lines with ends anywhere in a box a third larger than the screen on
// each side: many are clipped, some miss the screen.
const std::vector<Box>& ClippedLines() {
    static const std::vector<Box> lines = [] {
        std::mt19937 random(2024);
        std::uniform_int_distribution<int> x(-213, 852), y(-66, 265);
        std::vector<Box> boxes(1000);
        for (Box& b : boxes) {
            b = {static_cast<int16_t>(x(random)), static_cast<int16_t>(y(random)), static_cast<int16_t>(x(random)),
                 static_cast<int16_t>(y(random))};
        }
        return boxes;
    }();
    return lines;
}

// 200 rectangles with both corners on the screen, in order.
const std::vector<Box>& Rectangles() {
    static const std::vector<Box> rects = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(0, 639), y(0, 199);
        std::vector<Box> boxes(200);
        for (Box& b : boxes) {
            int x1 = x(random), x2 = x(random), y1 = y(random), y2 = y(random);
            b = {static_cast<int16_t>(std::min(x1, x2)), static_cast<int16_t>(std::min(y1, y2)),
                 static_cast<int16_t>(std::max(x1, x2)), static_cast<int16_t>(std::max(y1, y2))};
        }
        return boxes;
    }();
    return rects;
}

template <typename Draw>
void EachBox(const std::vector<Box>& boxes, Draw draw) {
    for (const Box& b : boxes) draw(b);
}

void LinesDriver(DriverScreen& s) {
    static const uint8_t slot = DriverScreen::Slot("DrawLine");
    EachBox(ClippedLines(), [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}
void LinesCairo(CairoScreen& c) {
    EachBox(ClippedLines(), [&](const Box& b) { c.Line(b.x1, b.y1, b.x2, b.y2); });
}

void DashedDriver(DriverScreen& s) {
    static const uint8_t slot = DriverScreen::Slot("DrawDashedLine");
    EachBox(ClippedLines(), [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}
void DashedCairo(CairoScreen& c) {
    EachBox(ClippedLines(), [&](const Box& b) { c.DashedLine(b.x1, b.y1, b.x2, b.y2); });
}

void RectsDriver(DriverScreen& s) {
    static const uint8_t slot = DriverScreen::Slot("FillRect");
    EachBox(Rectangles(), [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}
void RectsCairo(CairoScreen& c) {
    EachBox(Rectangles(), [&](const Box& b) { c.Rect(b.x1, b.y1, b.x2, b.y2); });
}

void ScreenFillDriver(DriverScreen& s) {
    static const uint8_t slot = DriverScreen::Slot("FillRect");
    s.Call(slot, {0, 0, 639, 199});
}
void ScreenFillCairo(CairoScreen& c) { c.Rect(0, 0, 639, 199); }

constexpr Family families[] = {
    // name              xor    floor          driver            cairo
    {"lines", false, Floor::none, LinesDriver, LinesCairo},
    {"lines-xor", true, Floor::none, LinesDriver, LinesCairo},
    {"dashed-lines", false, Floor::none, DashedDriver, DashedCairo},
    {"rectangles", false, Floor::none, RectsDriver, RectsCairo},
    {"rectangles-xor", true, Floor::none, RectsDriver, RectsCairo},
    {"screen-fill", false, Floor::memset, ScreenFillDriver, ScreenFillCairo},
    {"screen-fill-xor", true, Floor::memset, ScreenFillDriver, ScreenFillCairo},
};

void RunDriver(benchmark::State& state, const Family* family) {
    DriverScreen screen;
    if (family->xorMode) screen.Call(DriverScreen::Slot("SetXorMode"), {});
    const auto& counters = screen.host().machine().ega.counters;
    const uint64_t writesBefore = counters.videoWrites;
    for (auto _ : state) family->driver(screen);
    state.counters["video writes"] =
        static_cast<double>(counters.videoWrites - writesBefore) / static_cast<double>(state.iterations());
    const auto& records = screen.host().machine().guard.records;
    if (!records.empty()) state.SkipWithError(records.front().c_str());
}

void RunCairo(benchmark::State& state, const Family* family) {
    CairoScreen screen;
    screen.Xor(family->xorMode);
    for (auto _ : state) {
        family->cairo(screen);
        screen.Flush();
    }
}

const char* FloorName(Floor floor) {
    switch (floor) {
        case Floor::memset:
            return "Memset";
        case Floor::memcpy:
            return "Memcpy";
        case Floor::none:
            break;
    }
    return nullptr;
}

}  // namespace

std::span<const Family> Families() { return families; }

void RegisterFamilies() {
    for (const Family& family : families) {
        benchmark::RegisterBenchmark((std::string(family.name) + "/egadrv").c_str(), RunDriver, &family);
        benchmark::RegisterBenchmark((std::string(family.name) + "/cairo").c_str(), RunCairo, &family);
    }
}

void PrintRatioTable(const std::map<std::string, double>& seconds) {
    auto time = [&](const std::string& name) {
        auto it = seconds.find(name);
        return it == seconds.end() ? 0.0 : it->second;
    };
    std::printf("\n%-18s %12s %12s %10s %12s\n", "family", "egadrv us", "cairo us", "x faster", "x floor");
    for (const Family& family : families) {
        const double ours = time(std::string(family.name) + "/egadrv");
        const double theirs = time(std::string(family.name) + "/cairo");
        if (ours == 0 || theirs == 0) continue;  // filtered out of this run
        std::printf("%-18s %12.2f %12.2f %10.2f", family.name, ours * 1e6, theirs * 1e6, theirs / ours);
        const char* floor = FloorName(family.floor);
        if (floor && time(floor) > 0) std::printf(" %12.2f", ours / time(floor));
        std::printf("\n");
    }
    std::printf(
        "x faster: cairo's time over the driver's (goal >= 3); x floor: over a %lld-byte memset (goal <= 1.5)\n",
        static_cast<long long>(screenBytes));
}

}  // namespace bench
