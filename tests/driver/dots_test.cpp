// Dot grids laid out in device space and dot sets from a host list.
#include "tests/driver/shapes_fixture.h"

namespace testing_egadrv {
namespace {

// Runs the dot operations DrawGrid, DrawGridOffset and DrawDots and compares the lit pixels, as a
// PixelSet in device coordinates, with a set worked out by hand. Lattice builds the expected
// grids; Dots puts a point list into host memory, draws it on a cleared screen and returns the
// picture. Scale, window and drawing mode carry over from one step of a test to the next, so the
// order of the calls matters.
class DotsTest : public ShapesTest {
  protected:
    static PixelSet Lattice(int x0, int y0, int step, int nx, int ny) {
        PixelSet p;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) p.insert({x0 + i * step, y0 + j * step});
        return p;
    }
    PixelSet Dots(int count, std::vector<int16_t> list) {
        std::vector<uint16_t> words(list.begin(), list.end());
        host::Far at = host->PlaceWords(words);
        ClearScreen();
        Call("DrawDots", {uint16_t(count), at.segment, at.offset});
        return Screen();
    }
};

TEST_P(DotsTest, grids_start_at_the_windows_corner_and_step_in_device_space) {
    struct Case {
        const char* what;
        int scale, left, top, right, bottom, ox, oy, spacing, xoff, yoff;
        PixelSet expected;
    };
    // Dots are counted in logical units but stepped in whole device pixels: at scale 3, spacing 10
    // gives 299 / 10 + 1 = 30 columns that lie 10 / 3 = 3 pixels apart. At scale 2 the offset (6,
    // 4) becomes (3, 2) and is added to the origin (100, 20), so the first dot is (103, 22).
    const Case cases[] = {
        {"whole screen", 1, 0, 0, 639, 199, 0, 0, 10, 0, 0, Lattice(0, 0, 10, 64, 20)},
        {"offset", 1, 0, 0, 639, 199, 0, 0, 10, 3, 4, Lattice(3, 4, 10, 64, 20)},
        {"window and origin", 1, -50, 20, 49, 69, 200, 60, 7, 0, 0, Lattice(200, 60, 7, 15, 8)},
        {"scale 2", 2, 0, 0, 399, 199, 100, 20, 10, 6, 4, Lattice(103, 22, 5, 40, 20)},
        {"scale 3, odd spacing", 3, 0, 0, 299, 299, 0, 0, 10, 0, 0, Lattice(0, 0, 3, 30, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Call("SetScale", {uint16_t(c.scale)});
        Window(int16_t(c.left), int16_t(c.top), int16_t(c.right), int16_t(c.bottom));
        Call("SetOrigin", {uint16_t(c.ox), uint16_t(c.oy)});
        EXPECT_EQ(Only("DrawGridOffset", {c.spacing, c.xoff, c.yoff}), c.expected);
        if (c.xoff == 0 && c.yoff == 0) {
            EXPECT_EQ(Only("DrawGrid", {c.spacing}), c.expected);
        }
    }
}

TEST_P(DotsTest, grids_outside_the_contract_draw_nothing_or_stay_bounded) {
    Window(0, 0, 99, 49);
    // The window is 100 by 50, so offsets 100 and 50 are the first ones past its far edges. The
    // other cases have a zero or negative spacing or a negative offset.
    for (std::initializer_list<int> args :
         {std::initializer_list<int>{10, 100, 0}, {10, 0, 50}, {0, 0, 0}, {-5, 0, 0}, {10, -1, 0}, {10, 0, -3}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(args)));
        EXPECT_EQ(Only("DrawGridOffset", args), PixelSet{});
    }
    // A step of 0 puts every dot on the first one's pixel: in XOR mode it ends
    // lit when the dots are odd in number.
    Call("SetScale", {4});
    Call("SetXorMode");
    Window(0, 0, 2559, 799);
    // An empty picture alone would not show that the work is bounded, so the video writes are
    // counted too: some two million dots on one pixel must cost fewer than 10.
    uint64_t writes = ega().counters.videoWrites;
    EXPECT_EQ(Only("DrawGrid", {1}), PixelSet{}) << "2560 x 800 dots";
    EXPECT_LT(ega().counters.videoWrites - writes, 10u);
    Window(0, 0, 2558, 798);
    EXPECT_EQ(Only("DrawGrid", {3}), (PixelSet{{0, 0}})) << "853 x 267 dots";
    // A window larger than the screen: the lattice is cut at the screen's edge.
    Call("SetScale", {1});
    Call("SetOrMode");
    // Spacing 25 gives 81 dots along each side of the window, but only columns 0 to 625 and rows 0
    // to 175 are on the screen, hence 26 by 8.
    Window(0, 0, 2000, 2000);
    EXPECT_EQ(Only("DrawGrid", {25}), Lattice(0, 0, 25, 26, 8));
}

TEST_P(DotsTest, dot_sets_plot_pair_zero_then_offsets_up_to_the_count_or_a_zero_pair) {
    // Offsets count from pair 0, not from the previous dot: (-10, 2) lands on (90, 52), not on
    // (93, 56).
    std::vector<int16_t> list = {100, 50, 3, 4, -10, 2, 0, 0, 7, 7};
    EXPECT_EQ(Dots(0, list), (PixelSet{{100, 50}}));
    EXPECT_EQ(Dots(1, list), (PixelSet{{100, 50}}));
    EXPECT_EQ(Dots(3, list), (PixelSet{{100, 50}, {103, 54}, {90, 52}}));
    EXPECT_EQ(Dots(5, list), (PixelSet{{100, 50}, {103, 54}, {90, 52}})) << "(0, 0) ends the list";
    EXPECT_EQ(Dots(2, {0, 0, 5, 5}), (PixelSet{{0, 0}, {5, 5}})) << "pair 0 is a point even at (0, 0)";
    // Clipped and mapped; the pen comes back.
    Call("SetScale", {2});
    Window(100, 0, 1379, 399);
    Op("MoveTo", {300, 80});
    // With the window's left edge at 100 and scale 2, (200, 100) maps to (50, 50). The offset -101
    // gives x = 99, just left of the window, and (1, 1) falls on the first dot's pixel again.
    EXPECT_EQ(Dots(4, {200, 100, -101, 0, 10, 20, 1, 1}), (PixelSet{{50, 50}, {55, 60}}));
    EXPECT_EQ(Only("DrawLineRel", {0, 0}), (PixelSet{{100, 40}}));
    // One adapter set-up for the whole list, as for one pixel of a line.
    uint64_t before = RegisterWrites();
    Op("DrawLine", {200, 100, 200, 100});
    uint64_t onePreset = RegisterWrites() - before;
    before = RegisterWrites();
    Dots(4, {200, 100, 2, 0, 10, 20, 1, 1});
    EXPECT_EQ(RegisterWrites() - before, onePreset);
}

TEST_P(DotsTest, counts_past_the_limit_read_no_further_than_8190_pairs) {
    std::vector<int16_t> list = {0, 0};
    // Each offset has its own pixel in row 1 or below, so none is a zero pair that would end the
    // list early and the size of the set equals the number of pairs read. Pair 8189 is the last
    // one allowed, at (509, 13).
    for (int k = 1; k < 8200; ++k) {
        list.push_back(int16_t(k % 640));
        list.push_back(int16_t(1 + k / 640));
    }
    PixelSet dots = Dots(65535, list);
    EXPECT_EQ(dots.size(), 8190u);
    EXPECT_TRUE(dots.count({8189 % 640, 1 + 8189 / 640}));
    EXPECT_FALSE(dots.count({8190 % 640, 1 + 8190 / 640}));
}

EGADRV_TARGETS(DotsTest);

}  // namespace
}  // namespace testing_egadrv
