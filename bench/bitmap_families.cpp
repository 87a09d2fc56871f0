// Bitmaps and saved areas: 1,000 bitmaps of 64 x 64 random pixels at places
// wholly on the screen, upright or in the seven other orientations in turn;
// 1,000 areas of 160 x 50 pixels saved and restored, as for a pop-up. cairo
// draws the bitmap as an A1 mask through the orientation's transform (a
// pattern made a call, or the mask's own) and copies the area out to a surface
// of its own and back (a context made a copy, or one kept).
#include <random>
#include <vector>

#include "bench/family.h"

namespace bench {
namespace {

constexpr int side = 64;
constexpr uint16_t rowBytes = side / 8;

const std::vector<uint8_t>& Bits() {
    static const std::vector<uint8_t> bits = [] {
        std::mt19937 random(8);
        std::vector<uint8_t> b(side * rowBytes);
        for (uint8_t& v : b) v = static_cast<uint8_t>(random());
        return b;
    }();
    return bits;
}

struct Placed {
    int x, y;
    uint8_t orientation;
};

// Upright (turned false) or orientations 1..7 in turn.
std::vector<Placed> Places(bool turned) {
    std::mt19937 random(turned ? 11 : 10);
    std::vector<Placed> places(1000);
    for (size_t i = 0; i < places.size(); ++i)
        places[i] = {int(random() % (640 - side + 1)), int(random() % (200 - side + 1)),
                     static_cast<uint8_t>(turned ? 1 + i % 7 : 0)};
    return places;
}

const std::vector<Placed>& Upright() {
    static const std::vector<Placed> places = Places(false);
    return places;
}

const std::vector<Placed>& Turned() {
    static const std::vector<Placed> places = Places(true);
    return places;
}

// Each bitmap one call, its pen step from the last one's place.
void DrawBitmaps(DriverScreen& s, const std::vector<Placed>& places) {
    static const uint8_t moveTo = Slot("MoveTo"), drawBitmap = Slot("DrawBitmap");
    s.Call(moveTo, {0, 0});
    const host::Far at = s.host().Place(Bits());
    int penX = 0, penY = 0;
    for (const Placed& p : Batch(places, s.shapes)) {
        s.Call(drawBitmap, {at.segment, at.offset, side, rowBytes, static_cast<uint16_t>(p.x - penX),
                            static_cast<uint16_t>(p.y - penY), side - 1, side - 1, p.orientation});
        penX = p.x;
        penY = p.y;
    }
}

// Where the source's pixel corner (u, v) lands for the bitmap at (x, y). Bit 2
// reverses the rows first; then 1 turns a quarter counter-clockwise, 3 a
// quarter clockwise and 2 half round, the code being (orientation ^ 2) & 3
// after a reversal.
Placement Oriented(uint8_t orientation, double x, double y) {
    const bool reverse = orientation & 4;
    const int code = reverse ? (orientation ^ 2) & 3 : orientation;
    Placement p;
    switch (code) {
        case 1:
            p = {0, -1, 1, 0, x, y + side};
            break;
        case 2:
            p = {-1, 0, 0, -1, x + side, y + side};
            break;
        case 3:
            p = {0, 1, -1, 0, x + side, y};
            break;
        default:
            p = {1, 0, 0, 1, x, y};
            break;
    }
    if (reverse) {  // v becomes side - v
        p.x0 += p.xy * side;
        p.y0 += p.yy * side;
        p.xy = -p.xy;
        p.yy = -p.yy;
    }
    return p;
}

void MaskBitmaps(CairoScreen& c, const std::vector<Placed>& places, bool kept) {
    static const A1Mask mask(side, side, Bits(), rowBytes);
    for (const Placed& p : Batch(places, c.shapes)) {
        if (kept)
            c.MaskKept(mask, Oriented(p.orientation, p.x, p.y));
        else
            c.Mask(mask, Oriented(p.orientation, p.x, p.y));
    }
}

struct Area {
    uint16_t x1, y1, x2, y2;
};

const std::vector<Area>& Areas() {
    static const std::vector<Area> areas = [] {
        std::mt19937 random(9);
        std::vector<Area> v(1000);
        for (Area& a : v) {
            const auto x = static_cast<uint16_t>(random() % 480), y = static_cast<uint16_t>(random() % 150);
            a = {x, y, static_cast<uint16_t>(x + 159), static_cast<uint16_t>(y + 49)};
        }
        return v;
    }();
    return areas;
}

void SaveRestore(CairoScreen& c, bool keptContext) {
    for (const Area& a : Batch(Areas(), c.shapes)) {
        c.SaveArea(a.x1, a.y1, a.x2, a.y2, keptContext);
        c.RestoreArea();
    }
}

}  // namespace

void BitmapsDriver(DriverScreen& s) { DrawBitmaps(s, Upright()); }
void BitmapsEachCairo(CairoScreen& c) { MaskBitmaps(c, Upright(), false); }
void BitmapsKeptCairo(CairoScreen& c) { MaskBitmaps(c, Upright(), true); }
void TurnedBitmapsDriver(DriverScreen& s) { DrawBitmaps(s, Turned()); }
void TurnedBitmapsEachCairo(CairoScreen& c) { MaskBitmaps(c, Turned(), false); }
void TurnedBitmapsKeptCairo(CairoScreen& c) { MaskBitmaps(c, Turned(), true); }

void SaveRestoreDriver(DriverScreen& s) {
    static const uint8_t save = Slot("SaveScreenArea"), restore = Slot("RestoreScreenArea");
    for (const Area& a : Batch(Areas(), s.shapes)) {
        s.Call(save, {a.x1, a.y1, a.x2, a.y2});
        s.Call(restore, {});
    }
}

void SaveRestoreEachCairo(CairoScreen& c) { SaveRestore(c, false); }
void SaveRestoreKeptCairo(CairoScreen& c) { SaveRestore(c, true); }

// The bytes of the four planes each pair moves out and back: whole bytes from
// the one holding the left edge.
int64_t SaveRestoreBytes() {
    int64_t bytes = 0;
    for (const Area& a : Areas()) bytes += 2 * 4 * (((a.x2 - (a.x1 & ~7)) >> 3) + 1) * (a.y2 - a.y1 + 1);
    return bytes;
}

}  // namespace bench
