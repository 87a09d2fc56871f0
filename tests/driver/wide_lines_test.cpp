// Wide lines: corners, the three styles, the fills of each slope and the pen.
#include <random>

#include "tests/driver/shapes_fixture.h"

namespace testing_egadrv {
namespace {

class WideLinesTest : public ShapesTest {
  protected:
    PixelSet Wide(int x1, int y1, int x2, int y2, int width, int style) {
        return Only("DrawWideLine", {x1, y1, x2, y2, width, style});
    }
};

// The outline is the four edges C1-C2, C1-C3, C4-C2, C4-C3, so it shows the
// corners each case computes.
TEST_P(WideLinesTest, outline_joins_the_corners_of_each_case) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2, width;
        int c[8];  // C1..C4
    };
    const Case cases[] = {
        {"general slope, L = 50", 100, 100, 140, 130, 5, {101, 98, 99, 102, 141, 128, 139, 132}},
        {"eight passes end on 6", 100, 100, 103, 106, 9, {104, 98, 96, 102, 107, 104, 99, 108}},
        {"on 6, not 7: oy is 2", 100, 100, 103, 106, 7, {103, 98, 97, 102, 106, 104, 100, 108}},
        {"45 degrees down", 100, 100, 120, 120, 5, {102, 98, 98, 102, 122, 118, 118, 122}},
        {"45 degrees up", 100, 100, 120, 80, 5, {98, 98, 102, 102, 118, 78, 122, 82}},
        {"45 degrees, width 15", 300, 100, 260, 140, 15, {305, 105, 295, 95, 265, 145, 255, 135}},
        {"horizontal", 100, 50, 160, 50, 7, {100, 53, 100, 47, 160, 53, 160, 47}},
        {"vertical", 200, 20, 200, 90, 7, {197, 20, 203, 20, 197, 90, 203, 90}},
        {"a point is horizontal", 50, 50, 50, 50, 5, {50, 52, 50, 48, 50, 52, 50, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int* k = c.c;
        PixelSet expected = Lines(
            {{k[0], k[1], k[2], k[3]}, {k[0], k[1], k[4], k[5]}, {k[6], k[7], k[2], k[3]}, {k[6], k[7], k[4], k[5]}});
        EXPECT_EQ(Wide(c.x1, c.y1, c.x2, c.y2, c.width, 0), expected);
        EXPECT_EQ(Wide(c.x1, c.y1, c.x2, c.y2, c.width, 256), expected) << "only the low byte of style counts";
    }
}

TEST_P(WideLinesTest, even_widths_draw_as_the_next_odd_width) {
    struct Case {
        int x1, y1, x2, y2, style;
    };
    const Case cases[] = {{100, 100, 200, 140, 1},
                          {100, 100, 140, 200, 2},
                          {100, 100, 150, 150, 1},
                          {100, 100, 300, 100, 2},
                          {100, 100, 170, 60, 0}};
    for (const Case& c : cases)
        for (int width : {0, 4, 8}) {
            SCOPED_TRACE(::testing::Message()
                         << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " width " << width);
            EXPECT_EQ(Wide(c.x1, c.y1, c.x2, c.y2, width, c.style), Wide(c.x1, c.y1, c.x2, c.y2, width + 1, c.style));
        }
}

TEST_P(WideLinesTest, axis_bands_are_one_rectangle_and_caps_are_discs_of_the_half_width) {
    PixelSet rect = Only("FillRect", {10, 7, 60, 13});
    EXPECT_EQ(Wide(10, 10, 60, 10, 7, 1), rect);
    EXPECT_EQ(Wide(60, 10, 10, 10, 7, 1), rect);
    EXPECT_EQ(Wide(200, 40, 200, 10, 7, 1), Only("FillRect", {197, 10, 203, 40}));
    PixelSet capped = Union(rect, Union(Only("DrawOval", {60, 10, 3, 3, 1}), Only("DrawOval", {10, 10, 3, 3, 1})));
    EXPECT_EQ(Wide(10, 10, 60, 10, 7, 2), capped);
    EXPECT_EQ(Wide(10, 10, 60, 10, 7, 258), capped);
    EXPECT_EQ(Wide(10, 10, 60, 10, 3, 2), Only("FillRect", {10, 9, 60, 11})) << "width 3 has no caps";
    EXPECT_EQ(Wide(50, 50, 50, 50, 5, 1), Only("FillRect", {50, 48, 50, 52})) << "a point is a bar one column wide";
}

// Round caps come last, the far end first: in XOR mode the far cap's disc is
// toggled before the near one, and the pen ends at the far end.
TEST_P(WideLinesTest, caps_follow_the_fill_far_end_first) {
    Call("SetXorMode");
    PixelSet xored = Wide(100, 100, 180, 130, 9, 2);
    EXPECT_EQ(Pen(), (PixelSet{{180, 130}}));
    Call("SetOrMode");
    PixelSet body = Wide(100, 100, 180, 130, 9, 1);
    PixelSet far = Only("DrawOval", {180, 130, 4, 4, 1}), near = Only("DrawOval", {100, 100, 4, 4, 1});
    // Each pixel is toggled once per part that covers it; the disc's centre row
    // is drawn twice, so it toggles twice.
    std::map<std::pair<int, int>, int> toggles;
    for (auto p : body) ++toggles[p];
    for (const PixelSet* disc : {&far, &near}) {
        for (auto p : *disc) ++toggles[p];
        for (auto p : *disc)
            if (p.second == (disc == &far ? 130 : 100)) ++toggles[p];
    }
    PixelSet expected;
    for (auto [p, n] : toggles)
        if (n % 2) expected.insert(p);
    EXPECT_EQ(xored, expected);
}

TEST_P(WideLinesTest, diagonal_bands_are_solid_and_width_one_is_the_centre_line_five_times) {
    for (int width : {3, 5, 9, 15}) {
        SCOPED_TRACE(width);
        PixelSet band = Wide(200, 50, 260, 110, width, 1);
        EXPECT_EQ(RowHull(band), band) << "every row one run";
        EXPECT_TRUE(band.count({230, 80})) << "the centre line";
        EXPECT_EQ(Wide(260, 110, 200, 50, width, 1), band);
    }
    PixelSet centre = Only("DrawLine", {200, 50, 260, 110});
    EXPECT_EQ(Wide(200, 50, 260, 110, 1, 1), centre);
    Call("SetXorMode");
    EXPECT_EQ(Wide(200, 50, 260, 110, 1, 1), centre) << "drawn an odd number of times";
    // Width 3: two parallels, two one-longer diagonals and the centre, all apart.
    PixelSet xored = Wide(200, 50, 260, 110, 3, 1);
    EXPECT_EQ(xored.size(), 61u * 3 + 62 * 2);
    Call("SetOrMode");
    EXPECT_EQ(Wide(200, 50, 260, 110, 3, 1), xored);
}

// At scale 1, a filled band of general slope covers per row exactly what its
// outline reaches, since the span table walks the same digital edges; at
// width 1 that is the line itself.
TEST_P(WideLinesTest, span_fill_covers_the_rows_of_its_outline) {
    std::mt19937 random(7);
    auto v = [&](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    for (int i = 0; i < 40; ++i) {
        int x1 = v(40, 600), y1 = v(30, 170), x2 = v(40, 600), y2 = v(30, 170), width = v(0, 15) | 1;
        if (x1 == x2 || y1 == y2 || std::abs(x1 - x2) == std::abs(y1 - y2)) continue;
        SCOPED_TRACE(::testing::Message() << x1 << "," << y1 << " " << x2 << "," << y2 << " width " << width);
        PixelSet fill = Wide(x1, y1, x2, y2, width, 1);
        EXPECT_EQ(fill, RowHull(Wide(x1, y1, x2, y2, width, 0)));
        if (width == 1) {
            EXPECT_EQ(fill, Only("DrawLine", {x1, y1, x2, y2}));
        }
    }
}

TEST_P(WideLinesTest, pen_ends_at_the_far_end_on_every_path) {
    struct Case {
        int x1, y1, x2, y2, width, style;
    };
    const Case cases[] = {
        {10, 10, 60, 10, 7, 2},     {10, 10, 10, 60, 7, 0},   {10, 10, 40, 40, 5, 1},
        {10, 10, 50, 30, 9, 2},     {10, 10, 50, 30, 9, 0},   {700, 10, 800, 60, 5, 1},
        {-300, 10, -200, 40, 5, 1}, {10, -90, 40, -60, 5, 1}, {10, 300, 40, 330, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        Window(0, 0, 639, 199);
        Op("DrawWideLine", {c.x1, c.y1, c.x2, c.y2, c.width, c.style});
        Window(int16_t(c.x2 - 10), int16_t(c.y2 - 10), int16_t(c.x2 + 629), int16_t(c.y2 + 189));
        EXPECT_EQ(Pen(), (PixelSet{{10, 10}}));
    }
}

EGADRV_TARGETS(WideLinesTest);

}  // namespace
}  // namespace testing_egadrv
