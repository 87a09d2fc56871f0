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
#include "bench/table.h"

namespace bench {

// Times the driver and cairo on the same pictures and keeps the results for the report tables.
// RegisterFamilies hands the table's entries to the benchmark library, which calls RunSideBySide;
// that opens the screens, times the driver, the cairo ways and the floor in turn, and stores the
// outcome in sideBySide under the family's name. CairoSection and FloorSection read that map, so
// they must be called after the benchmarks have run. Pictures for counting pixels or writing PNG
// files are drawn separately on fresh screens, untimed. Shape lists come from fixed seeds, so both
// sides draw identical shapes.
const std::vector<Box>& ClippedLines() {
    // Built on the first call and kept, so the reference returned stays valid and later draws pay
    // nothing for generating shapes.
    static const std::vector<Box> lines = [] {
        std::mt19937 random(2024);
        // The ranges reach about a third of a screen past the edges: 640 / 3 is 213, giving -213
        // to 639 + 213 = 852, and 200 / 3 is 66, giving -66 to 265. Many lines therefore need
        // clipping.
        std::uniform_int_distribution<int> x(-213, 852), y(-66, 265);
        std::vector<Box> boxes(1000);
        for (Box& b : boxes) {
            // Braces evaluate left to right, which fixes the order of the random draws as x1, y1,
            // x2, y2; the casts are needed because braces refuse narrowing from int.
            b = {static_cast<int16_t>(x(random)), static_cast<int16_t>(y(random)), static_cast<int16_t>(x(random)),
                 static_cast<int16_t>(y(random))};
        }
        return boxes;
    }();
    return lines;
}

namespace {

// Driver arguments are 16-bit words, so a negative coordinate travels as its two's complement:
// -213 becomes 65323.
uint16_t W(int16_t v) { return static_cast<uint16_t>(v); }

// 200 rectangles with both corners on the screen, in order.
const std::vector<Box>& Rectangles() {
    static const std::vector<Box> rects = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(0, 639), y(0, 199);
        std::vector<Box> boxes(200);
        for (Box& b : boxes) {
            int x1 = x(random), x2 = x(random), y1 = y(random), y2 = y(random);
            // Corners are sorted because FillRect rejects reversed ones: x values 500 and 20 give
            // x1 = 20 and x2 = 500.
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

}  // namespace

// The mode is not set here, so one function serves both lines and lines-xor; OpenDriver has chosen
// it beforehand. The static slot limits the lookup by name to the first call.
void LinesDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("DrawLine");
    EachBox(ClippedLines(), s.shapes, [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}

namespace {

void Lines(CairoScreen& c, bool batched) {
    // DrawShapes takes two callbacks, one adding a shape to the path and one drawing the path;
    // `batched` decides whether the stroke comes after each line or once for them all.
    DrawShapes(
        Batch(ClippedLines(), c.shapes), batched, [&](const Box& b) { c.AddLine(b.x1, b.y1, b.x2, b.y2); },
        [&] { c.Stroke(); });
}
// The wrappers fix the flags, since the table holds plain functions that take only the screen.
void LinesEachCairo(CairoScreen& c) { Lines(c, false); }
void LinesBatchedCairo(CairoScreen& c) { Lines(c, true); }

void DashedDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("DrawDashedLine");
    EachBox(ClippedLines(), s.shapes, [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}
void Dashed(CairoScreen& c, bool batched) {
    c.Dashed(true);
    Lines(c, batched);
    // Dashing is switched off again because RunSideBySide passes one CairoScreen to all the ways
    // of a family, iteration after iteration.
    c.Dashed(false);
}
void DashedEachCairo(CairoScreen& c) { Dashed(c, false); }
void DashedBatchedCairo(CairoScreen& c) { Dashed(c, true); }

void RectsDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("FillRect");
    EachBox(Rectangles(), s.shapes, [&](const Box& b) { s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2)}); });
}
// With `evenOdd`, an area covered by two rectangles of the path stays unpainted, just as XORing a
// colour twice restores what was there. That rule works only if the rectangles share one path, so
// the even-odd way is batched.
void Rects(CairoScreen& c, bool batched, bool evenOdd) {
    DrawShapes(
        Batch(Rectangles(), c.shapes), batched, [&](const Box& b) { c.AddRect(b.x1, b.y1, b.x2, b.y2); },
        [&] { c.Fill(evenOdd); });
}
void RectsEachCairo(CairoScreen& c) { Rects(c, false, false); }
void RectsBatchedCairo(CairoScreen& c) { Rects(c, true, false); }
void RectsEvenOddCairo(CairoScreen& c) { Rects(c, true, true); }

void ScreenFillDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("FillRect");
    // The corners are inclusive, so 0,0 to 639,199 covers all 640 x 200 pixels.
    s.Call(slot, {0, 0, 639, 199});
}
void ScreenFillRectCairo(CairoScreen& c) { c.Rect(0, 0, 639, 199); }
void ScreenFillPaintCairo(CairoScreen& c) { c.Paint(); }

// The cairo ways, each named as the table names it. Lines, circles and the
// stroke font are strokes, the rest fills; in XOR only a path filled even-odd
// draws its shapes' overlaps as the driver's XOR does, and strokes are never
// filled even-odd, so those are drawn one at a time.

// clang-format off
constexpr Family families[] = {
    // name             xor    floor            driver               cairo's ways
    {"lines",           false, Floor::none,     LinesDriver,         {{"cairo, a stroke a line", LinesEachCairo},
                                                                      {"cairo, one stroke", LinesBatchedCairo}}},
    {"lines-xor",       true,  Floor::none,     LinesDriver,         {{"cairo, a stroke a line", LinesEachCairo}}},
    {"dashed-lines",    false, Floor::none,     DashedDriver,        {{"cairo, a stroke a line", DashedEachCairo},
                                                                      {"cairo, one stroke", DashedBatchedCairo}}},
    {"rectangles",      false, Floor::none,     RectsDriver,         {{"cairo, a fill a rectangle", RectsEachCairo},
                                                                      {"cairo, one fill", RectsBatchedCairo}}},
    {"rectangles-xor",  true,  Floor::none,     RectsDriver,         {{"cairo, a fill a rectangle", RectsEachCairo},
                                                                      {"cairo, one even-odd fill", RectsEvenOddCairo}}},
    {"screen-fill",     false, Floor::memset,   ScreenFillDriver,    {{"cairo, a rectangle filled", ScreenFillRectCairo},
                                                                      {"cairo, paint", ScreenFillPaintCairo}}},
    {"screen-fill-xor", true,  Floor::xorLoop,  ScreenFillDriver,    {{"cairo, a rectangle filled", ScreenFillRectCairo},
                                                                      {"cairo, paint", ScreenFillPaintCairo}}},
    {"text-8x8",        false, Floor::none,     Text8x8Driver,       {{"cairo, an A1 mask a glyph", Text8x8GlyphsCairo},
                                                                      {"cairo, an A1 mask a string", Text8x8StringsCairo}}},
    {"stroke-text",     false, Floor::none,     StrokeTextDriver,    {{"cairo, a stroke a string", StrokeTextEachCairo},
                                                                      {"cairo, one stroke", StrokeTextBatchedCairo}}},
    {"circles",         false, Floor::none,     CirclesDriver,       {{"cairo, a stroke a circle", CirclesEachCairo},
                                                                      {"cairo, one stroke", CirclesBatchedCairo}}},
    {"discs",           false, Floor::none,     DiscsDriver,         {{"cairo, a fill a disc", DiscsEachCairo},
                                                                      {"cairo, one fill", DiscsBatchedCairo}}},
    {"wide-lines",      false, Floor::none,     WideLinesDriver,     {{"cairo, a fill a band", WideLinesEachCairo},
                                                                      {"cairo, one fill", WideLinesBatchedCairo}}},
    {"wide-lines-xor",  true,  Floor::none,     WideLinesDriver,     {{"cairo, a fill a band", WideLinesEachCairo},
                                                                      {"cairo, one even-odd fill", WideLinesEvenOddCairo}}},
    {"thick-arcs",      false, Floor::none,     ThickArcsDriver,     {{"cairo, a fill an arc", ThickArcsEachCairo},
                                                                      {"cairo, one fill", ThickArcsBatchedCairo}}},
    {"bitmaps",         false, Floor::none,     BitmapsDriver,       {{"cairo, a mask pattern a call", BitmapsEachCairo},
                                                                      {"cairo, the mask's own pattern", BitmapsKeptCairo}}},
    {"bitmaps-xor",     true,  Floor::none,     BitmapsDriver,       {{"cairo, a mask pattern a call", BitmapsEachCairo},
                                                                      {"cairo, the mask's own pattern", BitmapsKeptCairo}}},
    {"bitmaps-turned",  false, Floor::none,     TurnedBitmapsDriver, {{"cairo, a mask pattern a call", TurnedBitmapsEachCairo},
                                                                      {"cairo, the mask's own pattern", TurnedBitmapsKeptCairo}}},
    {"save-restore",    false, Floor::memcpy,   SaveRestoreDriver,   {{"cairo, a context a copy", SaveRestoreEachCairo},
                                                                      {"cairo, one context kept", SaveRestoreKeptCairo}},
                                                                     SaveRestoreBytes},
};
// clang-format on

std::span<const CairoWay> Ways(const Family& family) {
    // Counts the ways up to the first without a draw function, so a family with one way, such as
    // lines-xor, gives 1. Ways must therefore fill the array from the front.
    size_t n = 0;
    while (n < maxWays && family.ways[n].draw) ++n;
    // The span points into `family` itself and is valid only as long as that is; the entries of
    // `families` last for the whole program.
    return {family.ways, n};
}

// The floors: what the same bytes cost in memory with nothing to decide, on
// planes as large as the EGA's.
std::vector<uint8_t>& FloorPlanes() {
    // One buffer shared by the floors, allocated and filled at the first use.
    static std::vector<uint8_t> planes(screenBytes, 1);
    return planes;
}

// The count is ignored and a whole screen written, which agrees with FloorBytes as long as a
// memset family supplies no floorBytes of its own.
void FloorMemset(int64_t) {
    // The value changes at each call, wrapping from 255 to 0, so successive calls store different
    // bytes.
    static uint8_t value = 0;
    std::memset(FloorPlanes().data(), value++, screenBytes);
    // Makes the compiler treat the memory as observed, so that it cannot drop the stores as
    // unused.
    benchmark::ClobberMemory();
}

void FloorXor(int64_t) {
    for (uint8_t& b : FloorPlanes()) b ^= 0xFF;
    benchmark::ClobberMemory();
}

// `bytes` copied a screen's planes at a time.
void FloorMemcpy(int64_t bytes) {
    static std::vector<uint8_t> copy(screenBytes);
    // Copies start at the beginning of the planes each time. For two and a half screens the passes
    // copy one, one and a half; `left` then drops below zero and the loop ends. Zero bytes copy
    // nothing.
    for (int64_t left = bytes; left > 0; left -= screenBytes) {
        std::memcpy(copy.data(), FloorPlanes().data(), static_cast<size_t>(std::min(left, screenBytes)));
        benchmark::ClobberMemory();
    }
}

// A null `run` means the family has no floor, and callers test it before using either member. The
// name is the start of a phrase that FloorSection completes with the byte count.
struct FloorWay {
    const char* name;
    void (*run)(int64_t bytes);
};

FloorWay FloorOf(Floor floor) {
    switch (floor) {
        case Floor::memset:
            return {"memset of", FloorMemset};
        case Floor::xorLoop:
            return {"a loop XORing", FloorXor};
        case Floor::memcpy:
            return {"memcpy of", FloorMemcpy};
        case Floor::none:
            break;
    }
    return {nullptr, nullptr};
}

// Also called for families without a floor, where the result goes unused.
int64_t FloorBytes(const Family& family) { return family.floorBytes ? family.floorBytes() : screenBytes; }

std::unique_ptr<DriverScreen> OpenDriver(const Family& family) {
    auto screen = std::make_unique<DriverScreen>();
    // The mode is set once, before any timing, and the drawing functions rely on it staying set.
    if (family.xorMode) screen->Call(Slot("SetXorMode"), {});
    return screen;
}

std::unique_ptr<CairoScreen> OpenCairo(const Family& family) {
    auto screen = std::make_unique<CairoScreen>();
    screen->Xor(family.xorMode);
    return screen;
}

// One family's times, the pictures drawn in turn: an iteration draws the
// driver's picture, then each cairo way's and the floor, so that the machine's
// load, which comes and goes, weighs on all alike.
struct Measured {
    // Starts above any real time, so the first sample replaces it through std::min.
    double best = 1e9;           // seconds
    std::vector<double> ratios;  // over the driver's, iteration by iteration (the floor: the driver's over it)
    // The qualification is needed: inside the struct a bare Median would find this member and not
    // the free function.
    double Median() const { return bench::Median(ratios); }
};

struct SideBySide {
    double driverBest = 1e9;
    std::vector<Measured> ways;
    Measured floor;
};
// Filled by RunSideBySide and keyed by family name; a missing key means that family did not run.
// The library may call the benchmark several times while settling its iteration count, and each
// call replaces the entry, so the last one stands.
std::map<std::string, SideBySide> sideBySide;

// Both screens are opened once, outside the timed loop, and drawn over by all iterations. `family`
// must outlive the registration, which holds for entries of the static table.
void RunSideBySide(benchmark::State& state, const Family* family) {
    auto driver = OpenDriver(*family);
    auto cairo = OpenCairo(*family);
    const auto& counters = driver->host().machine().ega.counters;
    // A copy, while `counters` is a reference that follows the machine: the difference at the end
    // leaves out the writes made while opening the screen.
    const uint64_t writesBefore = counters.videoWrites;
    const std::span<const CairoWay> ways = Ways(*family);
    const FloorWay floor = FloorOf(family->floor);
    const int64_t floorBytes = FloorBytes(*family);
    SideBySide result;
    result.ways.resize(ways.size());
    for (auto _ : state) {
        const double ours = Second([&] { family->driver(*driver); });
        result.driverBest = std::min(result.driverBest, ours);
        for (size_t w = 0; w < ways.size(); ++w) {
            const double theirs = Second([&] {
                ways[w].draw(*cairo);
                // The flush is inside the timed part so that drawing cairo may have put off is
                // charged to it.
                cairo->Flush();
            });
            result.ways[w].best = std::min(result.ways[w].best, theirs);
            // Divides by the driver's time from this same iteration: 1000 us against 200 us gives
            // 5, so larger is better for the driver.
            result.ways[w].ratios.push_back(theirs / ours);
        }
        if (floor.run) {
            const double least = Second([&] { floor.run(floorBytes); });
            result.floor.best = std::min(result.floor.best, least);
            // The other way up from the cairo ratios: 90 us against a floor of 60 us gives 1.5, so
            // smaller is better.
            result.floor.ratios.push_back(ours / least);
        }
    }
    state.counters["egadrv us"] = result.driverBest * 1e6;
    for (size_t w = 0; w < ways.size(); ++w) {
        // Ways count from 1 here, matching the numbers in the file names of WritePictures.
        state.counters["cairo " + std::to_string(w + 1) + " x"] = result.ways[w].Median();
    }
    state.counters["video writes"] =
        static_cast<double>(counters.videoWrites - writesBefore) / static_cast<double>(state.iterations());
    // The move empties `result`, so it has to follow the counters that read it.
    sideBySide[family->name] = std::move(result);
    CheckGuard(state, driver->host());
}

struct Lit {
    long driver = 0, cairo = 0, differ = 0;
};

// Lit means any value but 0, while `differ` compares exact values: driver 0, 4, 4 against cairo 0,
// 4, 2 gives 2 lit on both sides and 1 differing. `cairo` must be at least as long as `driver`,
// whose size bounds the loop.
Lit Compare(std::span<const uint8_t> driver, std::span<const uint8_t> cairo) {
    Lit lit;
    for (size_t i = 0; i < driver.size(); ++i) {
        lit.driver += driver[i] != 0;
        lit.cairo += cairo[i] != 0;
        lit.differ += driver[i] != cairo[i];
    }
    return lit;
}

// The family's whole picture (or its first `shapes` shapes) drawn once by the
// driver and by each cairo way on fresh screens, as values.
struct Pictures {
    std::unique_ptr<DriverScreen> driver;
    std::vector<std::unique_ptr<CairoScreen>> ways;
};

// Every cairo way gets its own screen, in table order, so an index into `ways` here is also an
// index into Ways(family).
Pictures Draw(const Family& family, size_t shapes) {
    Pictures p;
    p.driver = OpenDriver(family);
    // Must precede the drawing, as the drawing functions read `shapes` from the screen to choose
    // how many to draw.
    p.driver->shapes = shapes;
    family.driver(*p.driver);
    for (const CairoWay& way : Ways(family)) {
        p.ways.push_back(OpenCairo(family));
        p.ways.back()->shapes = shapes;
        way.draw(*p.ways.back());
    }
    return p;
}

}  // namespace

// Pixel values, row 0 first, from the four planes.
std::vector<uint8_t> Values(const pc::Ega& ega) {
    std::vector<uint8_t> values(640 * 200);
    // Rows follow one another without gaps, 80 bytes each, with the leftmost pixel in the high
    // bit. Pixel 10 of row 1 is i = 650: byte 81, bit 0x20. If planes 0 and 2 have it set, the
    // value is 1 + 4 = 5.
    for (size_t i = 0; i < values.size(); ++i) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (i % 8));
        for (int plane = 0; plane < 4; ++plane)
            if (ega.planes[plane][i / 8] & bit) values[i] |= static_cast<uint8_t>(1 << plane);
    }
    return values;
}

std::span<const Family> Families() { return families; }

void RegisterFamilies() {
    for (const Family& family : families) {
        // The name given here is the one RunSideBySide stores under, so the sections can look
        // results up by it.
        benchmark::RegisterBenchmark(family.name, RunSideBySide, &family);
    }
}

Section CairoSection() {
    Section section = {"cairo drawing the family its fastest way; ratio: cairo's time over egadrv's", {}};
    for (const Family& family : families) {
        const auto it = sideBySide.find(family.name);
        if (it == sideBySide.end()) continue;  // filtered out of this run
        const SideBySide& r = it->second;
        // cairo's fastest way is the one least slower than the driver, by the
        // median of its pairs.
        size_t fastest = 0;
        // The strict comparison keeps the earlier way on a tie.
        for (size_t w = 0; w < r.ways.size(); ++w)
            if (r.ways[w].Median() < r.ways[fastest].Median()) fastest = w;
        // Drawn afresh because the timed screens hold many iterations on top of each other, which
        // in XOR mode cancel out. SIZE_MAX asks for the whole picture.
        const Pictures pictures = Draw(family, SIZE_MAX);
        const Lit lit = Compare(Values(pictures.driver->host().machine().ega), pictures.ways[fastest]->Values());
        // The ratio is the median of the paired ratios, not the quotient of the two best times in
        // the row, so the two can disagree slightly.
        section.rows.push_back({family.name,
                                r.driverBest,
                                Ways(family)[fastest].name,
                                r.ways[fastest].best,
                                r.ways[fastest].Median(),
                                {Goal::atLeast, 5},
                                lit.differ});
    }
    return section;
}

Section FloorSection() {
    Section section = {"floors; ratio: egadrv's time over the floor's", {}};
    for (const Family& family : families) {
        const auto it = sideBySide.find(family.name);
        const FloorWay floor = FloorOf(family.floor);
        // Skips families that were filtered out of the run as well as those with no floor.
        if (it == sideBySide.end() || !floor.run) continue;
        char reference[64];
        // The cast matches %lld on platforms where int64_t is a long.
        std::snprintf(reference, sizeof reference, "%s %lld bytes", floor.name,
                      static_cast<long long>(FloorBytes(family)));
        section.rows.push_back({family.name,
                                it->second.driverBest,
                                reference,
                                it->second.floor.best,
                                it->second.floor.Median(),
                                {Goal::atMost, 1.5}});
    }
    return section;
}

// A PNG that cannot be written does not stop the loop: the remaining pictures and rows still come
// out, and the result is 1 instead of 0.
int WritePictures(const std::string& dir, size_t shapes) {
    int code = 0;
    std::printf("%-18s %-32s %10s %10s %10s\n", "family", "cairo's way", "egadrv lit", "cairo lit", "differ");
    for (const Family& family : families) {
        const Pictures pictures = Draw(family, shapes);
        const std::vector<uint8_t> values = Values(pictures.driver->host().machine().ega);
        // The driver's pixels are put on a cairo screen only to be saved, so both sides' files
        // come from the same PNG writer; the counts below use `values` directly.
        CairoScreen shown;
        shown.ShowValues(values);
        const std::string base = dir + "/" + family.name;
        if (!shown.WritePng((base + "-egadrv.png").c_str())) code = 1;
        for (size_t w = 0; w < pictures.ways.size(); ++w) {
            const std::string path = base + "-cairo-" + std::to_string(w + 1) + ".png";
            if (!pictures.ways[w]->WritePng(path.c_str())) code = 1;
            const Lit lit = Compare(values, pictures.ways[w]->Values());
            std::printf("%-18s %-32s %10ld %10ld %10ld\n", family.name, Ways(family)[w].name, lit.driver, lit.cairo,
                        lit.differ);
        }
        if (code) std::fprintf(stderr, "cannot write %s-*.png\n", base.c_str());
    }
    return code;
}

}  // namespace bench
