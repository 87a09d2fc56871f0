#include "driver/vector/arcs.h"

#include "driver/frame/driver_state.h"
#include "driver/vector/lines.h"
#include "driver/vector/span_table.h"

namespace egadrv {

namespace {

constexpr uint32_t rootLimit = 32767ul * 32768ul;  // NearestRoot's range

struct Point {
    int16_t x, y;
};

// One call's centre and side, for the edge tracers.
struct Arc {
    int16_t cx, cy;
    bool left;
};

// A point relative to the centre, recorded without wrapping: a row past the
// word range has no entry anyway, an x past it lies beyond every window.
void Record(const Arc& arc, int32_t x, int32_t y) {
    int32_t row = arc.cy + y;
    if (row < -32768 || row > 32767) return;
    RecordSpanPoint(Clamp16(arc.cx + x), static_cast<int16_t>(row));
}

uint32_t SquareSum(int32_t x, int32_t y) { return static_cast<uint32_t>(x * x) + static_cast<uint32_t>(y * y); }

// The x of row y on the circle of radius rho, on the arc's side.
int16_t CircleX(const Arc& arc, int16_t y, int16_t rho) {
    int16_t x = static_cast<int16_t>(NearestRoot(SquareSum(rho, 0) - SquareSum(y, 0)));
    return arc.left ? Neg16(x) : x;
}

Point Corner(const Arc& arc, int16_t vy, int16_t rho, uint16_t L) {
    int16_t y = ScaleToRadius(vy, rho, L);
    return {CircleX(arc, y, rho), y};
}

// A straight edge between two points on one ray: one point per step of its
// longer axis, the other coordinate rounded half a step (exact only for
// non-negative products, since the division truncates toward zero).
void TraceRadialEdge(const Arc& arc, Point p, Point q) {
    bool xMajor = Abs16(Sub16(q.x, p.x)) > Abs16(Sub16(q.y, p.y));
    int32_t pm = xMajor ? p.x : p.y, qm = xMajor ? q.x : q.y;
    int32_t pn = xMajor ? p.y : p.x, qn = xMajor ? q.y : q.x;
    if (qm < pm) {
        Swap(pm, qm);
        Swap(pn, qn);
    }
    int32_t a = qn - pn, b = qm - pm;
    if (b == 0) b = 1;
    for (int32_t m = pm; m <= qm; ++m) {
        int32_t n = pn + ((m - pm) * a + b / 2) / b;
        if (xMajor)
            Record(arc, m, n);
        else
            Record(arc, n, m);
    }
}

// A circular edge: one point per row between the two ends' rows.
void TraceArcEdge(const Arc& arc, Point p, Point q, int16_t rho) {
    int16_t from = p.y < q.y ? p.y : q.y, to = p.y < q.y ? q.y : p.y;
    for (int16_t y = from;; ++y) {
        Record(arc, CircleX(arc, y, rho), y);
        if (y == to) break;
    }
}

// A vector whose length NearestRoot cannot take is halved until it can: only
// its direction counts.
uint16_t VectorLength(int32_t& x, int32_t& y) {
    while (x > 32767 || x < -32767 || y > 32767 || y < -32767 || SquareSum(x, y) >= rootLimit) {
        x /= 2;
        y /= 2;
    }
    return NearestRoot(SquareSum(x, y));
}

}  // namespace

uint16_t NearestRoot(uint32_t S) {
    uint32_t g;
    if (S >= 65536) {
        g = 32768;
    } else {
        int16_t low = static_cast<int16_t>(S);
        g = low >= 16384 ? 128 : (low >= 1024 ? 32 : (low >= 64 ? 8 : 2));
    }
    uint32_t next = g;
    for (int pass = 0; pass < 14; ++pass) {
        next = (S / g + g + 1) >> 1;
        if (next == 0 || next >= 32768) next = 1;
        if (next == g) break;
        g = next;
    }
    return static_cast<uint16_t>(next);
}

int16_t ScaleToRadius(int16_t v, int16_t rho, uint16_t L) {
    uint32_t magnitude = static_cast<uint32_t>(v < 0 ? -int32_t(v) : v);
    int16_t scaled = static_cast<int16_t>((2 * magnitude * static_cast<uint16_t>(rho) / L + 1) >> 1);
    return v < 0 ? Neg16(scaled) : scaled;
}

// The side is taken from the exact vectors, before any halving. An outer
// radius past 32767 draws nothing, as a non-positive one does.
void DrawThickArc(int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r, int16_t width) {
    width = static_cast<int16_t>(width | 1);
    if (r <= 0) return;
    int32_t outer = int32_t(r) + width - 1;
    if (outer <= 0 || outer > 32767) return;
    int16_t R = static_cast<int16_t>(outer);
    if (cx - outer > state.clipRight || cx + outer < state.clipLeft || cy - outer > state.clipBottom ||
        cy + outer < state.clipTop)
        return;
    int32_t svx = int32_t(sx) - cx, svy = int32_t(sy) - cy, evx = int32_t(ex) - cx, evy = int32_t(ey) - cy;
    Arc arc = {cx, cy, false};
    if (svx > 0) {
        if (evx < 0) return;
    } else if (svx < 0) {
        if (evx > 0) return;
        arc.left = true;
    } else {
        arc.left = evx < 0 || (evx == 0 && svy > evy);
    }
    FixSpanRows();
    uint16_t L1 = VectorLength(svx, svy), L2 = VectorLength(evx, evy);
    Point is = Corner(arc, static_cast<int16_t>(svy), r, L1), ie = Corner(arc, static_cast<int16_t>(evy), r, L2);
    Point os = Corner(arc, static_cast<int16_t>(svy), R, L1), oe = Corner(arc, static_cast<int16_t>(evy), R, L2);
    InitSpanTable();
    TraceRadialEdge(arc, is, os);
    TraceRadialEdge(arc, ie, oe);
    TraceArcEdge(arc, is, ie, r);
    TraceArcEdge(arc, os, oe, R);
    // The empty span is skipped by name too: at the ends of the word range it
    // can touch the window's edges.
    SpanRange rows = TouchedSpanRows();
    for (uint16_t i = rows.first; i < rows.end; ++i) {
        SpanEntry s = ReadSpan(i);
        if (s.minimum > state.clipRight || s.maximum < state.clipLeft || s.minimum > s.maximum) continue;
        int16_t row = Add16(state.clipTop, static_cast<int16_t>(i));
        DrawLine(s.minimum, row, s.maximum, row);
    }
}

}  // namespace egadrv
