// Circles, ovals and discs: the midpoint outline, disc rows, the stadium
// shapes, rejection, the pen and the scale.
#include "tests/driver/shapes_fixture.h"

#include <vector>

#include "tests/driver/bus_text.h"

namespace testing_egadrv {
namespace {

class OvalsTest : public ShapesTest {
  protected:
    PixelSet Oval(int cx, int cy, int rx, int ry, int fill) { return Only("DrawOval", {cx, cy, rx, ry, fill}); }
    // The (half width, row) pairs of a disc of radius r, in the midpoint walk's order.
    static std::vector<std::pair<int, int>> DiscPairs(int r) {
        std::vector<std::pair<int, int>> pairs;
        int x = 0, y = r, d = 1 - r, A = 1, B = 1 - 2 * r;
        for (; x < y; ++x) {
            pairs.push_back({y, x});
            A += 2;
            if (d < 0) {
                B += 2;
                d += A;
            } else {
                pairs.push_back({x, y});
                B += 4;
                d += B;
                --y;
            }
        }
        if (x == y) pairs.push_back({y, x});
        return pairs;
    }
    static PixelSet Around(int cx, int cy, std::initializer_list<std::pair<int, int>> offsets) {
        PixelSet p;
        for (auto [dx, dy] : offsets) p.insert({cx + dx, cy + dy});
        return p;
    }
};

TEST_P(OvalsTest, small_circles_plot_their_octant_reflections) {
    EXPECT_EQ(Oval(100, 100, 1, 1, 0), Around(100, 100, {{0, 1}, {0, -1}, {1, 0}, {-1, 0}}));
    EXPECT_EQ(Oval(100, 100, 2, 2, 0), Around(100, 100,
                                              {{0, 2},
                                               {0, -2},
                                               {2, 0},
                                               {-2, 0},
                                               {1, 2},
                                               {-1, 2},
                                               {1, -2},
                                               {-1, -2},
                                               {2, 1},
                                               {-2, 1},
                                               {2, -1},
                                               {-2, -1}}));
    PixelSet r3 = Oval(100, 100, 3, 3, 0);
    EXPECT_EQ(r3.size(), 16u);
    EXPECT_TRUE(r3.count({102, 102}) && r3.count({98, 98})) << "the octant's last point, x = y";
    // In XOR mode a pixel plotted twice keeps its state: the four axis pixels
    // of every outline and the diagonal pixels when the octant ends on x = y.
    Call("SetXorMode");
    EXPECT_EQ(Oval(100, 100, 1, 1, 0), PixelSet{});
    PixelSet x3 = Oval(100, 100, 3, 3, 0);
    EXPECT_EQ(x3.size(), 8u);
    EXPECT_FALSE(x3.count({103, 100}) || x3.count({102, 102}));
}

// A disc's row spans from the leftmost to the rightmost pixel the outline of
// the same radius has in that row.
TEST_P(OvalsTest, disc_rows_span_the_outline_of_the_same_radius) {
    for (int r = 1; r <= 20; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Oval(300, 100, r, r, 1), RowHull(Oval(300, 100, r, r, 0)));
    }
}

TEST_P(OvalsTest, disc_rows_come_in_the_walks_order_and_leave_the_pen_on_the_last) {
    // Radius 5: rows 0, 0, +1, -1, +2, -2, +5, -5, +3, -3, +4, -4; the pen ends
    // at the right end of row -4.
    Oval(100, 100, 5, 5, 1);
    EXPECT_EQ(Pen(), (PixelSet{{103, 96}}));
    Oval(100, 100, 1, 1, 1);
    EXPECT_EQ(Pen(), (PixelSet{{100, 99}}));
    // The centre row is drawn twice, every other row once.
    Call("SetXorMode");
    PixelSet disc = Oval(100, 100, 5, 5, 1);
    Call("SetOrMode");
    PixelSet expected = Oval(100, 100, 5, 5, 1);
    for (int x = 95; x <= 105; ++x) expected.erase({x, 100});
    EXPECT_EQ(disc, expected);
}

TEST_P(OvalsTest, ovals_are_stadiums_of_the_smaller_radius) {
    PixelSet circle = Oval(200, 100, 3, 3, 0);
    auto half = [&](bool keep(int, int), int dx, int dy) {
        PixelSet p;
        for (auto [x, y] : circle)
            if (keep(x - 200, y - 100)) p.insert({x + dx, y + dy});
        return p;
    };
    PixelSet wide =
        Union(half([](int x, int) { return x >= 0; }, 2, 0), half([](int x, int) { return x <= 0; }, -2, 0));
    wide = Union(wide, Union(Only("DrawLine", {198, 103, 202, 103}), Only("DrawLine", {198, 97, 202, 97})));
    EXPECT_EQ(Oval(200, 100, 5, 3, 0), wide);
    PixelSet tall =
        Union(half([](int, int y) { return y >= 0; }, 0, 2), half([](int, int y) { return y <= 0; }, 0, -2));
    tall = Union(tall, Union(Only("DrawLine", {203, 98, 203, 102}), Only("DrawLine", {197, 98, 197, 102})));
    EXPECT_EQ(Oval(200, 100, 3, 5, 0), tall);
    EXPECT_EQ(Pen(), (PixelSet{{200, 100}})) << "the pen goes back to the centre";
}

TEST_P(OvalsTest, filled_ovals_are_a_band_with_round_caps) {
    // Each expected picture is drawn first: the pen is read after the oval under test.
    PixelSet wide =
        Union(Only("FillRect", {190, 94, 210, 106}), Union(Oval(210, 100, 6, 6, 1), Oval(190, 100, 6, 6, 1)));
    EXPECT_EQ(Oval(200, 100, 16, 6, 1), wide);
    EXPECT_EQ(Pen(), (PixelSet{{210, 100}})) << "the band's second end point";
    PixelSet tall =
        Union(Only("FillRect", {196, 95, 204, 105}), Union(Oval(200, 105, 4, 4, 1), Oval(200, 95, 4, 4, 1)));
    EXPECT_EQ(Oval(200, 100, 4, 9, 1), tall);
    EXPECT_EQ(Pen(), (PixelSet{{200, 105}}));
    EXPECT_EQ(Oval(200, 100, 6, 1, 1), Only("FillRect", {195, 99, 205, 101})) << "smaller radius 1: no caps";
}

TEST_P(OvalsTest, nothing_is_drawn_for_a_zero_or_negative_radius_or_a_shape_outside) {
    struct Case {
        const char* what;
        int cx, cy, rx, ry;
    };
    const Case cases[] = {
        {"zero radius", 100, 100, 5, 0},     {"both zero", 100, 100, 0, 0}, {"negative", 100, 100, -5, 5},
        {"negative both", 100, 100, -4, -4}, {"right", 650, 100, 10, 10},   {"below", 100, 211, 10, 10},
        {"left", -11, 100, 10, 10},          {"above", 100, -11, 10, 10},
    };
    for (const Case& c : cases)
        for (int fill : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << c.what << " fill " << fill);
            EXPECT_EQ(Oval(c.cx, c.cy, c.rx, c.ry, fill), PixelSet{});
            Window(int16_t(c.cx - 10), int16_t(c.cy - 10), int16_t(c.cx + 629), int16_t(c.cy + 189));
            EXPECT_EQ(Pen(), (PixelSet{{10, 10}})) << "the pen stays on the centre";
            Window(0, 0, 639, 199);
        }
    EXPECT_EQ(Oval(100, 100, 5, 5, 256), Oval(100, 100, 5, 5, 0)) << "only the low byte of fill counts";
}

// A disc multiplies its offsets by the scale, so it keeps its radius in device
// pixels; an outline's points are mapped one by one.
TEST_P(OvalsTest, discs_keep_their_device_radius_at_every_scale) {
    PixelSet device = Oval(100, 50, 10, 10, 1);
    for (int s : {2, 4}) {
        SCOPED_TRACE(s);
        Call("SetScale", {uint16_t(s)});
        Window(0, 0, int16_t(640 * s - 1), int16_t(200 * s - 1));
        EXPECT_EQ(Oval(100 * s, 50 * s, 10, 10, 1), device);
        // Rejected by the logical radius, though its device radius reaches in.
        EXPECT_EQ(Oval(-11, 50 * s, 10, 10, 1), PixelSet{});
        PixelSet outline = Oval(100 * s, 50 * s, 10 * s, 10 * s, 0);
        EXPECT_TRUE(outline.count({110, 50}) && outline.count({90, 50}) && outline.count({100, 40}));
    }
    // Radius times scale past 32767: the disc still covers what it should.
    Call("SetScale", {4});
    Window(0, 0, 2559, 799);
    EXPECT_EQ(Oval(1280, 400, 9000, 9000, 1).size(), 640u * 200);
}

// A disc is its rows drawn one by one: the rows of the midpoint walk, each pair
// the lower row first, with offsets times the scale (rows past the word range
// dropped, ends cut at it), each drawn as the row's one-row rectangle. Against
// that: pixels, register writes and video accesses in every mode, at every
// window edge and scale, and the pen on the last row drawn.
TEST_P(OvalsTest, discs_are_their_rows_clipped_in_every_mode) {
    struct Case {
        const char* what;
        View view;
        int cx, cy, r;
    };
    const Case cases[] = {
        {"inside", {0, 0, 639, 199, 0, 0, 1}, 300, 100, 20},
        {"cut at the left", {100, 20, 400, 150, 30, 10, 1}, 105, 80, 30},
        {"cut at the right", {100, 20, 400, 150, 30, 10, 1}, 390, 80, 30},
        {"cut at the top", {100, 20, 400, 150, 30, 10, 1}, 250, 25, 30},
        {"cut at the bottom", {100, 20, 400, 150, 30, 10, 1}, 250, 145, 30},
        {"in a corner", {100, 20, 400, 150, 30, 10, 1}, 102, 148, 40},
        {"over the window", {100, 20, 400, 150, 30, 10, 1}, 250, 85, 300},
        {"radius 1 on the edge", {100, 20, 400, 150, 30, 10, 1}, 100, 20, 1},
        {"scale 2", {0, 0, 1279, 399, 0, 0, 2}, 600, 200, 30},
        {"scale 4 cut", {400, 200, 2000, 799, 100, 50, 4}, 420, 780, 25},
        {"lower rows past the word range", {0, 29800, 2559, 30599, 0, 0, 4}, 1280, 30000, 1000},
        {"upper rows past the word range", {0, -30599, 2559, -29800, 0, 0, 4}, 1280, -30000, 1000},
    };
    for (const char* mode : {"SetOrMode", "SetXorMode", "SetHighlightMode"})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << mode);
            Call(mode);
            Call("SetColour", {9});
            SetView(c.view);
            const int k = c.view.scale;
            OnPattern disc = DrawOnPattern(machine(), [&] { Op("DrawOval", {c.cx, c.cy, c.r, c.r, 1}); });
            int penX = 0, penY = 0;
            OnPattern rows = DrawOnPattern(machine(), [&] {
                for (auto [half, row] : DiscPairs(c.r))
                    for (int y : {c.cy + row * k, c.cy - row * k}) {
                        if (y < -32768 || y > 32767) continue;
                        penX = std::clamp(c.cx + half * k, -32768, 32767);
                        penY = y;
                        // Rows outside the window draw nothing; skipped, they keep the test short.
                        if (y < c.view.top || y > c.view.bottom) continue;
                        Op("FillRect", {std::clamp(c.cx - half * k, -32768, 32767), y, penX, y});
                    }
            });
            EXPECT_FALSE(disc.bus.empty());
            EXPECT_EQ(disc.bus, rows.bus);
            EXPECT_TRUE(disc.planes == rows.planes && disc.tracedPlanes == rows.tracedPlanes);
            EXPECT_TRUE(PenAt(penX, penY));
        }
}

// Outline points skip DrawLine: one BeginPixelRun sets the adapter up for the
// whole shape, and each point is one mask write.
TEST_P(OvalsTest, an_outline_sets_the_adapter_up_once_and_writes_each_point) {
    uint64_t before = RegisterWrites();
    Op("DrawLine", {10, 10, 10, 10});
    uint64_t onePreset = RegisterWrites() - before;
    before = RegisterWrites();
    uint64_t writes = ega().counters.videoWrites;
    Op("DrawOval", {300, 100, 10, 10, 0});
    EXPECT_EQ(RegisterWrites() - before, onePreset);
    EXPECT_EQ(ega().counters.videoWrites - writes, 8u * 8) << "eight octant points, eight reflections each";
}

TEST_P(OvalsTest, relative_ovals_start_from_the_pen) {
    Op("MoveTo", {300, 100});
    ClearScreen();
    Op("DrawOvalRel", {0, 0, 10, 10, 0});
    Op("DrawOvalRel", {0, 0, 20, 20, 0});
    Op("DrawOvalRel", {5, -5, 30, 20, 0});
    PixelSet concentric = Screen();
    PixelSet expected = Union(Oval(300, 100, 10, 10, 0), Union(Oval(300, 100, 20, 20, 0), Oval(305, 95, 30, 20, 0)));
    EXPECT_EQ(concentric, expected);
}

EGADRV_TARGETS(OvalsTest);

}  // namespace
}  // namespace testing_egadrv
