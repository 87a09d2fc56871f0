#include "driver/vector/arcs.h"

#include "driver/frame/driver_state.h"
#include "driver/vector/lines.h"
#include "driver/vector/span_table.h"

namespace egadrv {

namespace {

constexpr uint32_t rootLimit = 32767ul * 32768ul;  // NearestRoot's range

// One call's centre and side.
struct Arc {
    int16_t cx, cy;
    bool left;
};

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

// The rows are gathered a band at a time on the stack, each edge in a loop of
// its own: with no call inside, an edge's terms stay in registers. Sixteen
// rows keep the arc's real-mode stack below the oval chain's.
constexpr uint16_t bandRows = 16;

// Each row's least and greatest x relative to the centre (no point yet while
// the least is greater), then made its table entry in place. On the left side
// the x are taken negated, so that the circles' roots go in as they are.
struct Band {
    int16_t top, bottom;  // rows relative to the centre
    bool left;
    SpanEntry rows[bandRows];
    // Both bounds stored whatever they were: a compare and a move each, where
    // a branch would follow the edges' crossing and miss.
    static void Take(SpanEntry& run, int16_t x) {
        run.minimum = Least(run.minimum, x);
        run.maximum = Greatest(run.maximum, x);
    }
    void Take(int16_t y, int16_t x) { Take(rows[static_cast<uint16_t>(y - top)], x); }
};

// A circular edge, one point a row between its ends' rows: NearestRoot of
// S = rho^2 - y^2, kept from row to row. NearestRoot's value is the r >= 1
// with r(r - 1) <= S < r(r + 1), that is -r <= S - r^2 < r; those intervals
// cover every S, so moving r until d = S - r^2 lies in its interval again
// gives the same root without a division.
struct ArcEdgeRows {
    int32_t y;      // the next row, whose root this is
    uint16_t rows;  // rows not yet taken
    int32_t d = 0;  // S - root^2
    int32_t root = 0;

    // From the sweep's first row on, if the edge starts above it. At its upper
    // end the root is its corner's x, on the arc's side.
    ArcEdgeRows(Point p, Point q, int16_t from, int16_t rho, bool left) {
        const Point upper = p.y < q.y ? p : q;
        const int16_t last = p.y < q.y ? q.y : p.y;
        y = upper.y < from ? from : upper.y;
        rows = last < y ? 0 : static_cast<uint16_t>(last - y + 1);
        if (rows == 0) return;
        const uint32_t S = SquareSum(rho, 0) - SquareSum(y, 0);
        root = y != upper.y ? NearestRoot(S) : (left ? -int32_t(upper.x) : upper.x);
        d = static_cast<int32_t>(S - SquareSum(root, 0));
    }
    // Row y + 1, where S is less by 2y + 1: above the centre S grows and the
    // root can only rise, from the centre down it can only fall. Where the
    // circle is steeper than 45 degrees the root moves one at most, so that
    // step is taken without a branch, under a mask of all ones made from a
    // sign bit (the terms are far below 2^31); only the flat rows near the
    // top and the foot loop.
    void Step() {
        d -= 2 * y + 1;
        if (y < 0) {
            const int32_t rise = (root - d - 1) >> 31;  // d >= root
            d -= (2 * root + 1) & rise;
            root -= rise;
            while (d >= root) {
                d -= 2 * root + 1;
                ++root;
            }
        } else {
            const int32_t fall = (d + root) >> 31;  // d < -root
            d += (2 * root - 1) & fall;
            root += fall;
            while (d < -root) {
                --root;
                d += 2 * root + 1;
            }
        }
        ++y;
    }
    // The band's rows of the edge; the edge's last row takes no step. The
    // circles go first into a fresh band, inner then outer: the inner root
    // is a row's first point, and the outer root, of the greater S, is never
    // less than the inner one (NearestRoot rises with S), so it is the row's
    // greatest so far.
    template <bool outer>
    void WalkBandRows(Band& band) {
        if (rows == 0 || y > band.bottom) return;
        SpanEntry* run = band.rows + static_cast<uint16_t>(y - band.top);
        uint16_t n = static_cast<uint16_t>(band.bottom - y + 1);
        if (n > rows) n = rows;
        rows = static_cast<uint16_t>(rows - n);
        for (;; ++run) {
            const int16_t x = static_cast<int16_t>(root);
            if (outer)
                *run = {Least(run->minimum, x), x};
            else
                *run = {x, x};
            if (--n == 0) break;
            Step();
        }
        if (rows != 0) Step();
    }
};

// A straight edge between two points on one ray: one point per step of its
// longer axis, the other coordinate rounded half a step (exact only for
// non-negative products, since the division truncates toward zero). Its points
// are handed out in row order: along the longer axis the rows never fall in
// the direction the walk takes.
//
// The quotient is carried from point to point as a floor quotient and a
// remainder in [0, b): a step adds at most b to the numerator, so one
// correction keeps the remainder in range, where a division cost some
// twenty cycles a point.
struct RadialEdgeRows {
    bool xMajor;
    int16_t pn;       // the point at m is (m, n) or (n, m): n = pn + ((m - pm) a + b / 2) / b
    int32_t b, gain;  // what the numerator gains a step: a, or -a walking down
    int32_t q, rest;  // the numerator is q b + rest, 0 <= rest < b
    int16_t m, step;  // the next point's m and the walk's direction
    uint16_t count;   // the points not yet handed out
    int16_t x, y;     // the next point

    RadialEdgeRows(Point p, Point q) {
        xMajor = Abs16(Sub16(q.x, p.x)) > Abs16(Sub16(q.y, p.y));
        if (xMajor) {  // from here on y is the longer axis, m
            Swap(p.x, p.y);
            Swap(q.x, q.y);
        }
        if (q.y < p.y) Swap(p, q);
        pn = p.x;
        const int32_t slope = int32_t(q.x) - p.x;
        b = int32_t(q.y) - p.y;
        count = static_cast<uint16_t>(b + 1);
        if (b == 0) b = 1;
        // A y-major edge's rows are its m; an x-major one's rows rise with m
        // when a >= 0 and fall otherwise, and the walk then starts at the far
        // end, where the numerator is b a + b / 2.
        bool down = xMajor && slope < 0;
        m = down ? q.y : p.y;
        step = down ? -1 : 1;
        gain = down ? -slope : slope;
        this->q = down ? slope : 0;
        rest = b / 2;
        Locate();
    }
    // The quotient truncated toward zero, as a division gives it.
    void Locate() {
        int16_t n = static_cast<int16_t>(pn + q + (q < 0 && rest != 0));
        x = xMajor ? m : n;
        y = xMajor ? n : m;
    }
    // The correction under masks from sign bits (|a| <= b, so at most one
    // applies): on an x-major edge it comes every few points, too irregularly
    // for a branch.
    void Advance() {
        m = Add16(m, step);
        rest += gain;
        const int32_t over = (b - 1 - rest) >> 31, under = rest >> 31;  // rest >= b, rest < 0
        rest += (b & under) - (b & over);
        q += under - over;
        Locate();
    }
    // Points above the band's top lie above the sweep: they are passed over.
    void WalkBandRows(Band& band) {
        for (; count != 0 && y <= band.bottom;) {
            if (y >= band.top) band.Take(y, band.left ? Neg16(x) : x);
            if (--count == 0) break;
            Advance();
        }
    }
};

// A vector whose length NearestRoot cannot take is halved until it can: only
// its direction counts.
uint16_t VectorLength(int32_t& x, int32_t& y) {
    while (x > 32767 || x < -32767 || y > 32767 || y < -32767 || SquareSum(x, y) >= rootLimit) {
        x /= 2;
        y /= 2;
    }
    return NearestRoot(SquareSum(x, y));
}

// The rows of the table the piece reaches, top to bottom: each row's points of
// the four edges are gathered first, so its entry is written once (a band's
// entries in one block) and filled at once, with what recording the points one by one and filling the table
// afterwards would leave and draw. Rows the table does not hold are not
// walked at all.
void SweepRows(const Arc& arc, Point is, Point os, Point ie, Point oe, int16_t r, int16_t R) {
    // The table's rows relative to the centre, cut to the piece's.
    int32_t top = int32_t(state.view.clipTop) - arc.cy;
    int32_t bottom = int32_t(state.view.clipTop) + SpanRows() - 1;
    bottom = (bottom > 32767 ? 32767 : bottom) - arc.cy;
    const int16_t first = Least(Least(is.y, os.y), Least(ie.y, oe.y));
    const int16_t last = Greatest(Greatest(is.y, os.y), Greatest(ie.y, oe.y));
    if (top > last || bottom < first) return;
    const int16_t from = top > first ? static_cast<int16_t>(top) : first;
    const int16_t to = bottom < last ? static_cast<int16_t>(bottom) : last;
    RadialEdgeRows start(is, os), end(ie, oe);
    ArcEdgeRows inner(is, ie, from, r, arc.left), outer(os, oe, from, R, arc.left);
    const SpanEntry empty = ReadSpan(0);
    RowLoop rowPath;
    Band band;
    band.left = arc.left;
    for (band.top = from;; band.top = Add16(band.bottom, 1)) {
        band.bottom = to - band.top < int32_t(bandRows) ? to : static_cast<int16_t>(band.top + bandRows - 1);
        const uint16_t count = static_cast<uint16_t>(band.bottom - band.top + 1);
        for (SpanEntry& run : band.rows) run = {32767, -32768};
        inner.WalkBandRows<false>(band);
        outer.WalkBandRows<true>(band);
        start.WalkBandRows(band);
        end.WalkBandRows(band);
        // Each entry as recording its points would leave it. The empty span's
        // bounds lie in the word range, so each bound is clamped at one end
        // only: Least(Clamp16(v), e) is Clamp16 of Least(v, e), which cannot
        // pass 32767.
        for (uint16_t k = 0; k < count; ++k) {
            SpanEntry& run = band.rows[k];
            if (run.minimum > run.maximum) {
                run = empty;
                continue;
            }
            if (arc.left) run = {Neg16(run.maximum), Neg16(run.minimum)};
            const int32_t minimum = int32_t(arc.cx) + run.minimum, maximum = int32_t(arc.cx) + run.maximum;
            run = {static_cast<int16_t>(Max32(Min32(minimum, empty.minimum), -32768)),
                   static_cast<int16_t>(Min32(Max32(maximum, empty.maximum), 32767))};
        }
        // The band's entries in one write, then its rows filled: the empty
        // span is never filled, even where it lies in a window that reaches
        // the word range's ends.
        WriteSpans(static_cast<uint16_t>(band.top - top), band.rows, count);
        for (uint16_t k = 0; k < count; ++k)
            rowPath.Draw(band.rows[k], Add16(arc.cy, Add16(band.top, static_cast<int16_t>(k))));
        if (band.bottom == to) break;
    }
}

}  // namespace

// The root is the fixed point of Newton's step (S / g + g + 1) / 2, and the
// step from a first guess within 3.2 per cent (the chord 11 (t + 2) / 32 of
// the root of t = S / 4^k in [1, 4), k from the highest bit) twice lands
// within one of it; the products then settle it without a division. Checked
// once for every S below the limit, where the loop of steps it replaces gave
// the same value with some four divisions. A larger S is held to the limit.
uint16_t NearestRoot(uint32_t S) {
    if (S == 0) return 1;
    if (S >= rootLimit) S = rootLimit - 1;
    const uint16_t k = static_cast<uint16_t>((31 - __builtin_clz(S)) >> 1);
    uint32_t r = (11 * ((S >> k) + (uint32_t{2} << k))) >> 5;
    r = (S / r + r + 1) >> 1;
    r = (S / r + r + 1) >> 1;
    while (r * (r - 1) > S) --r;
    while (r * (r + 1) <= S) ++r;
    return static_cast<uint16_t>(r);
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
    if (cx - outer > state.view.clipRight || cx + outer < state.view.clipLeft || cy - outer > state.view.clipBottom ||
        cy + outer < state.view.clipTop)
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
    if (SpanRows() == 0) return;
    SweepRows(arc, is, os, ie, oe, r, R);
}

}  // namespace egadrv
