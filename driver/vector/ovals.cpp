#include "driver/vector/ovals.h"

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/vector/lines.h"
#include "driver/vector/pipeline.h"
#include "driver/vector/wide_lines.h"

namespace egadrv {

namespace {

enum class Mode : uint8_t { circle, wide, tall };

// The eight reflections of an octant point (x, y), in plotting order: which of
// the two comes first, and the signs. The oval offset moves the coordinate
// along the long axis outwards, away from the centre.
struct Reflection {
    uint8_t swap;
    int8_t sx, sy;
};
// clang-format off
constexpr Reflection reflections[8] = {
    // swap  sx  sy
    {0,  1,  1},  // ( x,  y)
    {1,  1,  1},  // ( y,  x)
    {1,  1, -1},  // ( y, -x)
    {1, -1, -1},  // (-y, -x)
    {1, -1,  1},  // (-y,  x)
    {0,  1, -1},  // ( x, -y)
    {0, -1, -1},  // (-x, -y)
    {0, -1,  1},  // (-x,  y)
};
// clang-format on

int16_t Offset(int8_t sign, int16_t v, int16_t off) {
    int16_t moved = Add16(v, off);
    return sign < 0 ? Neg16(moved) : moved;
}

void PlotOvalPoints(int16_t x, int16_t y, Mode mode, int16_t off) {
    int16_t offX = mode == Mode::wide ? off : 0;
    int16_t offY = mode == Mode::tall ? off : 0;
    for (const Reflection& r : reflections) {
        int16_t u = r.swap ? y : x, v = r.swap ? x : y;
        PlotRelativePoint(Offset(r.sx, u, offX), Offset(r.sy, v, offY));
    }
}

// Two rows of a disc, the lower one first, each from left to right, as two
// DrawLine calls draw them. The offsets are scaled in 32 bits: a row past the
// word range is dropped, an end past it is cut there, beyond every window's
// edge.
void DrawDiscRowPair(int16_t cx, int16_t cy, int16_t half, int16_t row) {
    int32_t k = state.view.scale;
    int32_t h = half * k, w = row * k;
    const int32_t rows[2] = {cy + w, cy - w};
    DrawRows(Clamp16(cx - h), Clamp16(cx + h), rows, 2);
}

// The midpoint walk of one octant, x rising from 0 while x < y. Its values are
// kept in 32 bits, so radii of any size stay round.
struct Midpoint {
    int16_t x, y;
    int32_t d, A, B;
    explicit Midpoint(int16_t r) : x(0), y(r), d(1 - r), A(1), B(1 - 2 * int32_t(r)) {}
    // Steps once; true when y stepped.
    bool Step() {
        A += 2;
        bool down = d >= 0;
        if (down) {
            B += 4;
            d += B;
        } else {
            B += 2;
            d += A;
        }
        return down;
    }
};

void Outline(Mode mode, int16_t r, int16_t off) {
    BeginPixelRun();
    Midpoint m(r);
    while (m.x < m.y) {
        PlotOvalPoints(m.x, m.y, mode, off);
        if (m.Step()) --m.y;
        ++m.x;
    }
    if (m.x == m.y) PlotOvalPoints(m.x, m.y, mode, off);
}

// The walk's pairs in order: (y, x) at every step, (x, y) before y steps, and
// (y, x) once more when the walk ends on x = y. One call of the pair, so that
// it folds into the loop.
void Disc(int16_t cx, int16_t cy, int16_t r) {
    Midpoint m(r);
    bool across = false;  // the next pair is (x, y)
    while (m.x <= m.y) {
        DrawDiscRowPair(cx, cy, across ? m.x : m.y, across ? m.y : m.x);
        if (across) {
            --m.y;
            ++m.x;
            across = false;
        } else if (m.x == m.y) {
            break;
        } else if (m.Step()) {
            across = true;
        } else {
            ++m.x;
        }
    }
}

}  // namespace

void PlotRelativePoint(int16_t dx, int16_t dy) {
    int32_t px = int32_t(state.view.penX) + dx, py = int32_t(state.view.penY) + dy;
    if (px > state.view.clipRight || py > state.view.clipBottom || px < state.view.clipLeft || py < state.view.clipTop) return;
    if (!MappingReady()) return;
    DevicePoint p = MapPoint(static_cast<int16_t>(px), static_cast<int16_t>(py));
    if (OnScreen(p)) RunPixel(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y));
}

// Negative radii draw nothing. The bounding box is tested without wrapping.
void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint16_t fill) {
    MoveTo(cx, cy);
    if (rx < 0 || ry < 0) return;
    if (cx - rx > state.view.clipRight || cx + rx < state.view.clipLeft || cy - ry > state.view.clipBottom || cy + ry < state.view.clipTop)
        return;
    Mode mode = rx == ry ? Mode::circle : (rx > ry ? Mode::wide : Mode::tall);
    int16_t R = rx > ry ? rx : ry, r = rx > ry ? ry : rx;
    if (r == 0) return;
    int16_t off = Sub16(R, r);
    int16_t cxl = Sub16(cx, off), cxr = Add16(cx, off), cyt = Sub16(cy, off), cyb = Add16(cy, off);
    if (Low8(fill) == 0) {
        if (mode == Mode::wide) {
            DrawLine(cxl, Add16(cy, r), cxr, Add16(cy, r));
            DrawLine(cxl, Sub16(cy, r), cxr, Sub16(cy, r));
        } else if (mode == Mode::tall) {
            DrawLine(Add16(cx, r), cyt, Add16(cx, r), cyb);
            DrawLine(Sub16(cx, r), cyt, Sub16(cx, r), cyb);
        }
        MoveTo(cx, cy);
        Outline(mode, r, off);
    } else if (mode == Mode::circle) {
        Disc(cx, cy, r);
    } else {
        // The band 2r + 1 wide; radii above 16383 are held to the widest band.
        int16_t width = r > 16383 ? 32767 : static_cast<int16_t>(2 * r + 1);
        if (mode == Mode::wide)
            DrawWideLine(cxl, cy, cxr, cy, width, 2);
        else
            DrawWideLine(cx, cyt, cx, cyb, width, 2);
    }
}

void DrawOvalRel(int16_t dx, int16_t dy, int16_t rx, int16_t ry, uint16_t fill) {
    DrawOval(Add16(state.view.penX, dx), Add16(state.view.penY, dy), rx, ry, fill);
}

}  // namespace egadrv
