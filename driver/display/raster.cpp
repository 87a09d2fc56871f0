#include "driver/display/raster.h"

#include "driver/display/planar.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"

namespace egadrv {

namespace {

// Pixels x1..x2 on rows y1, then y1 + 1 while it is still <= y2.
// Rows as wide as the screen lie end to end in video memory, so they are one
// run; the bus sees the same writes either way.
void RectRows(uint16_t x1, uint16_t x2, uint16_t y1, uint16_t y2, uint8_t flip) {
    if (x1 == 0 && x2 == maxX && y1 <= y2) {
        door::MaskRun(rowTable.offset[y1], static_cast<uint8_t>(0xFF ^ flip),
                      static_cast<uint16_t>((y2 - y1 + 1) * bytesPerRow));
        return;
    }
    const uint16_t rows = y1 <= y2 ? AddU16(SubU16(y2, y1), 1) : 1;
    door::MaskRows(PixelAddress(x1, y1), x1, x2, rows, flip);
}

void Plot(uint16_t x, uint16_t y) { MaskWrite(PixelAddress(x, y), pixelMask[x & 7]); }

void ColumnWrite(uint16_t x, uint16_t y1, uint16_t y2, uint8_t mask) {
    door::MaskWrites writes;
    uint16_t o = PixelAddress(x, y1);
    for (uint16_t y = y1;; ++y, o = static_cast<uint16_t>(o + bytesPerRow)) {
        writes.Write(o, mask);
        if (y >= y2) break;
    }
}

// One pixel along the row. The mask rotates; when it comes round to the byte's far bit, the address moves
// to the next byte (one step in eight).
template <bool right>
void StepAlongRow(uint16_t& o, uint8_t& mask) {
    if (right) {
        mask = static_cast<uint8_t>((mask >> 1) | (mask << 7));
        if (mask == 0x80) [[unlikely]]
            ++o;
    } else {
        mask = static_cast<uint8_t>((mask << 1) | (mask >> 7));
        if (mask == 0x01) [[unlikely]]
            --o;
    }
}

// Bresenham on the video address and pixel mask themselves, so that no pixel's
// address is computed from its coordinates: `steps` + 1 positions from o and
// mask, the major step every time and the minor one when the error is above 0
// (at 0 it does not step). The walk also steps once past its last position,
// which writes nothing, so that the loop's one test is at its foot. Inline in
// the function that holds the stretch of mask writes: handed a reference to
// it, a walk of its own would keep the stretch in memory.
template <typename Major, typename Minor, typename Pen, typename Put>
[[gnu::always_inline]] inline void AddressWalk(uint16_t o, uint8_t mask, int16_t steps, int16_t e, int16_t straight,
                                               int16_t back, Major major, Minor minor, Pen pen, Put put) {
    do {
        put(o, pen(mask));
        major(o, mask);
        // The minor axis steps less often than the major one; marked so, the
        // compiler keeps the test a branch instead of computing both outcomes.
        if (e > 0) [[unlikely]] {
            minor(o, mask);
            e = Sub16(e, back);
        }
        e = Add16(e, straight);
    } while (--steps >= 0);
}

// The pixels gathered for one byte go out as one mask write, and none when
// the pen drew none of them.
template <typename Put>
[[gnu::always_inline]] inline void PutBits(Put& put, uint16_t o, uint8_t& bits) {
    if (bits != 0) put(o, bits);
    bits = 0;
}

// The walk of a line that runs along the rows, rightwards: its pixels in one
// byte of one row are gathered into one mask and written once, when the walk
// leaves the byte (the mask comes round, or it steps a row) and at its end.
// One read and write per byte instead of per pixel; the latches make the mask
// write the same for one pixel or several in every drawing mode.
template <typename Pen, typename Put>
[[gnu::always_inline]] inline void RowBytesWalk(uint16_t o, uint8_t mask, int16_t steps, int16_t e, int16_t straight,
                                                int16_t back, int16_t row, Pen pen, Put put) {
    uint8_t bits = 0;
    do {
        bits = static_cast<uint8_t>(bits | pen(mask));
        mask = static_cast<uint8_t>((mask >> 1) | (mask << 7));
        if (mask == 0x80) [[unlikely]] {
            PutBits(put, o, bits);
            ++o;
        }
        if (e > 0) [[unlikely]] {
            PutBits(put, o, bits);
            o = static_cast<uint16_t>(o + row);
            e = Sub16(e, back);
        }
        e = Add16(e, straight);
    } while (--steps >= 0);
    PutBits(put, o, bits);
}

void StepDown(uint16_t& o, uint8_t&) { o = static_cast<uint16_t>(o + bytesPerRow); }

// A walk's pixels through a stretch of mask writes, inline: a call per pixel
// costs more than the write.
template <typename Writes>
struct WriteThrough {
    Writes& writes;
    [[gnu::always_inline]] void operator()(uint16_t o, uint8_t mask) const { writes.Write(o, mask); }
};

// Every position of a solid line is drawn.
struct SolidPen {
    [[gnu::always_inline]] uint8_t operator()(uint8_t mask) const { return mask; }
};

// A dashed line's positions are drawn as the pattern says; its index restarts
// at the walk's start.
struct DashPen {
    uint8_t i;
    [[gnu::always_inline]] uint8_t operator()(uint8_t mask) {
        const uint8_t drawn = static_cast<uint8_t>(mask & dashPattern[i]);
        i = static_cast<uint8_t>((i + 1) & 3);
        return drawn;
    }
};

// `walk(writes)` through the door's stretch for a line's pixels, which lie in
// the box of its ends (on the screen).
template <typename Walk>
[[gnu::always_inline]] inline void LineWalk(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const Walk& walk) {
    const uint16_t first = PixelAddress(static_cast<uint16_t>(Least(x1, x2)), static_cast<uint16_t>(Least(y1, y2)));
    const uint16_t last =
        PixelAddress(static_cast<uint16_t>(Greatest(x1, x2)), static_cast<uint16_t>(Greatest(y1, y2)));
    door::PixelWalk(first, last, walk);
}

// Moves one row and one pixel per step: an error that is always above 0.
template <bool right>
void DiagonalWalk(int16_t x, int16_t y, int16_t steps) {
    const int16_t endX = right ? Add16(x, steps) : Sub16(x, steps);
    LineWalk(
        x, y, endX, Add16(y, steps), [&]<typename Writes>(Writes & writes) __attribute__((always_inline)) {
            AddressWalk(PixelAddress(static_cast<uint16_t>(x), static_cast<uint16_t>(y)), pixelMask[x & 7], steps, 1, 0,
                        0, StepDown, StepAlongRow<right>, SolidPen{}, WriteThrough<Writes>{writes});
        });
}

// The Bresenham walk both line rasterizers share, in major and minor axis
// terms: it starts at the end with the smaller major coordinate, steps the major
// axis by 1 and the minor one when the error is above 0.
template <typename Pen, typename Put>
void WalkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool xMajor, Pen pen, Put put) {
    int16_t a = xMajor ? x1 : y1, b = xMajor ? y1 : x1;    // major, minor at the start
    int16_t ae = xMajor ? x2 : y2, be = xMajor ? y2 : x2;  // and at the end
    if (a > ae) {
        int16_t t = a;
        a = ae;
        ae = t;
        t = b;
        b = be;
        be = t;
    }
    int16_t da = Abs16(Sub16(ae, a));
    int16_t db = Abs16(Sub16(be, b));
    bool up = be < b;
    int16_t straight = static_cast<int16_t>(2 * db);
    int16_t back = static_cast<int16_t>(2 * da);
    int16_t e = Sub16(straight, da);
    uint16_t x = static_cast<uint16_t>(xMajor ? a : b), y = static_cast<uint16_t>(xMajor ? b : a);
    uint16_t o = PixelAddress(x, y);
    uint8_t mask = pixelMask[x & 7];
    if (xMajor) {
        // A row up or down is the same stride with either sign.
        int16_t row = up ? Neg16(bytesPerRow) : static_cast<int16_t>(bytesPerRow);
        RowBytesWalk(o, mask, da, e, straight, back, row, pen, put);
    } else if (up) {
        AddressWalk(o, mask, da, e, straight, back, StepDown, StepAlongRow<false>, pen, put);
    } else {
        AddressWalk(o, mask, da, e, straight, back, StepDown, StepAlongRow<true>, pen, put);
    }
}

}  // namespace

void PlotPixel(uint16_t x, uint16_t y) {
    PresetDraw();
    Plot(x, y);
}

void BeginPixelRun() { PresetDraw(); }

void RunPixel(uint16_t x, uint16_t y) { Plot(x, y); }

void RasterLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (y1 == y2) {
        RasterRow(x1, x2, y1);
        return;
    }
    PresetDraw();
    if (x1 == x2) {
        ColumnWrite(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(y2), pixelMask[x1 & 7]);
        return;
    }
    int16_t dx = Sub16(x2, x1);
    int16_t dy = Sub16(y2, y1);
    int16_t ax = Abs16(dx);
    int16_t ay = Abs16(dy);
    if (ax == ay) {
        bool fromFirst = y1 < y2;
        int16_t x = fromFirst ? x1 : x2, y = fromFirst ? y1 : y2;
        if ((dx < 0) == (dy < 0))
            DiagonalWalk<true>(x, y, ay);
        else
            DiagonalWalk<false>(x, y, ay);
        return;
    }
    LineWalk(
        x1, y1, x2, y2, [&]<typename Writes>(Writes & writes) __attribute__((always_inline)) {
            WalkLine(x1, y1, x2, y2, ax > ay, SolidPen{}, WriteThrough<Writes>{writes});
        });
}

void RasterDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    PresetDraw();
    bool xMajor = Abs16(Sub16(x2, x1)) >= Abs16(Sub16(y2, y1));
    LineWalk(
        x1, y1, x2, y2, [&]<typename Writes>(Writes & writes) __attribute__((always_inline)) {
            WalkLine(x1, y1, x2, y2, xMajor, DashPen{0}, WriteThrough<Writes>{writes});
        });
}

void EraseDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    PresetErase();
    if (x1 == x2) {
        ColumnWrite(x1, y1, y2, static_cast<uint8_t>(~pixelMask[x1 & 7]));
    } else {
        RectRows(x1, x2, y1, y2, 0xFF);
    }
    PresetNormal();
}

void InvertDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    PresetXor();
    PresetAllPlanes();
    if (x1 == x2) {
        ColumnWrite(x1, y1, y2, pixelMask[x1 & 7]);
    } else {
        RectRows(x1, x2, y1, y2, 0);
    }
    PresetNormal();
}

void FillDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    if (x1 == x2) {
        RasterLine(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                   static_cast<int16_t>(y2));
        return;
    }
    PresetDraw();
    RectRows(x1, x2, y1, y2, 0);
}

void WriteGlyph(const uint8_t* glyph, bool overbar, uint16_t x, int16_t y) {
    PresetDraw();
    if (glyph == nullptr) return;
    uint8_t s = x & 7;
    uint16_t o = PixelAddress(x, static_cast<uint16_t>(y));
    door::MaskWrites writes;
    for (uint8_t k = 0; k < 8; ++k, o = static_cast<uint16_t>(o - bytesPerRow)) {
        if (s == 0) {
            writes.Write(o, glyph[k]);
        } else {
            writes.Write(o, static_cast<uint8_t>(glyph[k] >> s));
            writes.Write(static_cast<uint16_t>(o + 1), static_cast<uint8_t>(glyph[k] << (8 - s)));
        }
    }
    if (!overbar) return;
    // The bar sits a blank row above the glyph; above row 0 it is not drawn at all.
    int16_t barRow = Sub16(y, s == 0 ? 10 : 9);
    if (barRow < 0) return;
    uint16_t bar = PixelAddress(x, static_cast<uint16_t>(barRow));
    if (s == 0) {
        writes.Write(bar, 0xFF);
    } else {
        writes.Write(bar, static_cast<uint8_t>(0xFF >> s));
        writes.Write(static_cast<uint16_t>(bar + 1), static_cast<uint8_t>(0xFF << (8 - s)));
    }
}

// Each row's far bytes follow the last's.
void WriteBitmapRows(FarPtr data, uint16_t rows, uint16_t width, uint16_t x, uint16_t y) {
    PresetDraw();
    uint16_t o = PixelAddress(x, y), from = data.offset;
    for (uint16_t r = 0; r < rows;
         ++r, o = static_cast<uint16_t>(o + bytesPerRow), from = static_cast<uint16_t>(from + width))
        door::BitmapRow(o, data.segment, from, width, static_cast<uint8_t>(x & 7));
}

}  // namespace egadrv
