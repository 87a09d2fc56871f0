// Every shape family drawn twice in XOR and highlight mode over a pattern
// gives the pattern back: whatever a shape draws, twice over, toggles each
// pixel an even number of times, however its parts overlap.
#include "tests/driver/shapes_fixture.h"

namespace testing_egadrv {
namespace {

class ShapesXorTest : public ShapesTest {
  protected:
    // Bands of every colour, crossed by lines.
    void Pattern() {
        // Sixteen bands 40 pixels wide tile the 640 columns; c = 15 fills 600 to 639. The lines
        // stay within rows 0 to 199, the last running from row 195 to row 4.
        for (int c = 0; c < 16; ++c) {
            Call("SetColour", {uint16_t(c)});
            Op("FillRect", {c * 40, 0, c * 40 + 39, 199});
            Call("SetColour", {uint16_t(15 - c)});
            Op("DrawLine", {0, c * 13, 639, 199 - c * 13});
        }
    }
};

TEST_P(ShapesXorTest, drawing_each_shape_twice_gives_the_pattern_back) {
    struct Case {
        const char* op;
        std::vector<int> args;
    };
    // Seven pairs, matching the count of 7 passed to DrawDots below; a pair added here needs that
    // count raised.
    std::vector<uint16_t> dotWords = {300, 100, 1, 0, 2, 0, 1, 0, uint16_t(-5), 7, 40, uint16_t(-60), 400, 10};
    const Case cases[] = {
        {"DrawWideLine", {100, 30, 500, 170, 15, 0}},
        {"DrawWideLine", {100, 30, 500, 170, 15, 1}},
        {"DrawWideLine", {100, 30, 500, 170, 15, 2}},
        {"DrawWideLine", {50, 150, 150, 50, 9, 2}},
        {"DrawWideLine", {20, 100, 620, 100, 13, 2}},
        {"DrawWideLine", {-50, -20, 700, 260, 31, 2}},
        {"DrawWideLine", {300, 100, 300, 100, 7, 2}},
        {"DrawWideLineRel", {-120, 33, 6, 2}},
        {"DrawOval", {320, 100, 20, 20, 0}},
        {"DrawOval", {320, 100, 20, 20, 1}},
        {"DrawOval", {320, 100, 60, 15, 0}},
        {"DrawOval", {320, 100, 60, 15, 1}},
        {"DrawOval", {320, 100, 9, 80, 1}},
        {"DrawOval", {630, 5, 40, 40, 1}},
        {"DrawOvalRel", {5, 5, 3, 3, 1}},
        {"DrawBoldLine", {10, 10, 600, 190}},
        {"DrawBoldLine", {10, 10, 190, 190}},
        {"DrawBoldLineRel", {0, -150}},
        {"DrawGrid", {7}},
        {"DrawGridOffset", {11, 5, 3}},
        {"DrawThickArc", {320, 100, 400, 20, 320, 190, 30, 15}},
        {"DrawThickArc", {320, 100, 250, 100, 320, 20, 50, 9}},
        {"DrawThickArc", {320, 100, 320, 190, 320, 10, 70, 21}},
    };
    for (bool scaled : {false, true}) {
        ClearScreen();
        // The pass before leaves highlight mode set, so mode, scale and window are put back first.
        // Painting at scale 1 in both passes gives the shapes the same pattern, whatever scale
        // they are drawn at.
        Call("SetOrMode");
        Call("SetScale", {1});
        Window(0, 0, 639, 199);
        Pattern();
        if (scaled) {
            Call("SetScale", {2});
            Window(0, 0, 1279, 399);
        }
        const auto pattern = ega().planes;
        for (const char* mode : {"SetXorMode", "SetHighlightMode"}) {
            Call(mode);
            // Pattern ends with colour 15 - 15 = 0, which would toggle nothing under XOR and let
            // every comparison pass.
            Call("SetColour", {11});
            // The pattern is not repainted between cases, so a shape that fails to cancel makes
            // later comparisons fail too; look at the first failure.
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << mode << (scaled ? " scale 2 " : " ") << c.op << " "
                                                  << ::testing::PrintToString(c.args));
                for (int twice = 0; twice < 2; ++twice) {
                    // The Rel forms start from the pen, so both drawings need the same start:
                    // DrawWideLineRel by (-120, 33) runs from (200, 60) to (80, 93) each time.
                    Op("MoveTo", {200, 60});
                    std::vector<uint16_t> w(c.args.begin(), c.args.end());
                    host->Call(static_cast<uint8_t>(host::SlotByName(c.op)), w);
                }
                // Whole planes are compared, bytes past the screen included. EXPECT_TRUE on ==
                // keeps a failure from printing their contents.
                EXPECT_TRUE(ega().planes == pattern);
            }
            for (int twice = 0; twice < 2; ++twice) {
                host::Far at = host->PlaceWords(dotWords);
                Call("DrawDots", {7, at.segment, at.offset});
            }
            EXPECT_TRUE(ega().planes == pattern) << mode << " DrawDots";
        }
    }
}

EGADRV_TARGETS(ShapesXorTest);

}  // namespace
}  // namespace testing_egadrv
