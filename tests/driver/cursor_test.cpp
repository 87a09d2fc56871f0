// The arrow cursor with its save-under and the inverted crosshair.
#include <random>

#include "driver/cursor/arrow.h"
#include "tests/driver/bus_text.h"
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

using Screen = std::vector<uint8_t>;  // 640 x 200 pixel values

class CursorTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        if (IsSkipped()) return;
        Open(4);
        Window(0, 0, 639, 199);
    }
    void Place(int show, int x, int y) { Call("PlaceCursor", {uint16_t(show), uint16_t(x), uint16_t(y)}); }
    void Style(int style, int size) { Call("SetCursorStyle", {uint16_t(style), uint16_t(size)}); }
    // Scale, window and origin, a random ground, and the screen as it is then.
    struct Mapping {
        uint16_t scale;
        int16_t left, top, right, bottom, originX, originY;
    };
    Screen Prepare(const Mapping& m, unsigned seed) {
        Call("SetScale", {m.scale});
        Window(m.left, m.top, m.right, m.bottom);
        Call("SetOrigin", {uint16_t(m.originX), uint16_t(m.originY)});
        RandomGround(seed);
        return Shot();
    }
    // Every plane byte of the screen random, so that each pixel value occurs.
    void RandomGround(unsigned seed) {
        std::mt19937 random(seed);
        for (auto& plane : ega().planes)
            for (int i = 0; i < 16000; ++i) plane[i] = static_cast<uint8_t>(random());
    }
    void Ground(int value) {
        for (int k = 0; k < 4; ++k) std::fill_n(ega().planes[k].begin(), 16000, (value >> k) & 1 ? 0xFF : 0);
    }
    Screen Shot() {
        Screen s;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) s.push_back(Pixel(x, y));
        return s;
    }
    // `before` with `rows` rows of the arrow, its tip at (dx, dy).
    static Screen WithArrow(Screen before, int dx, int dy, int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 8; ++c) {
                uint8_t& v = before[(dy + r) * 640 + dx + c];
                if ((egadrv::arrowMaskTable[r] >> (7 - c) & 1) == 0) v = 0;
                if (egadrv::arrowImageTable[r] >> (7 - c) & 1) v = 15;
            }
        return before;
    }
    // The first pixel where two screens differ, or "" when they agree.
    static std::string Difference(const Screen& a, const Screen& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return '(' + std::to_string(i % 640) + "," + std::to_string(i / 640) + "): " + std::to_string(a[i]) +
                       " vs " + std::to_string(b[i]);
        return "";
    }
};

TEST_P(CursorTest, arrow_draws_its_table_over_any_ground_and_removal_restores_it) {
    struct Case {
        int x, y, rows;
    };
    const Case cases[] = {
        {96, 50, 15},  {100, 50, 15},      {0, 0, 15},    {7, 3, 15},
        {632, 20, 15}, {633 - 8, 184, 15}, {301, 190, 9}, {64, 198, 1},
    };
    for (int ground : {-1, 0, 15}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " ground " + std::to_string(ground));
            if (ground < 0)
                RandomGround(unsigned(c.x + c.y));
            else
                Ground(ground);
            Screen before = Shot();
            Place(1, c.x, c.y);
            EXPECT_EQ(Difference(Shot(), WithArrow(before, c.x, c.y, c.rows)), "");
            // Write mode 0, OR and all planes, whatever the copies set.
            EXPECT_EQ(ega().graphics.writeMode, 0);
            EXPECT_EQ(ega().graphics.function, pc::Function::orLatch);
            EXPECT_EQ(ega().sequencer.mapMask, 0x0F);
            Place(0, 0, 0);
            EXPECT_EQ(Difference(Shot(), before), "");
        }
    }
}

// The pointer as it must look, W value 15, K value 0, - the ground kept, at
// every bit offset within its bytes; nothing else on the screen changes.
TEST_P(CursorTest, arrow_is_the_pointer_picture_at_every_bit_offset) {
    const char* const picture[15] = {
        "WK------", "WWK-----", "WWWK----", "WWWWK---", "WWWWWK--", "WWWWWWK-", "WWWWWWWK", "WWWWKKKK",
        "WWKWWK--", "WKKWWK--", "K--KWWK-", "---KWWK-", "----KWWK", "----KWWK", "----KKKK",
    };
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        const int dx = 96 + s, dy = 50;
        Ground(5);
        Place(1, dx, dy);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) {
                char c = x >= dx && x < dx + 8 && y >= dy && y < dy + 15 ? picture[y - dy][x - dx] : '-';
                ASSERT_EQ(Pixel(x, y), c == 'W' ? 15 : c == 'K' ? 0 : 5) << x << "," << y;
            }
        Place(0, 0, 0);
    }
}

TEST_P(CursorTest, save_under_holds_every_plane_of_the_covered_bytes) {
    for (auto [x, width] : {std::pair{96, 1}, std::pair{100, 2}}) {
        SCOPED_TRACE(x);
        RandomGround(unsigned(x));
        auto planes = ega().planes;
        Place(1, x, 50);
        int k = 0;
        for (int r = 0; r < 15; ++r)
            for (int j = 0; j < width; ++j, ++k)
                for (int p = 0; p < 4; ++p)
                    ASSERT_EQ(ega().planes[p][16000 + k], planes[p][(50 + r) * 80 + x / 8 + j]) << r << " " << j;
        // Nothing past the bytes in use.
        for (int p = 0; p < 4; ++p) EXPECT_EQ(ega().planes[p][16000 + k], 0) << p;
        Place(0, 0, 0);
    }
}

// The shifted arrow of column 100 (s = 4): top row mask F3 FF, image 08 00.
TEST_P(CursorTest, arrow_register_sequence_is_copy_and_pass_then_pass) {
    const int at = 50 * 80 + 12;
    std::vector<std::string> expected = {GcWrite(5, 1), SeqWrite(2, 0x0F)};
    for (int r = 0, k = 0; r < 15; ++r)
        for (int j = 0; j < 2; ++j, ++k) expected.insert(expected.end(), {Read(at + 80 * r + j), Copy(16000 + k)});
    expected.insert(expected.end(), {GcWrite(5, 0), GcWrite(3, 0x08), SeqWrite(2, 0x0F)});
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < 15; ++r) {
            uint8_t m = pass == 0 ? egadrv::arrowMaskTable[r] : egadrv::arrowImageTable[r];
            int left = pass == 0 ? (m >> 4) | 0xF0 : m >> 4;
            int right = pass == 0 ? ((m << 4) & 0xFF) | 0x0F : (m << 4) & 0xFF;
            expected.insert(expected.end(), {Read(at + 80 * r), Write(at + 80 * r, left), Read(at + 80 * r + 1),
                                             Write(at + 80 * r + 1, right)});
        }
        if (pass == 0) expected.insert(expected.end(), {GcWrite(5, 0), GcWrite(3, 0x10)});
    }
    EXPECT_EQ(expected[4 * 15 + 2 + 3 + 1], Write(at, 0xF3));
    EXPECT_EQ(BusOf(machine(), [&] { Place(1, 100, 50); }), expected);

    std::vector<std::string> removal = {GcWrite(5, 1), SeqWrite(2, 0x0F)};
    for (int r = 0, k = 0; r < 15; ++r)
        for (int j = 0; j < 2; ++j, ++k) removal.insert(removal.end(), {Read(16000 + k), Copy(at + 80 * r + j)});
    removal.insert(removal.end(), {GcWrite(5, 0), GcWrite(3, 0x10)});
    EXPECT_EQ(BusOf(machine(), [&] { Place(0, 0, 0); }), removal);
    EXPECT_EQ(BusOf(machine(), [&] { Place(0, 0, 0); }), std::vector<std::string>{});  // hidden: nothing at all
}

// Points the arrow may not stand on: the old arrow is gone and nothing shows,
// so a later PlaceCursor has nothing to put back.
TEST_P(CursorTest, arrow_limits_show_nothing_and_leave_it_hidden) {
    struct Case {
        const char* what;
        Mapping mapping;
        int16_t x, y;
    };
    const Case cases[] = {
        {"column 633", {1, 0, 0, 639, 199, 0, 0}, 633, 50},
        {"row 199", {1, 0, 0, 639, 199, 0, 0}, 50, 199},
        {"left of the window", {1, 100, 50, 300, 150, 0, 0}, 99, 60},
        {"above the window", {1, 100, 50, 300, 150, 0, 0}, 120, 49},
        {"a negative device column", {1, 0, 0, 639, 199, -20, 0}, 10, 10},
        {"a negative device row", {1, 0, 0, 639, 199, 0, -30}, 10, 10},
        {"a column whose sum wraps", {1, 0, 0, 639, 199, 0, 0}, 32765, 10},
        {"past the table's filled entries", {4, 0, 0, 2559, 799, 0, 0}, 30000, 10},
        {"an origin that wraps", {1, 0, 0, 639, 199, 32760, 0}, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen before = Prepare(c.mapping, 7);
        Place(1, c.x, c.y);
        EXPECT_EQ(Difference(Shot(), before), "");
        Place(1, c.x, c.y);
        Call("FillRect", {0, 0, 0x7FFF, 0x7FFF});  // over everywhere the arrow could have been
        Screen filled = Shot();
        Place(0, 0, 0);
        EXPECT_EQ(Difference(Shot(), filled), "");
    }
}

TEST_P(CursorTest, arrow_is_placed_by_the_mapping_and_tested_against_the_screen) {
    struct Case {
        Mapping mapping;
        int16_t x, y;
        int dx, dy, rows;
    };
    const Case cases[] = {
        {{1, 100, 50, 300, 150, 0, 0}, 400, 170, 300, 120, 15},  // right of and below the window
        {{1, 100, 50, 300, 150, 10, 20}, 100, 50, 10, 20, 15},
        {{2, 0, 0, 1279, 399, 0, 0}, 201, 101, 100, 50, 15},
        {{4, -40, -40, 2519, 759, 3, 5}, 0, 700, 13, 190, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Screen before = Prepare(c.mapping, 3);
        Place(1, c.x, c.y);
        EXPECT_EQ(Difference(Shot(), WithArrow(before, c.dx, c.dy, c.rows)), "");
        // Removed where it was drawn, whatever the mapping is by then.
        Call("SetScale", {1});
        Call("SetOrigin", {200, 100});
        Place(0, 0, 0);
        EXPECT_EQ(Difference(Shot(), before), "");
    }
}

TEST_P(CursorTest, second_placement_restores_the_first_where_they_overlap) {
    RandomGround(11);
    Screen before = Shot();
    Place(1, 100, 50);
    Place(1, 103, 55);
    EXPECT_EQ(Difference(Shot(), WithArrow(before, 103, 55, 15)), "");
    Place(1, 96, 48);
    EXPECT_EQ(Difference(Shot(), WithArrow(before, 96, 48, 15)), "");
    Style(1, 10);  // hides the arrow first
    EXPECT_EQ(Difference(Shot(), before), "");
}

// Only the low bytes of show and style count.
TEST_P(CursorTest, show_and_style_are_read_from_their_low_bytes) {
    Ground(5);
    Screen before = Shot();
    Place(1, 100, 50);
    Place(0x0100, 300, 100);  // remove only
    EXPECT_EQ(Difference(Shot(), before), "");
    Style(0x0100, 10);  // the arrow
    Place(0x0201, 96, 50);
    EXPECT_EQ(Difference(Shot(), WithArrow(before, 96, 50, 15)), "");
    Style(0x0300, 10);
    EXPECT_EQ(Difference(Shot(), before), "");
}

// SetCursorStyle hides the cursor in the style and size it was drawn with,
// before it takes the new ones.
TEST_P(CursorTest, style_change_removes_the_cursor_as_it_was_drawn) {
    struct Case {
        int fromStyle, fromSize, toStyle, toSize;
    };
    const Case cases[] = {
        {1, 10, 1, 5}, {1, 10, 1, 0}, {1, 0, 1, 10}, {1, 10, 0, 10}, {2, 7, 0, 3}, {0, 10, 1, 10}, {0, 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromStyle) + "," + std::to_string(c.fromSize) + " to " +
                     std::to_string(c.toStyle) + "," + std::to_string(c.toSize));
        RandomGround(unsigned(c.fromSize + c.toSize));
        Screen before = Shot();
        Style(c.fromStyle, c.fromSize);
        Place(1, 200, 100);
        Style(c.toStyle, c.toSize);
        EXPECT_EQ(Difference(Shot(), before), "");
        Place(0, 0, 0);  // hidden already: nothing changes
        EXPECT_EQ(Difference(Shot(), before), "");
    }
}

// A cross clipped away still counts as shown: removal draws it again, here
// under a window that reaches it.
TEST_P(CursorTest, crosshair_clipped_to_nothing_is_still_shown) {
    Style(1, 2);
    Place(1, 700, 100);
    EXPECT_EQ(CountLit(), 0);
    Window(100, 0, 739, 199);
    Place(0, 0, 0);
    EXPECT_EQ(Lit(0, 0, 639, 199), (std::vector<std::string>{"600,98", "600,99", "598,100", "599,100", "601,100",
                                                             "602,100", "600,101", "600,102"}));
}

TEST_P(CursorTest, crosshair_inverts_two_arms_with_a_gap_at_the_centre) {
    RandomGround(5);
    Screen before = Shot();
    Style(1, 10);
    Place(1, 200, 100);
    Screen after = Shot();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) {
            bool arm = (x == 200 && y >= 90 && y <= 110) != (y == 100 && x >= 190 && x <= 210);
            ASSERT_EQ(after[y * 640 + x], arm ? before[y * 640 + x] ^ 15 : before[y * 640 + x]) << x << "," << y;
        }
    Place(1, 300, 50);  // the old cross inverted away, a new one drawn
    Place(0, 0, 0);
    EXPECT_EQ(Difference(Shot(), before), "");
}

TEST_P(CursorTest, crosshair_is_two_invert_rects_as_a_host_would_call_them) {
    Style(1, 7);
    std::vector<std::string> byHost = BusOf(machine(), [&] {
        Call("InvertRect", {300, 93, 300, 107});
        Call("InvertRect", {293, 100, 307, 100});
    });
    Call("InvertRect", {300, 93, 300, 107});
    Call("InvertRect", {293, 100, 307, 100});
    EXPECT_EQ(BusOf(machine(), [&] { Place(1, 300, 100); }), byHost);
    EXPECT_EQ(BusOf(machine(), [&] { Place(0, 0, 0); }), byHost);
    EXPECT_EQ(CountLit(), 0);
}

TEST_P(CursorTest, crosshair_sizes_and_clipping) {
    struct Case {
        int16_t size;
        int16_t x, y;
        size_t inverted;
    };
    const Case cases[] = {
        {0, 200, 100, 0},                              // shown, nothing drawn
        {-5, 200, 100, 0},                             // reversed corners
        {1, 200, 100, 4},  {30, 5, 100, 61 + 36 - 2},  // the left arm cut at the window's edge
        {10, 700, 100, 0},                             // outside the window: still shown, nothing drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Style(1, c.size);
        Place(1, c.x, c.y);
        EXPECT_EQ(Lit(0, 0, 639, 199).size(), c.inverted);
        Place(0, 0, 0);
        EXPECT_EQ(CountLit(), 0);
    }
}

// Arms that would pass the word range end at it: a negative size draws nothing
// wherever the point is, and a cross near the range's edge keeps both arms and
// its gap. The window shows logical rows 32600..32767 on device rows 0..167.
TEST_P(CursorTest, crosshair_arms_end_at_the_word_range) {
    struct Case {
        int16_t size, y;
        std::vector<std::string> inverted;  // on column 200 and row 160
    };
    std::vector<std::string> nearTop;
    for (int y = 150; y <= 167; ++y)
        if (y != 160) nearTop.push_back("200," + std::to_string(y));
    std::vector<std::string> row160;
    for (int x = 190; x <= 210; ++x)
        if (x != 200) row160.push_back(std::to_string(x) + ",160");
    const Case cases[] = {
        {-100, 32700, {}},
        {-32768, 32700, {}},
        {10, 32760, nearTop},
        {-10, 32760, {}},
    };
    Window(0, 32600, 639, 32767);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.y));
        Style(1, c.size);
        Place(1, 200, c.y);
        std::vector<std::string> lit = Lit(200, 0, 200, 199), across = Lit(0, 160, 639, 160);
        lit.erase(std::remove(lit.begin(), lit.end(), "200,160"), lit.end());
        EXPECT_EQ(lit, c.inverted);
        EXPECT_EQ(across, c.inverted.empty() ? std::vector<std::string>{} : row160);
        EXPECT_EQ(CountLit(), int(c.inverted.size() + (c.inverted.empty() ? 0 : row160.size())));
        Place(0, 0, 0);
        EXPECT_EQ(CountLit(), 0);
    }
}

// The cross is removed under the mapping in force then: a host that moves the
// origin while it is shown leaves the old arms inverted.
TEST_P(CursorTest, crosshair_removal_uses_the_mapping_at_removal) {
    Style(1, 3);
    Place(1, 50, 50);
    Call("SetOrigin", {10, 0});
    Place(0, 0, 0);
    EXPECT_EQ(Lit(0, 50, 639, 50), (std::vector<std::string>{"47,50", "48,50", "49,50", "51,50", "52,50", "53,50",
                                                             "57,50", "58,50", "59,50", "61,50", "62,50", "63,50"}));
}

EGADRV_TARGETS(CursorTest);

}  // namespace
}  // namespace testing_egadrv
