// Thick arcs: the corners, the circular edges' roots, the row fill, the sides
// and every case that draws nothing.
#include "driver/vector/arcs.h"

#include <cmath>
#include <map>
#include <random>

#include "tests/driver/shapes_fixture.h"

namespace testing_egadrv {
namespace {

using Entry = std::pair<int16_t, int16_t>;

// The square root rounded to the nearest integer, at least 1, found by its
// defining property r(r - 1) <= S < r(r + 1) rather than by iteration.
int64_t NearestRootOf(int64_t S) {
    int64_t r = std::max<int64_t>(1, std::llround(std::sqrt(double(S))));
    while (r * (r - 1) > S) --r;
    while (r * (r + 1) <= S) ++r;
    return r;
}

// The piece as its definition builds it, for one window, origin and scale:
// every point of the four edges recorded one by one (the roots found from
// their defining property), then the rows filled from the table.
class ArcModel {
  public:
    struct Window {
        int left, top, right, bottom, originY, scale;
    };
    ArcModel(Window w) : w_(w) {
        int rows = std::min(w.bottom - w.top + 1, std::min(200 - w.originY, 2048) * w.scale);
        tableRows_ = std::clamp(rows, 0, 2048);
    }
    // False when the call draws nothing and leaves the table alone.
    bool Draw(int cx, int cy, int sx, int sy, int ex, int ey, int r, int width) {
        width |= 1;
        const int R = r + width - 1;
        if (r <= 0 || R <= 0 || R > 32767) return false;
        if (cx - R > w_.right || cx + R < w_.left || cy - R > w_.bottom || cy + R < w_.top) return false;
        int svx = sx - cx, svy = sy - cy, evx = ex - cx, evy = ey - cy;
        if (svx > 0 && evx < 0) return false;
        if (svx < 0 && evx > 0) return false;
        left_ = svx < 0 || (svx == 0 && (evx < 0 || (evx == 0 && svy > evy)));
        cx_ = cx;
        cy_ = cy;
        const int L1 = Length(svx, svy), L2 = Length(evx, evy);
        const P is = Corner(svy, r, L1), ie = Corner(evy, r, L2), os = Corner(svy, R, L1), oe = Corner(evy, R, L2);
        Radial(is, os);
        Radial(ie, oe);
        Circular(is, ie, r);
        Circular(os, oe, R);
        return true;
    }
    int TableRows() const { return tableRows_; }
    Entry Empty() const { return {Clamp(w_.right + 2), Clamp(w_.left - 2)}; }
    Entry At(int i) const {
        auto it = points_.find(w_.top + i);
        if (it == points_.end()) return Empty();
        return {std::min(Empty().first, it->second.first), std::max(Empty().second, it->second.second)};
    }
    bool Filled(Entry e) const { return !(e.first > w_.right || e.second < w_.left || e.first > e.second); }

  private:
    struct P {
        int x, y;
    };
    static int16_t Clamp(int v) { return int16_t(std::clamp(v, -32768, 32767)); }
    static int Root(int64_t S) { return int(NearestRootOf(S)); }
    static int Length(int x, int y) {
        while (std::abs(x) > 32767 || std::abs(y) > 32767 || int64_t(x) * x + int64_t(y) * y >= 32767ll * 32768) {
            x /= 2;
            y /= 2;
        }
        return Root(int64_t(x) * x + int64_t(y) * y);
    }
    int Side(int x) const { return left_ ? -x : x; }
    P Corner(int v, int rho, int L) const {
        int y = int((2ll * std::abs(v) * rho / L + 1) >> 1) * (v < 0 ? -1 : 1);
        return {Side(Root(int64_t(rho) * rho - int64_t(y) * y)), y};
    }
    void Record(int x, int y) {
        int row = cy_ + y;
        if (row < w_.top || row > 32767 || row - w_.top >= tableRows_) return;
        int16_t at = Clamp(cx_ + x);
        auto [it, fresh] = points_.try_emplace(row, at, at);
        it->second = {std::min(it->second.first, at), std::max(it->second.second, at)};
    }
    void Radial(P p, P q) {
        const bool xMajor = std::abs(q.x - p.x) > std::abs(q.y - p.y);
        int pm = xMajor ? p.x : p.y, qm = xMajor ? q.x : q.y, pn = xMajor ? p.y : p.x, qn = xMajor ? q.y : q.x;
        if (qm < pm) std::swap(pm, qm), std::swap(pn, qn);
        int64_t a = qn - pn, b = std::max(qm - pm, 1);
        for (int m = pm; m <= qm; ++m) {
            int n = pn + int(((m - pm) * a + b / 2) / b);
            xMajor ? Record(m, n) : Record(n, m);
        }
    }
    void Circular(P p, P q, int rho) {
        for (int y = std::min(p.y, q.y); y <= std::max(p.y, q.y); ++y)
            Record(Side(Root(int64_t(rho) * rho - int64_t(y) * y)), y);
    }

    Window w_;
    int tableRows_;
    bool left_ = false;
    int cx_ = 0, cy_ = 0;
    std::map<int, Entry> points_;
};

class ArcsTest : public ShapesTest {
  protected:
    PixelSet Arc(int cx, int cy, int sx, int sy, int ex, int ey, int r, int width) {
        return Only("DrawThickArc", {cx, cy, sx, sy, ex, ey, r, width});
    }
    // With the whole screen as window, entry i is row i: the screen holds each
    // entry's run and nothing else.
    void ExpectRowsFilledFromTheTable() {
        PixelSet expected;
        for (int row = 0; row < 200; ++row) {
            auto [lo, hi] = Span(row);
            for (int x = std::max<int>(lo, 0); x <= std::min<int>(hi, 639); ++x) expected.insert({x, row});
        }
        EXPECT_EQ(Screen(), expected);
    }
};

TEST_P(ArcsTest, corners_and_edges_give_each_rows_span) {
    struct Case {
        const char* what;
        int cx, cy, sx, sy, ex, ey, r, width;
        int firstRow, lastRow;
        std::vector<std::pair<int, Entry>> rows;
    };
    const Case cases[] = {
        {"quarter, right",
         100,
         100,
         150,
         100,
         100,
         50,
         20,
         5,
         76,
         100,
         {{76, {101, 101}}, {80, {101, 113}}, {100, {120, 124}}}},
        {"half ring, right",
         100,
         100,
         100,
         50,
         100,
         150,
         20,
         5,
         76,
         124,
         {{76, {101, 101}}, {100, {120, 124}}, {124, {101, 101}}}},
        {"half ring, left",
         100,
         100,
         100,
         150,
         100,
         50,
         20,
         5,
         76,
         124,
         {{76, {99, 99}}, {100, {76, 80}}, {124, {99, 99}}}},
        {"width 3, truncated radial edge",
         100,
         100,
         130,
         60,
         130,
         140,
         10,
         3,
         90,
         110,
         {{90, {107, 107}}, {91, {107, 108}}, {92, {106, 109}}, {100, {110, 112}}, {110, {107, 107}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arc(c.cx, c.cy, c.sx, c.sy, c.ex, c.ey, c.r, c.width);
        Entry empty = {641, -2};
        EXPECT_EQ(Span(c.firstRow - 1), empty);
        EXPECT_NE(Span(c.firstRow), empty);
        EXPECT_NE(Span(c.lastRow), empty);
        EXPECT_EQ(Span(c.lastRow + 1), empty);
        for (auto [row, entry] : c.rows) EXPECT_EQ(Span(row), entry) << "row " << row;
        ExpectRowsFilledFromTheTable();
        // The pen is where the last row's DrawLine left it.
        auto last = Span(c.lastRow);
        EXPECT_EQ(Pen(), (PixelSet{{last.second, c.lastRow}}));
    }
}

// Width 1 makes both circles one: each row of a half ring holds one point,
// the nearest-integer root of r^2 - y^2.
TEST_P(ArcsTest, circular_edges_take_the_nearest_root_of_each_row) {
    for (int r : {4, 6, 7, 13, 50, 99}) {  // 7: 49 - 4 = 45 gives 7, where the wide line's root gives 6
        SCOPED_TRACE(r);
        Arc(300, 100, 300, 0, 300, 199, r, 1);
        for (int y = -r; y <= r; ++y) {
            int x = 300 + int(NearestRootOf(r * r - y * y));
            EXPECT_EQ(Span(100 + y), Entry(int16_t(x), int16_t(x))) << "y " << y;
        }
    }
}

// Every row of every circle up to radius 399, in one 800-row table at scale 4:
// with the centre r - 1 left of the window, the arc just reaches it, so each
// entry's minimum is the centre plus the row's root and only the middle row
// is filled.
TEST_P(ArcsTest, circular_edges_take_the_nearest_root_of_every_row_of_small_circles) {
    Call("SetScale", {4});
    Window(1, -400, 639, 399);
    const uint32_t table = pc::Linear(ScratchSegment(), 0);
    for (int r = 1; r < 400; ++r) {
        const int cx = 1 - r;
        Op("DrawThickArc", {cx, 0, cx, -1, cx, 1, r, 1});
        int wrong = 0;
        for (int y = -r; y <= r; ++y) {
            const int16_t minimum = int16_t(machine().ReadWord(table + 4 * uint32_t(y + 400)));
            if (minimum != cx + NearestRootOf(r * r - y * y) && ++wrong <= 3)
                ADD_FAILURE() << "r " << r << ", row " << y << ": " << minimum;
        }
    }
}

// Where a circle is steep the root leaps from row to row: a window spanning
// the word range keeps each row's x in its entry, for the table's 200 rows at
// the top of large circles, about their middle and at their foot.
TEST_P(ArcsTest, circular_edges_of_large_radii_keep_the_nearest_root_in_every_band) {
    for (int r : {200, 1000, 23170, 32767}) {
        for (int top : {-r, -r + 1, -100, r - 199}) {
            SCOPED_TRACE(::testing::Message() << "r " << r << ", rows from " << top);
            Window(-32768, int16_t(top), 32767, int16_t(top + 199));
            Op("DrawThickArc", {-32768, 0, -32768, -1, -32768, 1, r, 1});
            int wrong = 0;
            for (int y = top; y <= std::min(top + 199, r); ++y) {
                Entry expected(int16_t(-32768 + NearestRootOf(int64_t(r) * r - int64_t(y) * y)), 0);
                expected.second = expected.first;
                if (Span(y - top) != expected && ++wrong <= 3) ADD_FAILURE() << "row " << y;
            }
        }
    }
}

TEST_P(ArcsTest, nothing_is_drawn_across_the_vertical_or_for_bad_radii_or_outside) {
    struct Case {
        const char* what;
        int cx, cy, sx, sy, ex, ey, r, width;
    };
    const Case cases[] = {
        {"start right, end left", 100, 100, 150, 100, 50, 100, 20, 5},
        {"start left, end right", 100, 100, 50, 90, 150, 110, 20, 5},
        {"inner radius 0", 100, 100, 150, 100, 100, 50, 0, 5},
        {"negative inner radius", 100, 100, 150, 100, 100, 50, -3, 9},
        {"outer radius past 32767", 100, 100, 150, 100, 100, 50, 30000, 5001},
        {"right of the window", 700, 100, 750, 100, 700, 50, 20, 5},
        {"above the window", 100, -40, 150, -40, 100, -90, 20, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Op("MoveTo", {10, 10});
        EXPECT_EQ(Arc(c.cx, c.cy, c.sx, c.sy, c.ex, c.ey, c.r, c.width), PixelSet{});
        EXPECT_EQ(Pen(), (PixelSet{{10, 10}})) << "the pen is untouched";
    }
    // The two sides drawn as two calls make the whole arc.
    PixelSet right = Arc(300, 100, 300, 40, 300, 160, 40, 7);
    PixelSet left = Arc(300, 100, 300, 160, 300, 40, 40, 7);
    PixelSet ring = Union(right, left);
    EXPECT_TRUE(ring.count({260, 100}) && ring.count({340, 100}) && ring.count({301, 60}) && ring.count({299, 140}));
    EXPECT_FALSE(ring.count({300, 100}) || ring.count({300, 60})) << "the ends stop at x = 1 and x = -1";
}

TEST_P(ArcsTest, width_is_made_odd_and_rows_stop_at_the_windows_bottom) {
    EXPECT_EQ(Arc(200, 100, 260, 100, 200, 40, 30, 4), Arc(200, 100, 260, 100, 200, 40, 30, 5));
    Window(0, 0, 639, 90);
    PixelSet cut = Arc(200, 100, 200, 40, 200, 160, 30, 9);
    EXPECT_FALSE(cut.empty());
    for (auto p : cut) EXPECT_LE(p.second, 90);
    // At scale 2 the rows follow the device mapping, down to the window's foot.
    Window(0, 0, 639, 199);
    Call("SetScale", {2});
    Window(0, 0, 1279, 399);
    PixelSet scaled = Arc(600, 300, 600, 160, 600, 440, 60, 21);
    EXPECT_TRUE(scaled.count({335, 150})) << "a row below logical 199";
    EXPECT_TRUE(scaled.count({300, 190})) << "the last row, logical 380";
    EXPECT_EQ(RowHull(scaled), scaled);
    for (auto p : scaled) EXPECT_TRUE(p.first >= 300 && p.first <= 340 && p.second >= 110 && p.second <= 190);
}

// Only the vectors' directions count; vectors too long for the root are
// halved, and their sides are taken before that.
TEST_P(ArcsTest, long_vectors_point_the_same_way_as_short_ones) {
    EXPECT_EQ(Arc(1000, 100, -32000, 100, 1000, 32000, 40, 9), PixelSet{}) << "centre off screen";
    Window(700, 0, 1339, 199);
    PixelSet longer = Arc(1000, 100, -32000, 100, 1000, 32000, 40, 9);
    PixelSet shorter = Arc(1000, 100, 900, 100, 1000, 200, 40, 9);
    EXPECT_FALSE(shorter.empty());
    EXPECT_EQ(longer, shorter);
    EXPECT_EQ(Arc(1000, 100, 25000, -31900, 25000, 32100, 40, 9), Arc(1000, 100, 1030, 60, 1030, 140, 40, 9));
}

// The rows are swept once, each row's points of the four edges gathered and
// its circular roots carried from the row above; whatever the radii, widths,
// directions, window, origin and scale, the table, the bus traffic and the
// pen are those of the points recorded one by one and the rows filled by
// DrawLine afterwards.
TEST_P(ArcsTest, a_sweep_of_the_rows_leaves_what_the_points_one_by_one_leave) {
    std::mt19937 random(17);
    auto v = [&](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    const uint32_t table = pc::Linear(ScratchSegment(), 0);
    std::vector<pc::BusEvent> arcEvents, lineEvents;
    for (int n = 0; n < 400; ++n) {
        const int scale = n % 3 == 0 ? v(1, 4) : 1;
        Call("SetScale", {uint16_t(scale)});
        ArcModel::Window w = {v(-300, 400), v(-300, 150), 0, 0, n % 4 == 0 ? v(-40, 150) : 0, scale};
        w.right = w.left + v(0, 700 * scale);
        w.bottom = w.top + v(0, n % 5 == 0 ? 3000 : 250 * scale);
        Window(int16_t(w.left), int16_t(w.top), int16_t(w.right), int16_t(w.bottom));
        Call("SetOrigin", {uint16_t(v(0, 40)), uint16_t(w.originY)});
        // Radii from one row to past the table, widths from 1 to wider than the radius.
        const int r = n % 7 == 0 ? v(1, 4) : (n % 11 == 0 ? v(300, 30000) : v(1, 120));
        const int width = n % 13 == 0 ? v(0, std::min(32767 - r, 3000)) : v(0, 40);
        const int cx = v(w.left - 50, w.right + 50), cy = v(w.top - 50, w.top + 250 * scale);
        const int side = v(0, 4) == 0 ? 0 : (n % 2 ? 1 : -1);
        auto far = [&] { return n % 17 == 0 ? v(20000, 32000) : v(0, 300); };
        const int sx = cx + side * v(n % 6 == 0 ? 0 : 1, 300), sy = cy + (v(0, 1) ? far() : -far());
        const int ex = cx + side * v(n % 6 == 0 ? 0 : 1, 300), ey = cy + (v(0, 1) ? far() : -far());
        SCOPED_TRACE(::testing::Message()
                     << "case " << n << ": arc " << cx << "," << cy << " " << sx << "," << sy << " " << ex << "," << ey
                     << " r " << r << " width " << width << " window " << w.left << "," << w.top << " " << w.right
                     << "," << w.bottom << " origin y " << w.originY << " scale " << scale);
        ArcModel model(w);
        const bool draws = model.Draw(cx, cy, sx, sy, ex, ey, r, width);
        for (uint32_t i = 0; i < 2 * 2048; ++i) machine().memory.WriteWord(table + 2 * i, uint16_t(0x5A5A + i));

        ClearScreen();
        Op("MoveTo", {3, 4});
        arcEvents.clear();
        machine().trace = &arcEvents;
        Op("DrawThickArc", {cx, cy, sx, sy, ex, ey, r, width});
        machine().trace = nullptr;
        const auto arcPlanes = ega().planes;
        ClearScreen();
        Op("DrawLineRel", {0, 0});  // the pen, plotted alone
        const auto arcPen = ega().planes;

        int wrong = 0;
        std::vector<std::pair<int, Entry>> fills;
        for (int i = 0; i < 2048; ++i) {
            const Entry pattern = {int16_t(0x5A5A + 2 * i), int16_t(0x5A5B + 2 * i)};
            const Entry expected = draws && i < model.TableRows() ? model.At(i) : pattern;
            const Entry entry = {int16_t(machine().ReadWord(table + 4 * i)),
                                 int16_t(machine().ReadWord(table + 4 * i + 2))};
            if (entry != expected && ++wrong <= 3)
                ADD_FAILURE() << "entry " << i << ": " << entry.first << ".." << entry.second << ", expected "
                              << expected.first << ".." << expected.second;
            if (draws && i < model.TableRows() && model.Filled(expected)) fills.push_back({w.top + i, expected});
        }
        ClearScreen();
        Op("MoveTo", {3, 4});
        lineEvents.clear();
        machine().trace = &lineEvents;
        for (auto [row, e] : fills) Op("DrawLine", {e.first, row, e.second, row});
        machine().trace = nullptr;
        EXPECT_TRUE(arcEvents == lineEvents) << arcEvents.size() << " bus events, DrawLine's " << lineEvents.size();
        EXPECT_TRUE(arcPlanes == ega().planes);
        ClearScreen();
        Op("DrawLineRel", {0, 0});
        EXPECT_TRUE(arcPen == ega().planes) << "the pen";
        if (HasFailure()) break;
    }
}

// NearestRoot settles its value by products after two Newton steps: every
// root's interval r(r - 1) <= S < r(r + 1) at both ends, up to the last S the
// range holds, and a first guess at each power of four.
TEST(NearestRoot, gives_each_root_at_both_ends_of_its_interval) {
    int wrong = 0;
    auto expect = [&](uint32_t S, uint32_t r) {
        if (egadrv::NearestRoot(S) != r && ++wrong <= 3) ADD_FAILURE() << "S " << S << ": " << egadrv::NearestRoot(S);
    };
    for (uint32_t r = 1; r <= 32767; ++r) {
        const uint32_t low = r * (r - 1), high = r * (r + 1) - 1;
        for (uint32_t S : {low, low + 1, high - 1, high}) expect(S, r);
    }
    for (uint32_t S = 1; S < 32767u * 32768u; S <<= 2)
        for (uint32_t near : {S - 1, S, S + 1}) expect(near, uint32_t(NearestRootOf(near)));
}

EGADRV_TARGETS(ArcsTest);

}  // namespace
}  // namespace testing_egadrv
