#include "driver/text/bitmap.h"

#include "driver/display/planar.h"
#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"
#include "driver/vector/lines.h"
#include "driver/vector/pipeline.h"

namespace egadrv {

namespace {

constexpr uint16_t halfBytes = 0x2000;
constexpr uint16_t transformRowBytesMax = 127;

// M(v) for v >= 0; false when the ScaleTable holds no entry for it.
bool Reduce(int32_t v, int32_t& reduced) {
    reduced = v;
    if (state.view.scale == 1) return true;
    if (v > 0x7FFF || !InScaleTable(static_cast<uint16_t>(v))) return false;
    reduced = MapOffset(static_cast<uint16_t>(v));
    return true;
}

// A logical overhang in bitmap pixels, rounded up; 0 where there is none.
bool OverhangPixels(int32_t overhang, int32_t& pixels) {
    pixels = 0;
    return overhang <= 0 || Reduce(overhang + state.view.scale - 1, pixels);
}

// M(v) for an offset on either side of the window's edge, truncated toward zero.
bool MapSigned(int32_t v, int32_t& device) {
    if (v >= 0) return Reduce(v, device);
    if (!Reduce(-v, device)) return false;
    device = -device;
    return true;
}

// The bitmap's logical width, 8 * bytesPerRow * scale. Off scale 1 it is held
// at 0x20000: from there on it ends past any window and its right overhang
// past any ScaleTable entry, as the true width does, and the product stays in
// 32 bits (a row of 0x7FFF bytes at scale 0xFFFF would need 35).
int32_t ScaledWidth(uint16_t bytesPerRow, uint16_t scale) {
    constexpr uint32_t held = 0x20000;
    uint32_t width = 8u * bytesPerRow;
    if (scale == 1) return static_cast<int32_t>(width);
    if (width >= 0x10000) return held;
    uint32_t extent = width * scale;
    return static_cast<int32_t>(extent < held ? extent : held);
}

struct Source {
    FarPtr data;
    uint16_t maxX;
    uint16_t maxY;
};

// Words of half A cleared before a turn: enough for every result size.
uint32_t ClearedWords(const Source& src) {
    uint32_t area = (src.maxX + 9ul) * (src.maxY + 9ul);
    return (((area >> 3) + 1) >> 1) + 1;
}

// Whether every part of the transform fits its scratch half: Bs and Bd up to
// 127, the reversed copy within half B, the cleared words within half A. The
// cleared area, a little more than (maxX + 9)(maxY + 9) / 8 bytes, is never
// smaller than a result, so it bounds those too.
bool TransformFits(const Source& src, bool reverse, bool turn) {
    uint16_t bs = static_cast<uint16_t>((src.maxX >> 3) + 1);
    uint16_t bd = static_cast<uint16_t>((src.maxY >> 3) + 1);
    if (state.scratchHalfA.segment == 0 || bs > transformRowBytesMax || bd > transformRowBytesMax) return false;
    if (reverse && (src.maxY + 1ul) * bs > halfBytes) return false;
    return !turn || 2 * ClearedWords(src) <= halfBytes;
}

// Source rows in reverse order, whole bytes, to the start of half B.
void ReverseRows(Source& src) {
    uint16_t bs = static_cast<uint16_t>((src.maxX >> 3) + 1);
    FarPtr to = state.scratchHalfB;
    for (uint16_t r = 0; r <= src.maxY; ++r) {
        uint16_t from = static_cast<uint16_t>(src.data.offset + (src.maxY - r) * bs);
        for (uint16_t b = 0; b < bs; ++b, ++to.offset)
            door::FarWriteByte(to.segment, to.offset,
                               door::FarReadByte(src.data.segment, static_cast<uint16_t>(from + b)));
    }
    src.data = state.scratchHalfB;
}

// A byte's pixels in the other order: pixel t (bit 7 - t) to bit t.
uint8_t Reversed(uint8_t b) {
    uint8_t r = 0;
    for (uint8_t k = 0; k < 8; ++k, b = static_cast<uint8_t>(b >> 1)) r = static_cast<uint8_t>((r << 1) | (b & 1));
    return r;
}

// The quarter turns, code 1 counter-clockwise (source pixel (i, j) to (j,
// maxX - i)) and 3 clockwise (to (maxY - j, i)): result row v is source column
// i, and result byte ub of it holds source rows u = 8ub..8ub + 7 (j = u, or
// maxY - u). So a result byte is one bit from each of eight source bytes, and
// eight source bytes of one column give eight result bytes whole: each read
// once, each result byte written once, and only when a pixel of it is set.
void QuarterTurn(const Source& src, uint8_t code, uint16_t segment) {
    uint16_t bs = static_cast<uint16_t>((src.maxX >> 3) + 1);
    uint16_t bd = static_cast<uint16_t>((src.maxY >> 3) + 1);
    for (uint16_t ub = 0; ub < bd; ++ub) {
        for (uint16_t b = 0; b < bs; ++b) {
            uint8_t column[8];
            for (uint8_t t = 0; t < 8; ++t) {
                uint16_t u = static_cast<uint16_t>(8 * ub + t);
                uint16_t j = code == 1 ? u : static_cast<uint16_t>(src.maxY - u);
                column[t] = u <= src.maxY ? door::FarReadByte(src.data.segment,
                                                              static_cast<uint16_t>(src.data.offset + j * bs + b))
                                          : 0;
            }
            for (uint8_t q = 0; q < 8; ++q) {
                uint16_t i = static_cast<uint16_t>(8 * b + q);
                if (i > src.maxX) break;
                // Each source byte's next pixel, shifted out of its top.
                uint8_t out = 0;
                for (uint8_t t = 0; t < 8; ++t) {
                    out = static_cast<uint8_t>((out << 1) | (column[t] >> 7));
                    column[t] = static_cast<uint8_t>(column[t] << 1);
                }
                if (out == 0) continue;
                uint16_t v = code == 1 ? static_cast<uint16_t>(src.maxX - i) : i;
                door::FarWriteByte(segment, static_cast<uint16_t>(v * bd + ub), out);
            }
        }
    }
}

// The half turn: source pixel (i, j) to (maxX - i, maxY - j). Result byte ub
// of row maxY - j holds source pixels hi = maxX - 8ub down to hi - 7 of row j,
// the two source bytes about them shifted to one and reversed.
void HalfTurn(const Source& src, uint16_t segment) {
    uint16_t bs = static_cast<uint16_t>((src.maxX >> 3) + 1);
    for (uint16_t j = 0; j <= src.maxY; ++j) {
        uint16_t row = static_cast<uint16_t>(src.data.offset + j * bs);
        uint16_t to = static_cast<uint16_t>((src.maxY - j) * bs);
        for (uint16_t ub = 0; ub < bs; ++ub) {
            uint16_t hi = static_cast<uint16_t>(src.maxX - 8 * ub);
            uint16_t at = static_cast<uint16_t>(row + (hi >> 3));
            uint16_t pair = door::FarReadByte(src.data.segment, at);
            if (hi >= 8)
                pair = static_cast<uint16_t>(pair | door::FarReadByte(src.data.segment, static_cast<uint16_t>(at - 1))
                                                        << 8);
            uint8_t out = Reversed(static_cast<uint8_t>(pair >> (7 - (hi & 7))));
            if (out != 0) door::FarWriteByte(segment, static_cast<uint16_t>(to + ub), out);
        }
    }
}

// The turned picture in cleared half A: code 1 the quarter turn
// counter-clockwise, 3 clockwise, anything else the half turn.
void TurnIntoHalfA(const Source& src, uint8_t code) {
    uint16_t segment = state.scratchHalfA.segment;
    uint16_t words = static_cast<uint16_t>(ClearedWords(src));
    for (uint16_t w = 0; w < words; ++w) door::FarWriteWord(segment, static_cast<uint16_t>(2 * w), 0);
    if (code == 1 || code == 3)
        QuarterTurn(src, code, segment);
    else
        HalfTurn(src, segment);
}

// The orientation's bit 2 reverses the row order first; what remains to do is
// then (orientation XOR 2) AND 3, so that reversal alone is code 6. False, and
// nothing written, when the transform would not fit the ScratchBuffer.
bool Transform(FarPtr& data, uint16_t srcMaxX, uint16_t srcMaxY, uint8_t orientation) {
    Source src = {data, srcMaxX, srcMaxY};
    bool reverse = (orientation & 4) != 0;
    uint8_t code = reverse ? static_cast<uint8_t>((orientation ^ 2) & 3) : orientation;
    if (!TransformFits(src, reverse, code != 0)) return false;
    if (reverse) ReverseRows(src);
    if (code != 0) {
        TurnIntoHalfA(src, code);
        src.data = state.scratchHalfA;
    }
    data = src.data;
    return true;
}

}  // namespace

// A bytesPerRow of 0, or of 0x8000 and more (negative as a signed word),
// draws nothing. Extents are computed in 32 bits, so a bitmap too large for
// 16-bit logical coordinates is clipped as it lies rather than as the sums
// wrap. Whatever the clip leaves must lie on the screen, else nothing is
// drawn: that only happens with a window that does not map onto the screen.
void DrawBitmap(FarPtr bitmap, int16_t rows, uint16_t bytesPerRow, int16_t dx, int16_t dy, uint16_t srcMaxX,
                uint16_t srcMaxY, uint8_t orientation) {
    MoveRel(dx, dy);
    if (bytesPerRow == 0 || bytesPerRow >= 0x8000 || !MappingReady()) return;
    int32_t x = state.view.penX, y = state.view.penY, s = state.view.scale;
    int32_t extent = ScaledWidth(bytesPerRow, state.view.scale);
    if (x > state.view.clipRight || y > state.view.clipBottom || x + extent < state.view.clipLeft || y + rows * s < state.view.clipTop)
        return;
    // Bitmap pixels cut at the bottom, top, right and left.
    const int32_t overhang[4] = {y + rows * s - 1 - state.view.clipBottom, state.view.clipTop - y,
                                 x + extent - 1 - state.view.clipRight, state.view.clipLeft - x};
    int32_t cut[4];
    for (uint8_t i = 0; i < 4; ++i)
        if (!OverhangPixels(overhang[i], cut[i])) return;
    int32_t bottom = cut[0], top = cut[1], right = cut[2], left = cut[3];
    int32_t deviceX, deviceY;
    if (!MapSigned(x - state.view.clipLeft, deviceX) || !MapSigned(y - state.view.clipTop, deviceY)) return;
    // A partly visible edge byte is dropped whole.
    int32_t leftBytes = (left + 7) >> 3;
    int32_t rightBytes = (right + 7) >> 3;
    int32_t drawBytes = bytesPerRow - leftBytes - rightBytes;
    int32_t drawRows = rows - top - bottom;
    if (drawBytes <= 0 || drawRows <= 0) return;
    deviceX += state.view.originX + 8 * leftBytes;
    deviceY += state.view.originY + top;
    if (deviceX < 0 || deviceY < 0 || deviceX + 8 * drawBytes - 1 > maxX || deviceY + drawRows - 1 > maxY) return;
    // A transformed picture lies in one scratch half; rows that would be read
    // past it are not the picture's (rows and bytesPerRow disagree with it).
    if (orientation != 0 && ((top + drawRows - 1) * bytesPerRow + leftBytes + drawBytes > halfBytes ||
                             !Transform(bitmap, srcMaxX, srcMaxY, orientation)))
        return;
    bitmap.offset = static_cast<uint16_t>(bitmap.offset + top * bytesPerRow + leftBytes);
    uint16_t column = static_cast<uint16_t>(deviceX);
    uint16_t row = static_cast<uint16_t>(deviceY);
    if (left == 0 && right == 0) {
        WriteBitmapRows(bitmap, static_cast<uint16_t>(drawRows), bytesPerRow, column, row);
        return;
    }
    for (int32_t k = 0; k < drawRows; ++k, ++row, bitmap.offset = static_cast<uint16_t>(bitmap.offset + bytesPerRow))
        WriteBitmapRows(bitmap, 1, static_cast<uint16_t>(drawBytes), column, row);
}

}  // namespace egadrv
