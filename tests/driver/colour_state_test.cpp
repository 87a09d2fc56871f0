// Colour, drawing modes, SaveState/RestoreState and GetScreenExtent.
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

// Drives the driver's colour, drawing mode and saved state through Call and judges them by effect:
// GetColour reports the stored number, and a small fill read back with Pixel shows which planes
// were really selected. The two can differ, because planes are chosen when SetColour or
// RestoreState runs, not when the mode changes. SetUp opens graphics with a full-screen window, so
// the tests start from a cleared screen.
class ColourTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so the driver calls
        // below need this check.
        if (IsSkipped()) return;
        Open();
        Window(0, 0, 639, 199);
    }
    uint8_t Colour() { return static_cast<uint8_t>(Call("GetColour").ax & 0xFF); }
};

struct ColourCase {
    const char* mode;  // drawing mode selected before SetColour
    uint16_t colour;
    uint8_t stored;
    uint8_t orOverFive;  // pixel 5 after a fill in that colour and mode
};

TEST_P(ColourTest, set_colour_maps_and_selects_planes) {
    // Colours 7 and 8 trade planes while GetColour still reports them as given: 7 draws with plane
    // 3 alone (5 | 8 = 13), 8 with planes 0 to 2 (5 | 7 = 7). Only the low byte counts, so 0x0105
    // is 5. Highlight turns 4 into 15 but leaves 0 at 0.
    const ColourCase cases[] = {
        {"SetOrMode", 3, 3, 5 | 3},        {"SetOrMode", 7, 7, 5 | 8},         {"SetOrMode", 8, 8, 5 | 7},
        {"SetOrMode", 0x0105, 5, 5},       {"SetOrMode", 0, 0, 5},             {"SetXorMode", 3, 3, 5 ^ 3},
        {"SetXorMode", 8, 8, 5 ^ 7},       {"SetHighlightMode", 4, 15, 5 ^ 15}, {"SetHighlightMode", 0, 0, 5},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " colour " + std::to_string(c.colour));
        Call(c.mode);
        Call("SetColour", {c.colour});
        EXPECT_EQ(Colour(), c.stored);
        // Pixel (0, 0) holds 5 (planes 0 and 2), then one pixel is filled.
        for (int k = 0; k < 4; ++k) ega().planes[k][0] = (5 >> k) & 1 ? 0x80 : 0;
        Call("FillRect", {0, 0, 0, 0});
        EXPECT_EQ(Pixel(0, 0), c.orOverFive);
    }
}

TEST_P(ColourTest, colours_above_fifteen_are_ignored) {
    Call("SetColour", {9});
    for (uint16_t c : {16, 255, 0x10}) Call("SetColour", {c});
    EXPECT_EQ(Colour(), 9);
    Call("FillRect", {0, 0, 0, 0});
    EXPECT_EQ(Pixel(0, 0), 9);
}

TEST_P(ColourTest, mode_change_keeps_colour_and_planes_until_next_set_colour) {
    Call("SetColour", {3});
    Call("SetHighlightMode");
    Call("SetOrMode");
    EXPECT_EQ(Colour(), 3);
    Call("FillRect", {0, 0, 0, 0});
    EXPECT_EQ(Pixel(0, 0), 15);  // highlight left all four planes selected
    Call("SetXorMode");
    Call("SetColour", {5});
    // Pixel (1, 0) is still 0, so XOR leaves the colour itself there.
    Call("FillRect", {1, 0, 1, 0});
    EXPECT_EQ(Pixel(1, 0), 5);
}

TEST_P(ColourTest, restore_state_before_any_save_gives_initial_values) {
    Call("SetColour", {4});
    Call("MoveTo", {9, 9});
    Call("SetOrigin", {3, 3});
    Call("RestoreState");
    EXPECT_EQ(Colour(), 15);
    EXPECT_EQ(Call("GetScale").ax, 1);
    // Window (0, 0)-(0, 0) at origin (0, 0) with the pen at (0, 0).
    Call("DrawLineRel", {0, 0});
    Call("FillRect", {0, 0, 5, 5});
    EXPECT_EQ(Lit(0, 0, 10, 10), std::vector<std::string>{"0,0"});
}

TEST_P(ColourTest, restore_passes_saved_colour_through_the_active_map) {
    Call("SetColour", {3});
    Call("SaveState");
    Call("SetHighlightMode");
    // The saved 3 is mapped as a new SetColour would be, and highlight makes it 15.
    Call("RestoreState");
    EXPECT_EQ(Colour(), 15);
}

TEST_P(ColourTest, saved_state_is_one_copy_not_a_stack) {
    Call("SetColour", {2});
    Call("MoveTo", {10, 20});
    Call("SaveState");
    Call("SetColour", {6});
    Call("MoveTo", {30, 40});
    Call("SetOrigin", {100, 50});
    Call("SaveState");
    Window(5, 5, 6, 6);
    Call("RestoreState");
    // If saves were stacked, this second restore would bring back colour 2 and the pen at (10,
    // 20).
    Call("RestoreState");
    EXPECT_EQ(Colour(), 6);
    Call("DrawLineRel", {0, 0});  // pen (30, 40) in window (0, 0)-(639, 199) at origin (100, 50)
    EXPECT_EQ(Pixel(130, 90), 6);
}

TEST_P(ColourTest, screen_extent_is_fixed) {
    Window(-100, -100, 5000, 5000);
    Call("SetOrigin", {7, 7});
    host::Far x = host->Output(2, 0xFFFF);
    host::Far y = host->Output(2, 0xFFFF);
    EXPECT_EQ(Call("GetScreenExtent", {x.segment, x.offset, y.segment, y.offset}).bytesRemoved, 8);
    EXPECT_EQ(host->ReadWord(x), 639);
    EXPECT_EQ(host->ReadWord(y), 199);
}

EGADRV_TARGETS(ColourTest);

}  // namespace
}  // namespace testing_egadrv
