// Thick arcs: the corners, the circular edges' roots, the row fill, the sides
// and every case that draws nothing.
#include "tests/driver/shapes_fixture.h"

namespace testing_egadrv {
namespace {

using Entry = std::pair<int16_t, int16_t>;

class ArcsTest : public ShapesTest {
  protected:
    PixelSet Arc(int cx, int cy, int sx, int sy, int ex, int ey, int r, int width) {
        return Only("DrawThickArc", {cx, cy, sx, sy, ex, ey, r, width});
    }
    // The square root rounded to the nearest integer, at least 1, found by
    // its defining property rather than by iteration.
    static int Nearest(int S) {
        int r = 1;
        while (!(r * (r - 1) <= S && S < r * (r + 1))) ++r;
        return r;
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
            int x = 300 + Nearest(r * r - y * y);
            EXPECT_EQ(Span(100 + y), Entry(int16_t(x), int16_t(x))) << "y " << y;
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

EGADRV_TARGETS(ArcsTest);

}  // namespace
}  // namespace testing_egadrv
