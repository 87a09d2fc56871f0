// Drawing families measured side by side: the same picture drawn through the
// driver (native, called through the host harness as a drawing program calls
// it) and with cairo (bench/cairo_draw.h), in the same run. `make bench` ends
// with one table of the ratios.
//
// A family is one row of the table in families.cpp: its name, the drawing mode,
// the floor it is held against (a full-screen fill against a memset of the
// planes, saved areas against a memcpy of the bytes they move), a function
// drawing the picture through the driver and one drawing it with cairo. Both
// get a fresh screen in colour 15 with the window covering it, and draw the
// same pixels: `egadrv_bench --pictures=DIR` writes both of every family as
// PNG files and counts the pixels where they differ.
#pragma once

#include <algorithm>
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

enum class Floor : uint8_t { none, memset, memcpy };

struct Family {
    const char* name;
    bool xorMode;  // SetXorMode, and DIFFERENCE for cairo
    Floor floor;
    void (*driver)(DriverScreen&);
    void (*cairo)(CairoScreen&);
    int64_t (*floorBytes)() = nullptr;  // what the floor moves per iteration; the screen's planes when null
};

// The first `shapes` of a batch: a picture draws them all when timed, a few
// when `--pictures` draws it to be looked at (the screens' `shapes`).
template <typename T>
std::span<const T> Batch(const std::vector<T>& all, size_t shapes) {
    return std::span<const T>(all).first(std::min(all.size(), shapes));
}

// The pictures of the families, by subsystem: text_families.cpp,
// shape_families.cpp, bitmap_families.cpp.
void Text8x8Driver(DriverScreen& s);
void Text8x8Cairo(CairoScreen& c);
void StrokeTextDriver(DriverScreen& s);
void StrokeTextCairo(CairoScreen& c);
void CirclesDriver(DriverScreen& s);
void CirclesCairo(CairoScreen& c);
void DiscsDriver(DriverScreen& s);
void DiscsCairo(CairoScreen& c);
void WideLinesDriver(DriverScreen& s);
void WideLinesCairo(CairoScreen& c);
void ThickArcsDriver(DriverScreen& s);
void ThickArcsCairo(CairoScreen& c);
void BitmapsDriver(DriverScreen& s);
void BitmapsCairo(CairoScreen& c);
void TurnedBitmapsDriver(DriverScreen& s);
void TurnedBitmapsCairo(CairoScreen& c);
void SaveRestoreDriver(DriverScreen& s);
void SaveRestoreCairo(CairoScreen& c);
int64_t SaveRestoreBytes();

std::span<const Family> Families();

// Registers "NAME" for every family: each iteration draws the driver's picture
// and then cairo's, each timed the second time it is drawn in a row, so that
// the table's ratio is the median of pairs drawn under the same load.
void RegisterFamilies();

// Prints the table from the times the run measured: seconds per iteration by
// benchmark name.
void PrintRatioTable(const std::map<std::string, double>& secondsByName);

// Draws every family once on fresh screens, writes DIR/NAME-egadrv.png and
// DIR/NAME-cairo.png and prints the pixels lit in each and the pixels that
// differ. Returns 0, or 1 when a file could not be written.
int WritePictures(const std::string& dir, size_t shapes);

}  // namespace bench
