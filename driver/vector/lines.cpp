#include "driver/vector/lines.h"

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/vector/pipeline.h"
#include "driver/vector/row_clipper.h"

namespace egadrv {

void MoveRel(int16_t dx, int16_t dy) { MoveTo(Add16(state.view.penX, dx), Add16(state.view.penY, dy)); }

namespace {

constexpr uint8_t outBelow = 8;
constexpr uint8_t outAbove = 4;
constexpr uint8_t outRight = 2;
constexpr uint8_t outLeft = 1;

uint8_t Outcode(int16_t x, int16_t y) {
    uint8_t code = 0;
    if (y > state.view.clipBottom)
        code = outBelow;
    else if (y < state.view.clipTop)
        code = outAbove;
    if (x > state.view.clipRight)
        code |= outRight;
    else if (x < state.view.clipLeft)
        code |= outLeft;
    return code;
}

// a + d * (edge - a0) / (b0 - a0): the full 32-bit product, truncated toward zero.
int16_t Intercept(int16_t a, int16_t d, int16_t toEdge, int16_t span) {
    return Add16(a, static_cast<int16_t>(Mul16x16(d, toEdge) / span));
}

// Sorts two values so that a <= b and cuts them to [low, high]; false when they
// miss it.
bool ClipRange(int16_t& a, int16_t& b, int16_t low, int16_t high) {
    if (a > b) Swap(a, b);
    if (a > high || b < low) return false;
    if (a < low) a = low;
    if (b > high) b = high;
    return true;
}

// Pen first, then the segment from the old pen to the new one, clipped, mapped
// and rasterized. One routine for both kinds: solid lines have the vertical
// case and order their ends, dashed ones neither.
void PenLine(int16_t dx, int16_t dy, bool dashed) {
    Segment s = {state.view.penX, state.view.penY, Add16(state.view.penX, dx), Add16(state.view.penY, dy)};
    MoveTo(s.x2, s.y2);
    if (!dashed && dx == 0) {
        if (s.x1 < state.view.clipLeft || s.x1 > state.view.clipRight) return;
        if (!ClipRange(s.y1, s.y2, state.view.clipTop, state.view.clipBottom)) return;
    } else if (!ClipLine(s)) {
        return;
    }
    if (!MappingReady()) return;
    DevicePoint a = MapPoint(s.x1, s.y1);
    DevicePoint b = MapPoint(s.x2, s.y2);
    // Only a window that does not map onto the screen gets here off it.
    if (!OnScreen(a) || !OnScreen(b)) return;
    if (a.x == b.x && a.y == b.y) {
        PlotPixel(static_cast<uint16_t>(a.x), static_cast<uint16_t>(a.y));
        return;
    }
    if (dashed) {
        RasterDashedLine(a.x, a.y, b.x, b.y);
        return;
    }
    if (a.x == b.x ? a.y > b.y : (a.y == b.y && a.x > b.x)) Swap(a, b);
    RasterLine(a.x, a.y, b.x, b.y);
}

}  // namespace

// The moved point is always P1; P2 keeps its outcode. Arithmetic that overflows
// (coordinates the host should not send) can leave P1 off the edge it was moved
// to, so the moves are bounded: a point that still lies outside after them is
// rejected.
bool ClipLine(Segment& s) {
    uint8_t c2 = Outcode(s.x2, s.y2);
    for (int moves = 0; moves <= 8; ++moves) {
        uint8_t c1 = Outcode(s.x1, s.y1);
        if ((c1 & c2) != 0) return false;
        if (c1 == 0 && c2 == 0) return true;
        if (c1 == 0) {
            Segment t = {s.x2, s.y2, s.x1, s.y1};
            s = t;
            c1 = c2;
            c2 = 0;
        }
        int16_t dx = Sub16(s.x2, s.x1);
        int16_t dy = Sub16(s.y2, s.y1);
        if (c1 & outBelow) {
            s.x1 = Intercept(s.x1, dx, Sub16(state.view.clipBottom, s.y1), dy);
            s.y1 = state.view.clipBottom;
        } else if (c1 & outAbove) {
            s.x1 = Intercept(s.x1, dx, Sub16(state.view.clipTop, s.y1), dy);
            s.y1 = state.view.clipTop;
        } else if (c1 & outRight) {
            s.y1 = Intercept(s.y1, dy, Sub16(state.view.clipRight, s.x1), dx);
            s.x1 = state.view.clipRight;
        } else {
            s.y1 = Intercept(s.y1, dy, Sub16(state.view.clipLeft, s.x1), dx);
            s.x1 = state.view.clipLeft;
        }
    }
    return false;
}

// The columns' part once for all rows. Each row is RasterLine's horizontal
// case without its dispatch; one pixel makes the same mask write as
// PlotPixel's.
void DrawRows(int16_t x1, int16_t x2, const int32_t* rows, uint8_t count) {
    const RowClipper clip;
    int16_t left = x1, right = x2;
    if (left > right) Swap(left, right);
    const bool visible = clip.ClipColumns(left, right) && clip.MapLineColumns(left, right);
    for (uint8_t i = 0; i < count; ++i) {
        int32_t row = rows[i];
        if (row < -32768 || row > 32767) continue;
        int16_t y = static_cast<int16_t>(row);
        MoveTo(x2, y);
        if (visible && clip.MapLineRow(y)) RasterRow(left, right, y);
    }
}

void DrawRow(int16_t x1, int16_t x2, int16_t y) {
    MoveTo(x2, y);
    const RowClipper clip;
    if (clip.LineRow(x1, x2, y)) RasterRow(x1, x2, y);
}

// A horizontal line goes to the row path; a point (dx = dy = 0) is the
// vertical case's.
void DrawLineRel(int16_t dx, int16_t dy) {
    if (dy == 0 && dx != 0) {
        DrawRow(state.view.penX, Add16(state.view.penX, dx), state.view.penY);
        return;
    }
    PenLine(dx, dy, false);
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    MoveTo(x1, y1);
    DrawLineRel(Sub16(x2, x1), Sub16(y2, y1));
}

void DrawDashedLineRel(int16_t dx, int16_t dy) { PenLine(dx, dy, true); }

void DrawDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    MoveTo(x1, y1);
    DrawDashedLineRel(Sub16(x2, x1), Sub16(y2, y1));
}

}  // namespace egadrv
