#include "driver/vector/wide_lines.h"

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/vector/lines.h"
#include "driver/vector/ovals.h"
#include "driver/vector/pipeline.h"
#include "driver/vector/row_clipper.h"
#include "driver/vector/span_table.h"

namespace egadrv {

namespace {

constexpr uint8_t styleOutline = 0;
constexpr uint8_t styleRoundCaps = 2;

// The band's corners C1..C4 as c[0]..c[3]: P1 + o, P1 - o, P2 + o, P2 - o.
struct Corners {
    Point c[4];
};

uint16_t Magnitude(int16_t v) { return static_cast<uint16_t>(v < 0 ? 0u - static_cast<uint16_t>(v) : v); }

int16_t Signed(uint16_t magnitude, bool negative) {
    return negative ? Neg16(static_cast<int16_t>(magnitude)) : static_cast<int16_t>(magnitude);
}

// p / L rounded half up.
uint32_t RoundedQuotient(uint32_t p, uint32_t L) {
    uint32_t q = p / L;
    return 2 * (p % L) >= L ? q + 1 : q;
}

// width x 0.7071, rounded half up, halved downwards.
int16_t DiagonalOffset(int16_t width) {
    return static_cast<int16_t>(((static_cast<uint32_t>(width) * 7071 + 5000) / 10000) >> 1);
}

struct Box {
    int16_t left, right, top, bottom;
};

Box Bounds(const Corners& c) {
    const Point* p = c.c;
    Box b = {p[0].x, p[0].x, p[0].y, p[0].y};
    for (int i = 1; i < 4; ++i) {
        if (p[i].x < b.left) b.left = p[i].x;
        if (p[i].x > b.right) b.right = p[i].x;
        if (p[i].y < b.top) b.top = p[i].y;
        if (p[i].y > b.bottom) b.bottom = p[i].y;
    }
    return b;
}

bool Rejected(const Corners& c) {
    const Box b = Bounds(c);
    return b.left > state.view.clipRight || b.right < state.view.clipLeft || BelowSpanRows(b.top) ||
           b.bottom < state.view.clipTop;
}

void Line(Point a, Point b) { DrawLine(a.x, a.y, b.x, b.y); }

// For each k from a down to 1: the parallels at -k*u and +k*u, each after a
// 45-degree line one step longer that closes the gap between it and the next
// parallel in; then the centre line. Each row: the side of k*u, and the extra
// steps of u at the start and at the end.
struct DiagonalStroke {
    int8_t side, startX, startY, endX, endY;
};
// clang-format off
constexpr DiagonalStroke diagonalStrokes[4] = {
    // side  start   end
    {-1,   0,  1,   1,  0},
    {-1,   0,  0,   0,  0},
    { 1,  -1,  0,   0, -1},
    { 1,   0,  0,   0,  0},
};
// clang-format on

void DiagonalFill(Point p1, Point p2, int16_t ox, int16_t oy, int16_t a) {
    int16_t ux = ox > 0 ? 1 : (ox < 0 ? -1 : 0);
    int16_t uy = oy > 0 ? 1 : (oy < 0 ? -1 : 0);
    for (int16_t k = a;; --k) {
        for (const DiagonalStroke& d : diagonalStrokes) {
            int16_t kx = static_cast<int16_t>(d.side * k * ux), ky = static_cast<int16_t>(d.side * k * uy);
            DrawLine(Add16(p1.x, static_cast<int16_t>(kx + d.startX * ux)),
                     Add16(p1.y, static_cast<int16_t>(ky + d.startY * uy)),
                     Add16(p2.x, static_cast<int16_t>(kx + d.endX * ux)),
                     Add16(p2.y, static_cast<int16_t>(ky + d.endY * uy)));
        }
        if (k <= 1) break;
    }
    Line(p1, p2);
}

// One device run per row, through the row clipper. At scale 1 each logical
// row is one device row; where the window's columns and the rows filled all
// lie on the screen, no run needs cutting, and where the band's columns lie
// inside the window's, no entry either. The clipper is taken by value, so
// that its window and mapping stay in registers across the rows.
template <bool cut, bool inside = false>
void FillRowsOneToOne(const RowClipper clip, SpanRange rows) {
    const SpanReader table(rows);
    for (uint16_t i = rows.first; i < rows.end; ++i) {
        SpanEntry s = table.Read(i);
        if (inside ? s.minimum > s.maximum : !clip.ClipColumns(s.minimum, s.maximum)) continue;
        const int16_t from = clip.DeviceX<true>(s.minimum), to = clip.DeviceX<true>(s.maximum);
        const int16_t y = clip.DeviceRow<true>(static_cast<int16_t>(i));
        if constexpr (cut)
            RasterRowCut(from, to, y);
        else
            RasterRow(from, to, y);
    }
}

// At scales above 1 the logical rows that land on one device row are joined
// into one run, so that each device row is written once. Row -1 stands for no
// run (a run there would not be drawn anyway).
void FillRowsMapped(const RowClipper clip, SpanRange rows) {
    const SpanReader table(rows);
    int16_t a = 0, b = 0, y = -1;
    for (uint16_t i = rows.first;; ++i) {
        int16_t from = 0, to = 0, row = -1;
        if (i < rows.end) {
            SpanEntry s = table.Read(i);
            if (!clip.ClipColumns(s.minimum, s.maximum)) continue;
            from = clip.DeviceX(s.minimum);
            to = clip.DeviceX(s.maximum);
            row = clip.DeviceRow(static_cast<int16_t>(i));
            if (row == y) {
                a = Least(a, from);
                b = Greatest(b, to);
                continue;
            }
        }
        RasterRowCut(a, b, y);
        if (i >= rows.end) break;
        a = from;
        b = to;
        y = row;
    }
}

void FillSpanRows(const Box& band) {
    const SpanRange rows = TouchedSpanRows();
    const RowClipper clip;
    if (!clip.OneToOne()) return FillRowsMapped(clip, rows);
    if (!clip.RowsOnScreen(rows.first, rows.end)) return FillRowsOneToOne<true>(clip, rows);
    if (band.left >= state.view.clipLeft && band.right <= state.view.clipRight)
        return FillRowsOneToOne<false, true>(clip, rows);
    FillRowsOneToOne<false>(clip, rows);
}

void SpanFill(const Corners& c) {
    InitSpanTable();
    WalkSpanEdge(c.c[0].x, c.c[0].y, c.c[2].x, c.c[2].y);
    WalkSpanEdge(c.c[1].x, c.c[1].y, c.c[3].x, c.c[3].y);
    WalkSpanEdge(c.c[0].x, c.c[0].y, c.c[1].x, c.c[1].y);
    WalkSpanEdge(c.c[2].x, c.c[2].y, c.c[3].x, c.c[3].y);
    FillSpanRows(Bounds(c));
}

}  // namespace

uint16_t WideLineLength(uint16_t m, uint16_t M) {
    uint32_t S = static_cast<uint32_t>(m) * m + static_cast<uint32_t>(M) * M;
    uint32_t g = M;
    for (int pass = 0; pass < 8; ++pass) {
        uint32_t q = S / g;
        if (2 * (S % g) >= g) ++q;
        uint32_t next = (g + q) >> 1;
        if (next == g) break;
        g = next;
    }
    return g == 0 ? 1 : static_cast<uint16_t>(g);
}

// A negative width is taken as 0 (a band one unit wide); widths and deltas are
// otherwise as given, the length and offsets exact in 32 bits.
void DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t width, uint16_t style) {
    FixSpanRows();
    if (width < 0) width = 0;
    width = static_cast<int16_t>(width | 1);
    int16_t h = static_cast<int16_t>(width >> 1);
    int16_t dx = Sub16(x2, x1), dy = Sub16(y2, y1);
    int16_t ox, oy;
    bool axis = dx == 0 || dy == 0, diagonal = false;
    if (dy == 0) {
        ox = 0;
        oy = h;
    } else if (dx == 0) {
        ox = Neg16(h);
        oy = 0;
    } else if (Magnitude(dx) == Magnitude(dy)) {
        int16_t a = DiagonalOffset(width);
        ox = dy > 0 ? a : Neg16(a);
        oy = dx < 0 ? a : Neg16(a);
        diagonal = true;
    } else {
        uint16_t adx = Magnitude(dx), ady = Magnitude(dy);
        uint16_t L = WideLineLength(adx < ady ? adx : ady, adx < ady ? ady : adx);
        uint32_t w = static_cast<uint16_t>(width);
        ox = Signed(static_cast<uint16_t>(RoundedQuotient(w * ady, L) >> 1), dy < 0);
        oy = Signed(static_cast<uint16_t>(RoundedQuotient(w * adx, L) >> 1), dx > 0);
    }
    Point p1 = {x1, y1}, p2 = {x2, y2};
    Corners c = {{{Add16(x1, ox), Add16(y1, oy)},
                  {Sub16(x1, ox), Sub16(y1, oy)},
                  {Add16(x2, ox), Add16(y2, oy)},
                  {Sub16(x2, ox), Sub16(y2, oy)}}};
    uint8_t kind = Low8(style);
    if (axis || !Rejected(c)) {
        if (kind == styleOutline) {
            Line(c.c[0], c.c[1]);
            Line(c.c[0], c.c[2]);
            Line(c.c[3], c.c[1]);
            Line(c.c[3], c.c[2]);
        } else {
            if (axis) {
                FillRect(Least(c.c[0].x, c.c[3].x), Least(c.c[0].y, c.c[3].y), Greatest(c.c[0].x, c.c[3].x),
                         Greatest(c.c[0].y, c.c[3].y));
            } else if (diagonal) {
                DiagonalFill(p1, p2, ox, oy, ox < 0 ? Neg16(ox) : ox);
            } else {
                SpanFill(c);
            }
            if (kind == styleRoundCaps && h >= 2) {
                DrawOval(x2, y2, h, h, 1);
                DrawOval(x1, y1, h, h, 1);
            }
        }
    }
    MoveTo(x2, y2);
}

void DrawWideLineRel(int16_t dx, int16_t dy, int16_t width, uint16_t style) {
    DrawWideLine(state.view.penX, state.view.penY, Add16(state.view.penX, dx), Add16(state.view.penY, dy), width, style);
}

}  // namespace egadrv
