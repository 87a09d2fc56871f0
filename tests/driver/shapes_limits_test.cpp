// The largest shapes the words allow: each call ends (on the emulated CPU too,
// within its instruction bound) and writes nothing off the screen.
#include "tests/driver/shapes_fixture.h"

namespace testing_egadrv {
namespace {

using ShapesLimitsTest = ShapesTest;

TEST_P(ShapesLimitsTest, the_largest_shapes_end_and_stay_on_the_screen) {
    struct Case {
        const char* op;
        std::vector<int> args;
        // False makes no claim about how much is lit; such a case is held only to ending and to
        // the off-screen check.
        bool fillsScreen;
    };
    // Coordinates at the ends of the signed 16-bit range make differences that overrun it: from
    // -32768 to 32767 is 65535, which as a signed word reads -1.
    const Case cases[] = {
        {"DrawOval", {320, 100, 32767, 32767, 1}, true},
        {"DrawOval", {320, 100, 32767, 32767, 0}, false},
        {"DrawOval", {320, 100, 32767, 100, 1}, false},
        {"DrawOval", {-32768, -32768, 32767, 32767, 1}, false},
        {"DrawWideLine", {-32768, -32768, 32767, 32767, 32767, 2}, false},
        {"DrawWideLine", {-32768, -32000, 32767, 31000, 32767, 1}, false},
        {"DrawWideLine", {-30000, 100, 30000, 90, 32767, 0}, false},
        {"DrawThickArc", {320, 100, 320, -32768, 320, 32767, 1, 32767}, false},
        {"DrawThickArc", {320, 100, 32767, -32768, 32767, 32767, 32000, 767}, false},
        {"DrawGrid", {1}, false},
        {"DrawBoldLine", {-32768, -32768, 32767, 32767}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.op << " " << ::testing::PrintToString(c.args));
        ClearScreen();
        // Narrowing keeps the low 16 bits, so -32768 is passed as 0x8000.
        std::vector<uint16_t> w(c.args.begin(), c.args.end());
        host->Call(static_cast<uint8_t>(host::SlotByName(c.op)), w);
        if (c.fillsScreen) {
            EXPECT_EQ(Screen().size(), 640u * 200);
        }
        // A plane shows 80 bytes for each of 200 rows, so index 16000 is the first byte past the
        // screen. ASSERT ends the test at the first stray byte instead of reporting thousands.
        for (const auto& plane : ega().planes)
            for (size_t i = 16000; i < plane.size(); ++i) ASSERT_EQ(plane[i], 0) << "video byte " << i;
    }
}

EGADRV_TARGETS(ShapesLimitsTest);

}  // namespace
}  // namespace testing_egadrv
