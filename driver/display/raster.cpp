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

// One pixel rightwards along the row. The mask rotates; when it comes round to
// the byte's first bit, the address moves to the next byte (one step in eight).
template <typename Offset>
[[gnu::always_inline]] inline void StepRight(Offset& o, uint8_t& mask) {
    mask = static_cast<uint8_t>((mask >> 1) | (mask << 7));
    if (mask == 0x80) [[unlikely]]
        ++o;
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

// A line along the rows walks by runs: the pixels of one row, q or q + 1 of
// them between its first and last row (q = major / minor, floor), the error
// deciding which as it would pixel by pixel: after a run whose last error was
// e, the next run's q-th pixel has error e + q straight - back; above 0 it
// steps there, else one pixel later. The first run ends at pixel
// major / straight, the last at the line's end.
//
// A run is a stretch of a 16-bit window, byte o high and o + 1 low, pixel 0
// the top bit, held as thermometers: `at` has the bit of the walk's pixel and
// every one after it, `from` those of the run's first pixel. The run's bits
// are from ^ at; each byte goes out as one mask write.
template <typename Put>
[[gnu::always_inline]] inline void RunsWalk(uint16_t o, uint8_t x7, int16_t da, int16_t db, int16_t row,
                                            uint8_t drawn, bool dashed, Put put) {
    // In 32 bits, as the compiler adds anyway, an add sets the flags its test needs.
    const int32_t straight = 2 * db, back = 2 * da;
    const int32_t q = db != 0 ? da / db : back;
    const int32_t onward = q * straight - back;
    const int32_t n = (q >> 1) + 1;
    const int32_t e = straight - da + (q >> 1) * straight;
    // Pixels still to draw, in `left`. A line with runs longer than eight
    // pixels, which could pass the window's end, counts them in `rest`
    // instead and holds `left` at 0, so that each of its runs takes the branch
    // that cuts a run into bytes; a run of eight at most from byte o ends
    // inside the window. Its `rest` is 0 once none is left, so that the test
    // for it needs no register for q.
    const bool longRuns = q > 7;
    const int32_t left = longRuns ? 0 : da + 1;
    const int32_t rest = longRuns ? da + 1 : 0;
    const uint32_t at = 0xFFFFu >> x7;
    // Solid and dashed lines walk their runs in loops of their own: a solid
    // line's needs neither the dash's mask nor a test of a run's first byte.
    const auto runs = [&]<bool dash>(uint32_t at, int32_t n, int32_t e, int32_t left, int32_t rest)
                          __attribute__((always_inline)) {
        // A byte goes out with the pixels the pen draws in it, if any; a solid
        // run draws in the byte it starts in.
        const auto bytePut = [&](uint16_t to, uint8_t bits, bool first) __attribute__((always_inline)) {
            if (dash) bits = static_cast<uint8_t>(bits & drawn);
            if ((first && !dash) || bits != 0) put(to, bits);
        };
        for (;;) {
            left -= n;
            uint32_t from = at;
            if (left <= 0) [[unlikely]] {
                if (rest != 0) {
                    rest -= n;
                    left = rest < 0 ? rest : 0;
                }
                // The last run stops at the line's end; past it, none is left.
                n += left;
                if (n <= 0) return;
                // A long run's whole bytes; at stays at the walk's bit of the next.
                while (n > 8) {
                    bytePut(o, static_cast<uint8_t>(from >> 8), true);
                    ++o;
                    from = 0xFFFF;
                    n -= 8;
                }
            }
            at >>= n;
            const uint32_t bits = from ^ at;
            bytePut(o, static_cast<uint8_t>(bits >> 8), true);
            // Past byte o: on to o + 1.
            if (at < 0x100) [[unlikely]] {
                ++o;
                bytePut(o, static_cast<uint8_t>(bits), false);
                at = at << 8 | 0xFF;
            }
            o = static_cast<uint16_t>(o + row);
            e += onward;
            n = q;
            if (e <= 0) [[unlikely]] {
                e += straight;
                ++n;
            }
        }
    };
    if (dashed)
        runs.template operator()<true>(at, n, e, left, rest);
    else
        runs.template operator()<false>(at, n, e, left, rest);
}

// A line along the columns, rightwards: a row (down or up) every pixel and a
// pixel along the row when the error, added to first, is above 0; then the
// add and the test are one.
template <typename Pen, typename Put>
[[gnu::always_inline]] inline void ColumnSteps(uint16_t o, uint8_t mask, int16_t steps, int16_t e, int16_t straight,
                                               int16_t back, int16_t row, Pen pen, Put put) {
    // Held in 32 bits, as the compiler adds anyway, the error's add sets the
    // flags its test needs, and the offset takes the row with no widening.
    int32_t error = Sub16(e, straight);
    uint32_t at = o;
    const int32_t down = row;
    do {
        put(static_cast<uint16_t>(at), pen(mask));
        error += straight;
        if (error > 0) [[unlikely]] {
            StepRight(at, mask);
            error -= back;
        }
        at += static_cast<uint32_t>(down);
    } while (--steps >= 0);
}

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
    uint8_t step;  // 1, or 3 for a walk that meets the positions backwards
    [[gnu::always_inline]] uint8_t operator()(uint8_t mask) {
        const uint8_t drawn = static_cast<uint8_t>(mask & dashPattern[i]);
        i = static_cast<uint8_t>((i + step) & 3);
        return drawn;
    }
};

// The dash pattern over a byte's pixels when the line's position 0 is pixel
// k (0..3) of it: the pattern's period, 4, divides a byte, so one mask serves
// every byte of the line.
struct DashBytes {
    uint8_t of[4];
    constexpr DashBytes() : of() {
        for (uint8_t k = 0; k < 4; ++k)
            for (uint8_t j = 0; j < 8; ++j)
                if (dashPattern[(j - k) & 3] != 0) of[k] = static_cast<uint8_t>(of[k] | (0x80 >> j));
    }
};
inline constexpr DashBytes dashBytes{};

// `walk(writes)` through the door's stretch for a line's pixels, which lie in
// the box of its ends (on the screen).
template <typename Walk>
[[gnu::always_inline]] inline void LineWalk(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const Walk& walk) {
    const uint16_t first = PixelAddress(static_cast<uint16_t>(Least(x1, x2)), static_cast<uint16_t>(Least(y1, y2)));
    const uint16_t last =
        PixelAddress(static_cast<uint16_t>(Greatest(x1, x2)), static_cast<uint16_t>(Greatest(y1, y2)));
    door::PixelWalk(first, last, walk);
}

// Moves one row (down or up) and one pixel rightwards per step: an error that
// is always above 0.
void DiagonalWalk(int16_t x, int16_t y, int16_t steps, int16_t row) {
    const int16_t endY = row > 0 ? Add16(y, steps) : Sub16(y, steps);
    LineWalk(
        x, y, Add16(x, steps), endY, [&]<typename Writes>(Writes & writes) __attribute__((always_inline)) {
            AddressWalk(
                PixelAddress(static_cast<uint16_t>(x), static_cast<uint16_t>(y)), pixelMask[x & 7], steps, 1, 0, 0,
                [row](uint16_t& o, uint8_t&) { o = static_cast<uint16_t>(o + row); }, StepRight<uint16_t>, SolidPen{},
                WriteThrough<Writes>{writes});
        });
}

// A line along the rows (|dx| >= |dy|), by runs from its left end.
[[gnu::always_inline]] inline void RowRunsLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool dashed) {
    if (x1 > x2) {
        Swap(x1, x2);
        Swap(y1, y2);
    }
    const uint8_t x7 = static_cast<uint8_t>(x1 & 7);
    // The dash's pixels of every byte; a solid line's walk has no use for them.
    const uint8_t drawn = dashBytes.of[x7 & 3];
    // A row up or down is the same stride with either sign.
    const int16_t row = y2 < y1 ? Neg16(bytesPerRow) : static_cast<int16_t>(bytesPerRow);
    LineWalk(x1, y1, x2, y2, [&]<typename Writes>(Writes & writes) __attribute__((always_inline)) {
        const uint16_t o = PixelAddress(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1));
        const int16_t da = Sub16(x2, x1), db = Abs16(Sub16(y2, y1));
        RunsWalk(o, x7, da, db, row, drawn, dashed, WriteThrough<Writes>{writes});
    });
}

// A line along the columns (|dy| > |dx|): from its top end, y steps by 1 and
// x when the error is above 0. A line that runs left from there is walked
// from its bottom end, up and rightwards, stepping x at an error of 0 too:
// the same pixels, and one walk for both.
[[gnu::always_inline]] inline void ColumnWalkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool dashed) {
    if (y1 > y2) {
        Swap(x1, x2);
        Swap(y1, y2);
    }
    const int16_t da = Sub16(y2, y1);
    const int16_t db = Abs16(Sub16(x2, x1));
    const int16_t straight = static_cast<int16_t>(2 * db);
    const int16_t back = static_cast<int16_t>(2 * da);
    int16_t e = Sub16(straight, da);
    int16_t row = bytesPerRow;
    uint16_t x = static_cast<uint16_t>(x1), y = static_cast<uint16_t>(y1);
    DashPen dash{0, 1};
    if (x2 < x1) {
        x = static_cast<uint16_t>(x2);
        y = static_cast<uint16_t>(y2);
        row = Neg16(bytesPerRow);
        e = Add16(e, 1);
        // The pattern's positions count from the top end.
        dash = {static_cast<uint8_t>(da & 3), 3};
    }
    const uint16_t o = PixelAddress(x, y);
    // Each walk finds its first mask itself, so that the compiler gives the
    // solid walk's mask a register of its own.
    LineWalk(x1, y1, x2, y2, [&]<typename Writes>(Writes & writes) __attribute__((always_inline)) {
        if (dashed)
            ColumnSteps(o, static_cast<uint8_t>(0x80 >> (x & 7)), da, e, straight, back, row, dash,
                        WriteThrough<Writes>{writes});
        else
            ColumnSteps(o, pixelMask[x & 7], da, e, straight, back, row, SolidPen{}, WriteThrough<Writes>{writes});
    });
}

// The Bresenham walk both line rasterizers share, out of line: along the rows
// or the columns, whichever is longer (the rows when they are as long).
[[gnu::noinline]] void WalkLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool dashed) {
    if (Abs16(Sub16(x2, x1)) >= Abs16(Sub16(y2, y1)))
        RowRunsLine(x1, y1, x2, y2, dashed);
    else
        ColumnWalkLine(x1, y1, x2, y2, dashed);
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
        // From the left end.
        const bool fromFirst = dx > 0;
        DiagonalWalk(fromFirst ? x1 : x2, fromFirst ? y1 : y2, ay,
                     (dx < 0) == (dy < 0) ? static_cast<int16_t>(bytesPerRow) : Neg16(bytesPerRow));
        return;
    }
    WalkLine(x1, y1, x2, y2, false);
}

void RasterDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    PresetDraw();
    WalkLine(x1, y1, x2, y2, true);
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
    static constexpr uint8_t bar = 0xFF;
    PresetDraw();
    if (glyph == nullptr) return;
    const uint8_t s = x & 7;
    door::GlyphRows(PixelAddress(x, static_cast<uint16_t>(y)), glyph, 8, s);
    if (!overbar) return;
    // The bar sits a blank row above the glyph; above row 0 it is not drawn at all.
    int16_t barRow = Sub16(y, s == 0 ? 10 : 9);
    if (barRow < 0) return;
    door::GlyphRows(PixelAddress(x, static_cast<uint16_t>(barRow)), &bar, 1, s);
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
