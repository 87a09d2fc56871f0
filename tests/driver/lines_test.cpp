// The pen, the line clipper and solid and dashed lines.
#include "tests/fixture.h"

#include <algorithm>
#include <random>

#include "tests/driver/bus_text.h"

namespace testing_egadrv {
namespace {

using Pixels = std::vector<std::string>;

// Draws lines through the driver and compares the lit pixels, listed as "x,y" strings row by row,
// with a known list or with an equivalent drawing: an unclipped line, a solid line, or a filled
// row. The pen has no query call in these tests, so it is found by drawing a zero-length line at
// it. SetUp opens with a table for scale 2 and a full-screen window; tests narrow the window to
// clip and widen it again to see where the pen went.
class LinesTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        if (IsSkipped()) return;
        Open(2);
        Window(0, 0, 639, 199);
    }
    // Where the pen is: a zero-length line there draws one pixel when it is on screen.
    Pixels PenPixel() {
        // This wipes the screen, so earlier lines must be read before the pen is probed. The probe
        // moves the pen by (0, 0) and can be repeated, but it shows nothing when the pen is
        // outside the current window.
        ClearScreen();
        Call("DrawLineRel", {0, 0});
        return Lit(0, 0, 639, 199);
    }
    // Pixels of the line from a to b, drawn alone on a clear screen.
    Pixels Only(std::initializer_list<int> line, const char* op = "DrawLine") {
        // Drawing also leaves the pen at the line's second end, which callers may probe
        // afterwards.
        ClearScreen();
        Op(op, line);
        return Lit(0, 0, 639, 199);
    }
    static Pixels Row(int y, int x1, int x2) {
        Pixels p;
        for (int x = x1; x <= x2; ++x) p.push_back(std::to_string(x) + "," + std::to_string(y));
        return p;
    }
};

TEST_P(LinesTest, pen_moves_before_drawing) {
    Op("MoveTo", {20, 30});
    EXPECT_EQ(PenPixel(), Pixels{"20,30"});
    Op("MoveRel", {-5, 2});
    EXPECT_EQ(PenPixel(), Pixels{"15,32"});
    Op("MoveTo", {700, 30});
    EXPECT_EQ(PenPixel(), Pixels{});
    Op("MoveTo", {10, 10});
    Op("DrawLineRel", {5, 0});
    Op("DrawLineRel", {0, 5});
    Pixels expected = Row(10, 10, 15);
    // Starts at 11 because (15, 10), shared by both lines, is already the last pixel of the row.
    for (int y = 11; y <= 15; ++y) expected.push_back("15," + std::to_string(y));
    EXPECT_EQ(Lit(0, 0, 639, 199), expected);
    EXPECT_EQ(PenPixel(), Pixels{"15,15"});
}

TEST_P(LinesTest, invisible_lines_still_move_the_pen) {
    Window(0, 0, 100, 100);
    EXPECT_EQ(Only({-50, 50, 150, 50}), Row(50, 0, 100));
    // The pen must be at the requested end (150, 50), not at the clipped one (100, 50); only a
    // wider window can show it.
    Window(0, 0, 639, 199);
    EXPECT_EQ(PenPixel(), Pixels{"150,50"});
    Window(0, 0, 100, 100);
    EXPECT_EQ(Only({200, 200, 300, 300}), Pixels{});
    Op("DrawDashedLine", {400, 10, 500, 10});
    Window(0, 0, 639, 199);
    EXPECT_EQ(PenPixel(), Pixels{"500,10"});
}

TEST_P(LinesTest, clipper_truncates_toward_zero) {
    struct Case {
        std::vector<int> window;
        std::initializer_list<int> line;
        std::initializer_list<int> clipped;  // the same pixels drawn unclipped
    };
    // The crossing is worked out from the end that lies outside. In the second case the line from
    // (-10, 7) to (20, 0) meets column 0 at 7 + (10 * -7) / 30 = 7 - 2 = 5; rounding down would
    // give 4. In the last, starting from (150, 60) gives 60 - 5 = 55, where starting from (50, 50)
    // would give 50 + 490 / 100 = 54.
    const Case cases[] = {
        {{0, 0, 100, 100}, {5, 5, 5, -20}, {5, 0, 5, 5}},
        {{0, 0, 99, 99}, {-10, 7, 20, 0}, {0, 5, 20, 0}},     // -70 / 30 is -2, not -3
        {{0, 0, 99, 99}, {110, 0, 80, 7}, {99, 2, 80, 7}},    // -77 / -30 is 2
        {{0, 0, 99, 99}, {50, 50, 150, 60}, {99, 55, 50, 50}},  // 510 / -100 is -5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.line)));
        Window(int16_t(c.window[0]), int16_t(c.window[1]), int16_t(c.window[2]), int16_t(c.window[3]));
        Pixels clipped = Only(c.line);
        Window(0, 0, 639, 199);
        EXPECT_EQ(clipped, Only(c.clipped));
    }
}

TEST_P(LinesTest, clipped_lines_stay_inside_the_window) {
    std::mt19937 random(5);
    Window(100, 50, 300, 150);
    for (int i = 0; i < 200; ++i) {
        // Returns a value from lo to hi inclusive, with negatives passed as their 16-bit two's
        // complement words.
        auto v = [&](int lo, int hi) { return static_cast<uint16_t>(lo + int(random() % uint32_t(hi - lo + 1))); };
        Call(i % 2 ? "DrawLine" : "DrawDashedLine", {v(-400, 900), v(-300, 500), v(-400, 900), v(-300, 500)});
    }
    // The window's corner (100, 50) falls on device (0, 0), so its 201 by 101 points occupy
    // columns 0 to 200 and rows 0 to 100.
    int outside = 0, inside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            if (Pixel(x, y) != 0) ++(x <= 200 && y <= 100 ? inside : outside);  // at origin (0, 0)
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0);
}

TEST_P(LinesTest, a_line_on_one_device_point_plots_it) {
    Op("SetScale", {2});
    Window(0, 0, 1279, 399);
    uint64_t writes = ega().counters.videoWrites;
    EXPECT_EQ(Only({0, 0, 1, 1}), Pixels{"0,0"});
    // Both ends map to device (0, 0), which must be written once: a second write would undo the
    // pixel in XOR mode.
    EXPECT_EQ(ega().counters.videoWrites - writes, 1u);
    // The line runs from device (0, 0) to (639, 199) and is wider than tall, so it lights one
    // pixel in each column.
    EXPECT_EQ(Only({0, 0, 1279, 399}).size(), 640u);
}

TEST_P(LinesTest, dash_pattern_starts_at_the_window_edge_and_on_each_segment) {
    // Dashes are two pixels on and two off, counted from the clipped start at column 0. Counted
    // from -2, columns 0 and 1 would fall in a gap.
    EXPECT_EQ(Only({-2, 0, 9, 0}, "DrawDashedLine"), (Pixels{"0,0", "1,0", "4,0", "5,0", "8,0", "9,0"}));
    Call("EraseRect", {0, 0, 639, 199});
    Call("SetXorMode");
    Op("MoveTo", {0, 0});
    Op("DrawDashedLineRel", {5, 0});
    Op("DrawDashedLineRel", {5, 0});
    // The first segment lights 0, 1, 4 and 5, and the second starts its pattern again with 5, 6, 9
    // and 10. Column 5 is inverted twice and so goes dark, which proves that the shared end is
    // drawn by both.
    EXPECT_EQ(Lit(0, 0, 20, 0), (Pixels{"0,0", "1,0", "4,0", "6,0", "9,0", "10,0"}));
}

TEST_P(LinesTest, solid_and_dashed_axis_lines_cover_the_same_span) {
    Window(10, 10, 100, 100);
    for (std::initializer_list<int> line : {std::initializer_list<int>{0, 50, 300, 50}, {50, 300, 50, 0}, {40, 5, 40, 60}}) {
        Pixels solid = Only(line);
        Pixels dashed = Only(line, "DrawDashedLine");
        ASSERT_FALSE(solid.empty());
        // The dashes lie on the solid line, and both start at the window's edge.
        for (const std::string& p : dashed) EXPECT_NE(std::find(solid.begin(), solid.end(), p), solid.end()) << p;
        // Lit lists the top row first, so the line from (50, 300) up to (50, 0) needs a dash at
        // the top too. Its clipped span has 91 rows; a pattern counted from the bottom would reach
        // the top at step 90, and 90 % 4 = 2 is in a gap.
        EXPECT_EQ(solid.front(), dashed.front());
    }
}

// A horizontal line is clipped to the window's columns and drawn as the
// one-row rectangle of its clipped ends: the same pixels, register writes and
// video accesses as FillRect of that row, and the pen at its second end.
TEST_P(LinesTest, horizontal_lines_are_their_rows_clipped_in_every_mode) {
    struct Case {
        const char* what;
        View view;
        int x1, x2, y;
        bool drawn;
    };
    // A view is window, origin and scale. In "cut at the left", columns 100 to 200 remain and land
    // on device columns 30 to 130. Rows 20 and 150 are still inside, 19 and 151 are not. In
    // "wrapping end" the difference of -64000 does not fit a word, so the ends cannot be compared
    // by subtracting in 16 bits.
    const Case cases[] = {
        {"inside", {0, 0, 639, 199, 0, 0, 1}, 10, 300, 50, true},
        {"right to left", {0, 0, 639, 199, 0, 0, 1}, 300, 10, 50, true},
        {"cut at the left", {100, 20, 400, 150, 30, 10, 1}, -50, 200, 60, true},
        {"cut at the right", {100, 20, 400, 150, 30, 10, 1}, 350, 999, 60, true},
        {"cut at both", {100, 20, 400, 150, 30, 10, 1}, 999, -999, 150, true},
        {"on the top row", {100, 20, 400, 150, 30, 10, 1}, 150, 250, 20, true},
        {"above", {100, 20, 400, 150, 30, 10, 1}, 150, 250, 19, false},
        {"below", {100, 20, 400, 150, 30, 10, 1}, 150, 250, 151, false},
        {"left of it", {100, 20, 400, 150, 30, 10, 1}, 20, 99, 60, false},
        {"right of it", {100, 20, 400, 150, 30, 10, 1}, 401, 500, 60, false},
        {"one column in", {100, 20, 400, 150, 30, 10, 1}, 400, 500, 60, true},
        {"wrapping end", {0, 0, 639, 199, 0, 0, 1}, 32000, -32000, 7, true},
        {"scale 2", {0, 0, 1279, 399, 0, 0, 2}, 5, 1000, 301, true},
        {"scale 2 cut", {200, 100, 1001, 299, 100, 50, 2}, -7, 555, 299, true},
        {"scale 2 one device pixel", {0, 0, 1279, 399, 0, 0, 2}, 6, 7, 9, true},
    };
    for (const char* mode : {"SetOrMode", "SetXorMode", "SetHighlightMode"})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << mode);
            Call(mode);
            // Must follow the mode call, since SetColour selects the planes under the mode in
            // force.
            Call("SetColour", {9});
            SetView(c.view);
            OnPattern line = DrawOnPattern(machine(), [&] { Op("DrawLine", {c.x1, c.y, c.x2, c.y}); });
            OnPattern row = DrawOnPattern(machine(), [&] {
                // The ends are sorted for the rectangle, whereas the line must accept them in
                // either order.
                Op("FillRect", {std::min(c.x1, c.x2), c.y, std::max(c.x1, c.x2), c.y});
            });
            EXPECT_EQ(line.bus, row.bus);
            // Keeps the comparison from passing on two empty traces where something should be
            // drawn, and requires silence where the line misses the window.
            EXPECT_EQ(!line.bus.empty(), c.drawn);
            EXPECT_TRUE(line.planes == row.planes && line.tracedPlanes == row.tracedPlanes);
            // The pen holds the unclipped x2, even for lines that drew nothing; FillRect has not
            // moved it since.
            EXPECT_TRUE(PenAt(int16_t(c.x2), c.y));
        }
}

// Random lines far outside the window, with differences that overflow 16 bits:
// the driver must end each call and write only on the screen (the guard checks).
TEST_P(LinesTest, overflowing_coordinates_end_and_stay_on_the_screen) {
    std::mt19937 random(11);
    Window(-1000, -1000, 1639, 1199);
    Call("SetOrigin", {0, 0});
    for (int i = 0; i < 300; ++i) {
        auto w = [&] { return static_cast<uint16_t>(random()); };
        Call(i % 2 ? "DrawLine" : "DrawDashedLine", {w(), w(), w(), w()});
    }
    // From -30000 to 30000 is 60000, more than a signed word holds, so here the window's own width
    // and height overflow as well as the lines.
    Window(-30000, -30000, 30000, 30000);
    for (int i = 0; i < 300; ++i) {
        auto w = [&] { return static_cast<uint16_t>(random()); };
        Call("DrawLine", {w(), w(), w(), w()});
    }
}

EGADRV_TARGETS(LinesTest);

}  // namespace
}  // namespace testing_egadrv
