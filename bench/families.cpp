// The families and the side-by-side runner.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/family.h"
#include "bench/reference.h"

namespace bench {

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
void EachBox(const std::vector<Box>& boxes, size_t shapes, Draw draw) {
    for (const Box& b : Batch(boxes, shapes)) draw(b);
}

void LinesDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("DrawLine");
    EachBox(ClippedLines(), s.shapes, [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}
void LinesCairo(CairoScreen& c) {
    EachBox(ClippedLines(), c.shapes, [&](const Box& b) { c.Line(b.x1, b.y1, b.x2, b.y2); });
}

void DashedDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("DrawDashedLine");
    EachBox(ClippedLines(), s.shapes, [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}
void DashedCairo(CairoScreen& c) {
    EachBox(ClippedLines(), c.shapes, [&](const Box& b) { c.DashedLine(b.x1, b.y1, b.x2, b.y2); });
}

void RectsDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("FillRect");
    EachBox(Rectangles(), s.shapes, [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}
void RectsCairo(CairoScreen& c) {
    EachBox(Rectangles(), c.shapes, [&](const Box& b) { c.Rect(b.x1, b.y1, b.x2, b.y2); });
}

void ScreenFillDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("FillRect");
    s.Call(slot, {0, 0, 639, 199});
}
void ScreenFillCairo(CairoScreen& c) { c.Rect(0, 0, 639, 199); }

// clang-format off
constexpr Family families[] = {
    // name              xor    floor          driver               cairo               floor bytes
    {"lines",            false, Floor::none,   LinesDriver,         LinesCairo},
    {"lines-xor",        true,  Floor::none,   LinesDriver,         LinesCairo},
    {"dashed-lines",     false, Floor::none,   DashedDriver,        DashedCairo},
    {"rectangles",       false, Floor::none,   RectsDriver,         RectsCairo},
    {"rectangles-xor",   true,  Floor::none,   RectsDriver,         RectsCairo},
    {"screen-fill",      false, Floor::memset, ScreenFillDriver,    ScreenFillCairo},
    {"screen-fill-xor",  true,  Floor::memset, ScreenFillDriver,    ScreenFillCairo},
    {"text-8x8",         false, Floor::none,   Text8x8Driver,       Text8x8Cairo},
    {"stroke-text",      false, Floor::none,   StrokeTextDriver,    StrokeTextCairo},
    {"circles",          false, Floor::none,   CirclesDriver,       CirclesCairo},
    {"discs",            false, Floor::none,   DiscsDriver,         DiscsCairo},
    {"wide-lines",       false, Floor::none,   WideLinesDriver,     WideLinesCairo},
    {"wide-lines-xor",   true,  Floor::none,   WideLinesDriver,     WideLinesCairo},
    {"thick-arcs",       false, Floor::none,   ThickArcsDriver,     ThickArcsCairo},
    {"bitmaps",          false, Floor::none,   BitmapsDriver,       BitmapsCairo},
    {"bitmaps-xor",      true,  Floor::none,   BitmapsDriver,       BitmapsCairo},
    {"bitmaps-turned",   false, Floor::none,   TurnedBitmapsDriver, TurnedBitmapsCairo},
    {"save-restore",     false, Floor::memcpy, SaveRestoreDriver,   SaveRestoreCairo,   SaveRestoreBytes},
};
// clang-format on

std::unique_ptr<DriverScreen> OpenDriver(const Family& family) {
    auto screen = std::make_unique<DriverScreen>();
    if (family.xorMode) screen->Call(Slot("SetXorMode"), {});
    return screen;
}

std::unique_ptr<CairoScreen> OpenCairo(const Family& family) {
    auto screen = std::make_unique<CairoScreen>();
    screen->Xor(family.xorMode);
    return screen;
}

// Each side's picture times of one family, paired: an iteration draws the
// driver's picture and then cairo's, so that the machine's load, which comes
// and goes, weighs on both alike.
struct SideBySide {
    double driverBest = 0, cairoBest = 0, driverMedian = 0;  // seconds
    double medianRatio = 0;  // of cairo's time over the driver's, iteration by iteration
};
std::map<std::string, SideBySide> sideBySide;

void RunSideBySide(benchmark::State& state, const Family* family) {
    auto driver = OpenDriver(*family);
    auto cairo = OpenCairo(*family);
    const auto& counters = driver->host().machine().ega.counters;
    const uint64_t writesBefore = counters.videoWrites;
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, ratios;
    double theirsBest = 1e9;
    // Each side's picture is timed the second time it is drawn in a row, as
    // a program drawing it would find its caches, not as the other left them.
    auto drawCairo = [&] {
        family->cairo(*cairo);
        cairo->Flush();
    };
    for (auto _ : state) {
        family->driver(*driver);
        const auto start = Clock::now();
        family->driver(*driver);
        const auto middle = Clock::now();
        drawCairo();
        const auto resumed = Clock::now();
        drawCairo();
        const auto end = Clock::now();
        const double a = std::chrono::duration<double>(middle - start).count();
        const double b = std::chrono::duration<double>(end - resumed).count();
        ours.push_back(a);
        ratios.push_back(b / a);
        theirsBest = std::min(theirsBest, b);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(ratios.begin(), ratios.end());
    const SideBySide result = {ours.front(), theirsBest, ours[ours.size() / 2], ratios[ratios.size() / 2]};
    sideBySide[family->name] = result;
    state.counters["egadrv us"] = result.driverBest * 1e6;
    state.counters["cairo us"] = result.cairoBest * 1e6;
    state.counters["x faster"] = result.medianRatio;
    state.counters["video writes"] =
        static_cast<double>(counters.videoWrites - writesBefore) / static_cast<double>(state.iterations());
    CheckGuard(state, driver->host());
}

// Pixel values, row 0 first, from the four planes.
std::vector<uint8_t> Values(const pc::Ega& ega) {
    std::vector<uint8_t> values(640 * 200);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (i % 8));
        for (int plane = 0; plane < 4; ++plane)
            if (ega.planes[plane][i / 8] & bit) values[i] |= static_cast<uint8_t>(1 << plane);
    }
    return values;
}

struct Lit {
    long driver = 0, cairo = 0, differ = 0;
};

Lit Compare(const uint8_t* driver, const uint8_t* cairo) {
    Lit lit;
    for (int i = 0; i < 640 * 200; ++i) {
        uint32_t a, b;
        std::memcpy(&a, driver + 4 * i, 4);
        std::memcpy(&b, cairo + 4 * i, 4);
        a &= 0xFFFFFF;
        b &= 0xFFFFFF;
        lit.driver += a != 0;
        lit.cairo += b != 0;
        lit.differ += a != b;
    }
    return lit;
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
        benchmark::RegisterBenchmark(family.name, RunSideBySide, &family);
    }
}

void PrintRatioTable(const std::map<std::string, double>& seconds) {
    std::printf("\n%-18s %12s %12s %10s %12s\n", "family", "egadrv us", "cairo us", "x faster", "x floor");
    for (const Family& family : families) {
        const auto it = sideBySide.find(family.name);
        if (it == sideBySide.end()) continue;  // filtered out of this run
        const SideBySide& r = it->second;
        std::printf("%-18s %12.2f %12.2f %10.2f", family.name, r.driverBest * 1e6, r.cairoBest * 1e6, r.medianRatio);
        const char* floor = FloorName(family.floor);
        const auto reference = floor ? seconds.find(floor) : seconds.end();
        const double bytes = family.floorBytes ? static_cast<double>(family.floorBytes()) : screenBytes;
        if (reference != seconds.end() && reference->second > 0)
            std::printf(" %12.2f", r.driverMedian / (reference->second * bytes / screenBytes));
        std::printf("\n");
    }
    std::printf(
        "us: each side's best picture; x faster: cairo's time over the driver's, the median of the pictures drawn in "
        "pairs (goal >= 3); x floor: the median picture over a memset of the %lld plane bytes (goal <= 1.5), or a "
        "memcpy of the bytes a saved area moves\n",
        static_cast<long long>(screenBytes));
}

int WritePictures(const std::string& dir, size_t shapes) {
    int code = 0;
    std::printf("%-18s %10s %10s %10s\n", "family", "egadrv lit", "cairo lit", "differ");
    for (const Family& family : families) {
        auto driver = OpenDriver(family);
        auto cairo = OpenCairo(family);
        driver->shapes = cairo->shapes = shapes;
        family.driver(*driver);
        family.cairo(*cairo);
        CairoScreen shown;
        shown.ShowValues(Values(driver->host().machine().ega));
        const std::string base = dir + "/" + family.name;
        if (!shown.WritePng((base + "-egadrv.png").c_str()) || !cairo->WritePng((base + "-cairo.png").c_str())) {
            std::fprintf(stderr, "cannot write %s-*.png\n", base.c_str());
            code = 1;
        }
        const Lit lit = Compare(shown.Pixels(), cairo->Pixels());
        std::printf("%-18s %10ld %10ld %10ld\n", family.name, lit.driver, lit.cairo, lit.differ);
    }
    return code;
}

}  // namespace bench
