// The call fuzzer's checks of what was drawn: each fault it is there to see is
// reported, and what the window, origin and scale make of a call is not.
#include "fuzz/drawn.h"

#include <gtest/gtest.h>

#include <functional>

namespace testing_egadrv {
namespace {

using calls::Screen;

// Both corners are inclusive, so columns 20 to 119 are 100 pixels wide. f gets the pixel's old
// value, which lets one routine stand for OR, XOR, erase and invert. A right or bottom edge below
// its opposite paints nothing.
void Paint(Screen& screen, int left, int top, int right, int bottom, const std::function<uint8_t(uint8_t)>& f) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) screen.SetPixel(x, y, f(screen.Pixel(x, y)));
}

// Window (100,50)-(499,149) at origin (20,10): device (20,10)-(419,109) at
// scale 1, (20,10)-(219,59) at scale 2.
egadrv::DriverState StateAt(uint16_t scale, uint8_t function) {
    // A point maps to (x - clipLeft) / scale + originX, and likewise for y. At scale 2, x = 103
    // gives 3 / 2 = 1 and so column 21. The pen starts on the window's top left corner, device
    // (20, 10), where the DrawLineRel case begins its line.
    egadrv::DriverState state;
    state.view = {.colour = 3,
                  .scale = scale,
                  .penX = 100,
                  .penY = 50,
                  .clipLeft = 100,
                  .clipTop = 50,
                  .clipRight = 499,
                  .clipBottom = 149,
                  .originX = 20,
                  .originY = 10};
    state.planeMask = 3;
    state.drawFunction = function;
    // The table is marked as built for the scale in use; the test overrides this to get a scale
    // without one.
    state.tableScale = scale;
    state.scaleTableSegment = 0x8000;
    return state;
}

// These go into drawFunction, and Or3 and Xor3 are what each mode makes of a pixel with colour 3:
// over ground 0 OR gives 3, over ground 5 XOR gives 6.
constexpr uint8_t modeOr = 0x10, modeXor = 0x18;
uint8_t Or3(uint8_t p) { return p | 3; }
uint8_t Xor3(uint8_t p) { return p ^ 3; }

// One call together with a hand-painted result. The driver is not run: drawn plays its part, so a
// case can leave a fault that a working driver would not.
struct DrawnCase {
    const char* what;
    const char* name;
    std::vector<uint16_t> words;
    uint16_t scale;
    uint8_t function;
    uint8_t ground;                      // every pixel before the call
    std::function<void(Screen&)> drawn;  // what the call left
    const char* fault;                   // the start of the report; "" for none
};

// clang-format off
const DrawnCase drawnCases[] = {
    {"a fill as asked", "FillRect", {100, 50, 199, 59}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 10, 119, 19, Or3); }, ""},
    {"a fill a column short", "FillRect", {100, 50, 499, 59}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 10, 418, 19, Or3); }, "FillRect (100,50)-(499,59) left (419, 10) 0 -> 0, not 3"},
    {"a fill cut to the window", "FillRect", {0, 0, 900, 300}, 1, modeXor, 5,
     [](Screen& s) { Paint(s, 20, 10, 419, 109, Xor3); }, ""},
    {"a fill at scale 2", "FillRect", {100, 50, 103, 53}, 2, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 10, 21, 11, Or3); }, ""},
    {"a fill one row too far", "FillRect", {100, 50, 103, 53}, 2, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 10, 21, 12, Or3); }, "FillRect (100,50)-(103,53) left (20, 12) 0 -> 3, not 0"},
    {"reversed corners draw nothing", "FillRect", {200, 50, 199, 59}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 119, 10, 120, 19, Or3); }, "FillRect (200,50)-(199,59) left (119, 10) 0 -> 3"},
    {"an erase that keeps its last column", "EraseRect", {100, 50, 499, 149}, 1, modeOr, 15,
     [](Screen& s) { Paint(s, 20, 10, 418, 109, [](uint8_t) { return 0; }); },
     "EraseRect (100,50)-(499,149) left (419, 10) 15 -> 15, not 0"},
    {"an invert as asked", "InvertRect", {150, 60, 160, 70}, 1, modeOr, 6,
     [](Screen& s) { Paint(s, 70, 20, 80, 30, [](uint8_t p) { return p ^ 15; }); }, ""},
    {"a line inside the window", "DrawLine", {100, 50, 110, 50}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 10, 30, 10, Or3); }, ""},
    {"a line short of its end", "DrawLine", {100, 50, 110, 50}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 10, 29, 10, Or3); }, "DrawLine (100,50)-(110,50): its end at (30, 10) 0 -> 0, not 3"},
    {"a relative line from the pen at scale 2", "DrawLineRel", {4, 0}, 2, modeXor, 9,
     [](Screen& s) { Paint(s, 20, 10, 22, 10, Xor3); }, ""},
    {"a line that leaves the window", "DrawLine", {100, 50, 110, 50}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 19, 10, 30, 10, Or3); },
     "DrawLine changed (19, 10) 0 -> 3 outside the window's device rectangle (20,10)-(419,109)"},
    {"a dot set that leaves the window", "DrawDots", {1}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 420, 109, 420, 109, Or3); }, "DrawDots changed (420, 109)"},
    {"nothing maps at a scale without its table", "FillRect", {100, 50, 103, 53}, 3, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 10, 20, 10, Or3); },
     "FillRect changed (20, 10) 0 -> 3 outside the window's device rectangle (0,0)-(-1,-1)"},
    {"a grid divides by a scale with no table", "DrawGrid", {8}, 3, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 10, 20, 10, Or3); }, ""},
    {"a grid still keeps to the window there", "DrawGrid", {8}, 3, modeOr, 0,
     [](Screen& s) { Paint(s, 154, 10, 154, 10, Or3); },
     "DrawGrid changed (154, 10) 0 -> 3 outside the window's device rectangle (20,10)-(153,43)"},
    {"a window with reversed edges is beyond what the model judges", "FillRect", {0, 0, 900, 300}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 0, 0, 0, 5, Or3); }, ""},
    {"text may draw its overbar up to three rows above", "DrawText", {0, 0}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 7, 27, 7, Or3); }, ""},
    {"text no further", "DrawText", {0, 0}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 20, 6, 27, 6, Or3); }, "DrawText changed (20, 6)"},
    {"the banner is not held to the window", "ShowBanner", {}, 1, modeOr, 0,
     [](Screen& s) { Paint(s, 0, 0, 639, 7, Or3); }, ""},
};
// clang-format on

TEST(DrawnChecks, each_fault_is_reported_and_the_mapping_is_not) {
    for (const DrawnCase& c : drawnCases) {
        // MakeCall supplies the pieces, and only those of kind word take values from the case, in
        // order. Pieces of other kinds are passed over without using up a word, so c.words lists
        // just the word arguments.
        calls::Action action = calls::MakeCall(c.name);
        for (size_t i = 0, w = 0; i < action.pieces.size() && w < c.words.size(); ++i)
            if (action.pieces[i].kind == host::Piece::Kind::word) action.pieces[i].word = c.words[w++];
        egadrv::DriverState state = StateAt(c.scale, c.function);
        // A table built for 2 does not serve scale 3. FillRect then maps to an empty rectangle,
        // while DrawGrid is still judged by dividing: 399 / 3 = 133 and 99 / 3 = 33 put its far
        // corner at (153, 43).
        if (c.scale == 3) state.tableScale = 2;
        // The right edge becomes 99, one less than the left edge of 100. The case is picked out by
        // the start of its what text, so rewording that text would leave it with the ordinary
        // window, and its pixels in column 0 would lie outside.
        if (std::string_view(c.what).starts_with("a window with reversed")) state.view.clipRight = 99;
        Screen before;
        Paint(before, 0, 0, 639, 199, [&](uint8_t) { return c.ground; });
        // Starting from a copy means the two screens differ only where drawn paints, so a pixel it
        // misses keeps the ground value, as in the fill that stops at column 418 and leaves 419 at
        // 0.
        Screen after = before;
        c.drawn(after);
        const std::string fault = calls::DrawnFault(action, state, before, after);
        // A case without a fault needs an empty report, whereas the others match only its
        // beginning, so a table entry can stop once it has named the call and the pixel.
        if (*c.fault == 0)
            EXPECT_EQ(fault, "") << c.what;
        else
            EXPECT_TRUE(fault.starts_with(c.fault)) << c.what << ": " << fault;
    }
}

}  // namespace
}  // namespace testing_egadrv
