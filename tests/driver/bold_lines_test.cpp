// Bold lines: three strokes one device pixel apart at scales 1 and 2, an
// ordinary line above.
#include "tests/driver/shapes_fixture.h"

namespace testing_egadrv {
namespace {

using BoldLinesTest = ShapesTest;

// Each case draws its line three times: with the absolute call and the default mode, then with the
// relative call in XOR mode, then with the absolute call again to erase it.
TEST_P(BoldLinesTest, strokes_lie_one_pixel_across_the_line) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        std::initializer_list<std::initializer_list<int>> strokes;
    };
    const Case cases[] = {
        {"steep", 100, 100, 103, 110, {{99, 100, 102, 110}, {101, 100, 104, 110}, {100, 100, 103, 110}}},
        {"shallow", 100, 100, 110, 103, {{100, 99, 110, 102}, {100, 101, 110, 104}, {100, 100, 110, 103}}},
        {"45, same signs", 100, 100, 110, 110, {{100, 99, 111, 110}, {99, 100, 110, 111}, {100, 100, 110, 110}}},
        {"45, same signs back", 100, 100, 90, 90, {{100, 99, 91, 90}, {99, 100, 90, 91}, {100, 100, 90, 90}}},
        {"45, opposite signs", 100, 100, 110, 90, {{99, 100, 110, 89}, {100, 101, 111, 90}, {100, 100, 110, 90}}},
        {"vertical", 100, 100, 100, 120, {{99, 100, 99, 120}, {101, 100, 101, 120}, {100, 100, 100, 120}}},
        {"horizontal", 100, 100, 80, 100, {{100, 99, 80, 99}, {100, 101, 80, 101}, {100, 100, 80, 100}}},
        {"a point", 100, 100, 100, 100, {{99, 100, 99, 100}, {101, 100, 101, 100}, {100, 100, 100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelSet bold = Only("DrawBoldLine", {c.x1, c.y1, c.x2, c.y2});
        EXPECT_EQ(bold, Lines(c.strokes));
        // The pen must rest on the end of the line itself, not of an offset stroke: (103,110) for
        // the steep case, not (104,110).
        EXPECT_EQ(Pen(), (PixelSet{{c.x2, c.y2}}));
        // The strokes share no pixel, so a second call in XOR mode takes the
        // line away again.
        Call("SetXorMode");
        // The relative call starts at the pen, which the absolute call has just left at the far
        // end.
        Op("MoveTo", {c.x1, c.y1});
        EXPECT_EQ(Only("DrawBoldLineRel", {c.x2 - c.x1, c.y2 - c.y1}), bold);
        Op("DrawBoldLine", {c.x1, c.y1, c.x2, c.y2});
        EXPECT_EQ(Screen(), PixelSet{});
        Call("SetOrMode");
    }
}

TEST_P(BoldLinesTest, scale_two_doubles_the_offsets_and_larger_scales_draw_one_line) {
    Call("SetScale", {2});
    Window(0, 0, 1279, 399);
    // Two logical units are one device pixel here, so columns 98, 100 and 102 land on device
    // columns 49, 50 and 51.
    EXPECT_EQ(Only("DrawBoldLine", {100, 10, 100, 30}),
              Lines({{98, 10, 98, 30}, {102, 10, 102, 30}, {100, 10, 100, 30}}));
    // Logical rows 10 to 30 become device rows 5 to 15, which is 11 rows for each of the 3
    // strokes.
    EXPECT_EQ(Screen().size(), 3u * 11);
    EXPECT_EQ(Only("DrawBoldLine", {100, 100, 300, 160}),
              Lines({{100, 98, 300, 158}, {100, 102, 300, 162}, {100, 100, 300, 160}}));
    for (int s : {3, 4}) {
        SCOPED_TRACE(s);
        Call("SetScale", {uint16_t(s)});
        Window(0, 0, int16_t(640 * s - 1), int16_t(200 * s - 1));
        Op("MoveTo", {300, 200});
        PixelSet bold = Only("DrawBoldLineRel", {411, -130});
        // Back to the same start, since the relative bold line has moved the pen.
        Op("MoveTo", {300, 200});
        EXPECT_EQ(bold, Only("DrawLineRel", {411, -130}));
    }
}

EGADRV_TARGETS(BoldLinesTest);

}  // namespace
}  // namespace testing_egadrv
