// Bitmap-font text: the pen, whole-character clipping, the conversion of
// NUL-terminated strings and the banner.
#include "tests/driver/text_fixture.h"

namespace testing_egadrv {
namespace {

using Cells = std::vector<int>;

class BitmapTextTest : public TextTest {
  protected:
    // Which of n solid blocks (0x7F: rows y-7..y-1 full, the base row empty)
    // placed at (x, y) were drawn; every block drawn must be whole and nothing
    // else lit.
    Cells Blocks(const char* op, int x, int y, int n, int maxLen = -1) {
        Clear();
        std::string blocks(size_t(n), '\x7F');
        if (maxLen < 0)
            Text(op, blocks, x, y);
        else
            TextC(op, maxLen, blocks, x, y);
        Cells drawn;
        for (int i = 0; i < n; ++i) {
            int column = x + 8 * i - clipLeft + originX;
            int row = y - 1 - clipTop + originY;
            if (column >= 0 && column < 640 && row >= 0 && row < 200 && Pixel(column, row) != 0) drawn.push_back(i);
        }
        EXPECT_EQ(CountLit(), int(drawn.size()) * 56);
        return drawn;
    }
    void Clip(int left, int top, int right, int bottom, int x = 0, int y = 0) {
        clipLeft = left;
        clipTop = top;
        originX = x;
        originY = y;
        Window(int16_t(left), int16_t(top), int16_t(right), int16_t(bottom));
        Call("SetOrigin", {W(x), W(y)});
    }
    int clipLeft = 0, clipTop = 0, originX = 0, originY = 0;
};

const Picture letterA = {
    "..###...", ".#...#..", "#.....#.", "#.....#.", "#######.", "#.....#.", "#.....#.", "........",
};

TEST_P(BitmapTextTest, a_glyph_lands_on_its_cell_through_the_window_and_origin) {
    Window(100, 50, 400, 150);
    Call("SetOrigin", {20, 30});
    Text("DrawText", "A", 130, 80);  // device column 50, base row 60
    EXPECT_EQ(Shot(50, 53, letterA), letterA);
    EXPECT_EQ(CountLit(), LitIn(letterA));
}

// Every byte takes one cell; what is drawn in it follows the glyph writer's rule
// for its code. The oracle is the same picture drawn a piece at a time.
TEST_P(BitmapTextTest, codes_take_one_cell_each_and_bit_7_adds_an_overbar) {
    Text("DrawText", Bytes({'A', 0x0D, 'B', 0xC1, 0x81, 0xA0, 'C', 0x9F, 0x00, 'D'}), 0, 20);
    std::vector<std::string> whole = Screen();
    Clear();
    Text("DrawText", "A", 0, 20);
    Text("DrawText", "B", 16, 20);
    Text("DrawText", "A", 24, 20);
    Text("DrawText", "C", 48, 20);
    Text("DrawText", "D", 72, 20);
    Call("FillRect", {24, 10, 31, 10});  // the bars of 0xC1 and 0xA0, a blank row above the cell
    Call("FillRect", {40, 10, 47, 10});
    EXPECT_EQ(whole, Screen());
}

struct ClipCase {
    int left, right, x, n;
    Cells drawn;
};

TEST_P(BitmapTextTest, characters_are_drawn_whole_and_the_string_ends_at_the_right_edge) {
    const ClipCase cases[] = {
        {0, 100, 0, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},  // 88 + 8 <= 100, 96 + 8 is not
        {0, 103, 0, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},  // the last column 103 is not enough
        {0, 104, 0, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {40, 639, 20, 5, {3, 4}},  // skips three, draws from 44
        {0, 100, 92, 3, {0}},
        {0, 100, 101, 3, {}},  // starts right of the window
        {40, 639, 16, 3, {}},  // ends exactly at clipLeft
        {40, 639, 17, 3, {}},  // its last cell starts left of clipLeft
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.left) + ".." + std::to_string(c.right) + ", x " +
                     std::to_string(c.x));
        Clip(c.left, 0, c.right, 199);
        EXPECT_EQ(Blocks("DrawText", c.x, 100, c.n), c.drawn);
    }
}

TEST_P(BitmapTextTest, a_string_is_drawn_only_when_all_its_rows_are_in_the_window) {
    const struct {
        int y;
        Cells drawn;
    } cases[] = {{56, {}}, {57, {0, 1}}, {150, {0, 1}}, {151, {}}};
    Clip(0, 50, 639, 150);
    for (const auto& c : cases) {
        SCOPED_TRACE("base row " + std::to_string(c.y));
        EXPECT_EQ(Blocks("DrawText", 10, c.y, 2), c.drawn);
    }
}

struct PenCase {
    const char* op;
    uint16_t scale;
    std::string text;
    int x, y;  // or dx, dy from the pen at (100, 100)
    std::string pen;
    bool draws;
};

TEST_P(BitmapTextTest, the_pen_moves_first_at_every_scale_and_stays_at_the_start) {
    const PenCase cases[] = {
        {"DrawText", 1, "AB", 30, 40, "30,40", true},      {"DrawText", 1, "", 30, 40, "30,40", false},
        {"DrawTextRel", 1, "AB", 5, -3, "105,97", true},   {"DrawTextC", 1, "AB", 30, 40, "30,40", true},
        {"DrawTextCRel", 1, "AB", -20, 7, "80,107", true}, {"DrawTextCRel", 1, "", -20, 7, "80,107", false},
        {"DrawText", 2, "AB", 30, 40, "30,40", false},     {"DrawTextRel", 2, "AB", 5, -3, "105,97", false},
        {"DrawTextC", 2, "AB", 30, 40, "30,40", false},    {"DrawTextCRel", 2, "AB", -20, 7, "80,107", false},
    };
    for (const PenCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " at scale " + std::to_string(c.scale) + " \"" + c.text + "\"");
        Clear();
        Pen(100, 100);
        Call("SetScale", {c.scale});
        if (std::string(c.op).find('C') == 8)
            TextC(c.op, 100, c.text, c.x, c.y);
        else
            Text(c.op, c.text, c.x, c.y);
        EXPECT_EQ(CountLit() > 0, c.draws);
        EXPECT_EQ(Pen(), c.pen);
    }
}

struct ConversionCase {
    int maxLen, length, x;
    size_t drawn;
};

// The scan limit is maxLen + 1, at most 255. With the string placed 2000 units
// left of the window only cells 250 and beyond show, so the last of 255
// converted characters is cell 254.
TEST_P(BitmapTextTest, conversion_cuts_at_max_len_plus_one_and_at_255) {
    const ConversionCase cases[] = {
        {0, 2, 0, 1},         {5, 8, 0, 6},         {5, 5, 0, 5},           {1000, 400, -2000, 5},
        {254, 400, -2000, 5}, {253, 400, -2000, 4}, {32767, 400, -2000, 5},  // 32767 + 1 leaves 16 bits
        {-1, 2, 0, 0},        {-200, 2, 0, 0},                               // a negative maxLen converts nothing
    };
    for (const char* op : {"DrawTextC", "DrawTextCRel"}) {
        for (const ConversionCase& c : cases) {
            SCOPED_TRACE(std::string(op) + " maxLen " + std::to_string(c.maxLen) + ", " + std::to_string(c.length) +
                         " characters");
            Pen(0, 0);
            EXPECT_EQ(Blocks(op, c.x, 100, c.length, c.maxLen).size(), c.drawn);
        }
    }
}

TEST_P(BitmapTextTest, the_banner_is_drawn_in_one_place_whatever_the_state) {
    Text("DrawText", "Enhanced Graphics Adapter 640x200 16 color   V4.02   12-FEB-91\r\n", 0, 28);
    std::vector<std::string> expected = Screen();
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(Pixel(0, 21), 0);    // the top bar of the E
    EXPECT_NE(Pixel(360, 21), 0);  // the V of the version
    EXPECT_TRUE(Lit(496, 0, 639, 199).empty());
    Clear();
    Window(300, 300, 310, 310);
    Call("SetOrigin", {uint16_t(-50), 70});
    Call("SetScale", {2});
    Pen(5, 6);
    Call("ShowBanner");
    EXPECT_EQ(Screen(), expected);
    EXPECT_EQ(Call("GetScale").ax, 2);
    Window(0, 0, 639, 199);
    Call("SetOrigin", {0, 0});
    EXPECT_EQ(Pen(), "5,6");
}

// The window test looks at the cell alone; an overbar row above the screen
// changes nothing visible.
TEST_P(BitmapTextTest, an_overbar_above_the_screen_is_not_drawn) {
    for (int x : {0, 4}) {
        for (int y : {7, 8}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            Clear();
            Text("DrawText", "A", x, y);
            std::vector<std::string> plain = Screen();
            Clear();
            Text("DrawText", "\xC1", x, y);
            EXPECT_EQ(Screen(), plain);
        }
    }
}

struct LimitCase {
    int left, top, right, bottom, originX, originY, x, y, n;
    Cells drawn;
};

// Coordinates near the 16-bit limits are tested in exact integers, and a window
// that does not map onto the screen loses the cells that would fall off it.
TEST_P(BitmapTextTest, strings_near_the_limits_and_off_the_screen_write_nothing_outside_it) {
    const LimitCase cases[] = {
        {-32768, -32768, 32767, 32767, 0, 0, 32760, 100, 3, {}},  // 32760 + 8 passes clipRight
        {-32768, -32768, 32767, 32767, 0, 0, 0, -32766, 3, {}},   // y - 7 is below clipTop
        {32000, -32768, 32767, 32767, 0, 0, 32700, 100, 20, {}},  // device rows far below the screen
        {0, 0, 2000, 199, 0, 0, 600, 100, 10, {0, 1, 2, 3, 4}},   // cells from column 640 are off it
        {0, 0, 639, 199, -4, 0, 0, 100, 3, {1, 2}},               // cell 0 would start at column -4
        {0, 0, 639, 199, 0, -3, 0, 8, 3, {}},                     // rows 0..5 hold no whole cell
        {0, 0, 639, 199, 0, 5, 0, 195, 3, {}},                    // base row 200
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + ", y " + std::to_string(c.y));
        Clip(c.left, c.top, c.right, c.bottom, c.originX, c.originY);
        EXPECT_EQ(Blocks("DrawText", c.x, c.y, c.n), c.drawn);
    }
}

EGADRV_TARGETS(BitmapTextTest);

}  // namespace
}  // namespace testing_egadrv
