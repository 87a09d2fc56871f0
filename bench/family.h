// Drawing families measured side by side: the same picture drawn through the
// driver (native, called through the host harness as a drawing program calls
// it) and with cairo (bench/cairo_draw.h), in the same run. `make bench` ends
// with one table of the ratios.
//
// A family is one row of the table in families.cpp: its name, the drawing mode,
// the floor it is held against (a full-screen fill against a memset of the
// planes or, in XOR, a loop XORing them; saved areas against a memcpy of the
// bytes they move), a function drawing the picture through the driver and the
// ways cairo is commonly made to draw it: each shape on its own, or batched
// into one path, a pattern made a call or kept. The bench times every way and
// holds the driver against the fastest, so that cairo is not slowed by how it
// was called. All get a fresh screen in colour 15 with the window covering it
// and draw the same picture; the run counts the pixels where each way's
// differs from the driver's, and `egadrv_bench --pictures=DIR` writes both as
// PNG files.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/cairo_draw.h"
#include "bench/harness.h"
#include "host/host.h"

namespace bench {

// The native driver with graphics open at scale 1, its clip window the screen.
class DriverScreen {
  public:
    DriverScreen() : host_(OpenAtScale(1)) {}
    void Call(uint8_t slot, std::initializer_list<uint16_t> words) { host_->Call(slot, words); }
    void Call(uint8_t slot, std::span<const uint16_t> words) { host_->Call(slot, words); }
    host::Host& host() { return *host_; }
    size_t shapes = SIZE_MAX;  // of each batch a picture draws (Batch)

  private:
    std::unique_ptr<host::Host> host_;
};

enum class Floor : uint8_t { none, memset, xorLoop, memcpy };

struct CairoWay {
    const char* name;  // as the table prints it
    void (*draw)(CairoScreen&);
};

constexpr size_t maxWays = 2;

struct Family {
    const char* name;
    bool xorMode;  // SetXorMode, and DIFFERENCE for cairo
    Floor floor;
    void (*driver)(DriverScreen&);
    CairoWay ways[maxWays];             // the unused ones null
    int64_t (*floorBytes)() = nullptr;  // what the floor moves per iteration; the screen's planes when null
};

// 1,000 lines with ends anywhere in a box a third larger than the screen on
// each side: many are clipped, some miss the screen. The lines family draws
// them, and the limits (limits.cpp) with them.
struct Box {
    int16_t x1, y1, x2, y2;
};
const std::vector<Box>& ClippedLines();
void LinesDriver(DriverScreen& s);

// The first `shapes` of a batch: a picture draws them all when timed, a few
// when `--pictures` draws it to be looked at (the screens' `shapes`).
template <typename T>
std::span<const T> Batch(const std::vector<T>& all, size_t shapes) {
    return std::span<const T>(all).first(std::min(all.size(), shapes));
}

// Seconds `draw` takes the second time it runs in a row, as a program drawing
// the picture would find its caches, not as the other side left them.
template <typename Draw>
double Second(Draw draw) {
    using Clock = std::chrono::steady_clock;
    draw();
    const auto start = Clock::now();
    draw();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Pixel values, row 0 first, from the four planes.
std::vector<uint8_t> Values(const pc::Ega& ega);

// Adds each shape to cairo's path and draws the path: after every shape, or
// once after all of them when batched.
template <typename T, typename Add, typename Draw>
void DrawShapes(std::span<const T> shapes, bool batched, Add add, Draw draw) {
    for (const T& shape : shapes) {
        add(shape);
        if (!batched) draw();
    }
    if (batched) draw();
}

// The pictures of the families, by subsystem: text_families.cpp,
// shape_families.cpp, bitmap_families.cpp.
// Of the cairo ways, "Each" draws every shape (glyph, string, bitmap) on its
// own, "Batched" all in one path, "EvenOdd" in one path filled even-odd,
// "Kept" through a pattern or context kept from call to call.
void Text8x8Driver(DriverScreen& s);
void Text8x8GlyphsCairo(CairoScreen& c);
void Text8x8StringsCairo(CairoScreen& c);
void StrokeTextDriver(DriverScreen& s);
void StrokeTextEachCairo(CairoScreen& c);
void StrokeTextBatchedCairo(CairoScreen& c);
void CirclesDriver(DriverScreen& s);
void CirclesEachCairo(CairoScreen& c);
void CirclesBatchedCairo(CairoScreen& c);
void DiscsDriver(DriverScreen& s);
void DiscsEachCairo(CairoScreen& c);
void DiscsBatchedCairo(CairoScreen& c);
void WideLinesDriver(DriverScreen& s);
void WideLinesEachCairo(CairoScreen& c);
void WideLinesBatchedCairo(CairoScreen& c);
void WideLinesEvenOddCairo(CairoScreen& c);
void ThickArcsDriver(DriverScreen& s);
void ThickArcsEachCairo(CairoScreen& c);
void ThickArcsBatchedCairo(CairoScreen& c);
void BitmapsDriver(DriverScreen& s);
void BitmapsEachCairo(CairoScreen& c);
void BitmapsKeptCairo(CairoScreen& c);
void TurnedBitmapsDriver(DriverScreen& s);
void TurnedBitmapsEachCairo(CairoScreen& c);
void TurnedBitmapsKeptCairo(CairoScreen& c);
void SaveRestoreDriver(DriverScreen& s);
void SaveRestoreEachCairo(CairoScreen& c);
void SaveRestoreKeptCairo(CairoScreen& c);
int64_t SaveRestoreBytes();

std::span<const Family> Families();

// Registers "NAME" for every family: each iteration draws the driver's picture,
// then each cairo way's and the floor, each timed the second time it is drawn
// in a row, so that the table's ratios are medians of pictures drawn under the
// same load. The table's sections come from these runs (table.h).
void RegisterFamilies();

// Registers "limit/LINES" for the family's lines and the comparison script's
// (limits.cpp): the driver's time over each limit's, paired the same way.
void RegisterLimits();

// Registers "callbacks/NAME" for the lines, rectangles and screen-fill
// pictures through the library (callbacks_bench.cpp): an instance on the
// callback binding over a plain memory, one on the built-in model.
void RegisterCallbacks();

// Draws every family's first `shapes` shapes once on fresh screens, writes
// DIR/NAME-egadrv.png and DIR/NAME-cairo-N.png for cairo's N-th way and prints
// the pixels lit in each and the pixels that differ. Returns 0, or 1 when a
// file could not be written.
int WritePictures(const std::string& dir, size_t shapes);

}  // namespace bench
