// Clip window, origin and scale, seen through the rectangle operations.
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

// Corners are inclusive, so a single pixel has equal corners and a box is x2 - x1 + 1 wide.
struct Box {
    int x1, y1, x2, y2;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}
constexpr Box nothing = {-1, -1, -1, -1};

class PipelineTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        // A skip in the base SetUp returns only from that function; without this test Open would
        // still run on a target that was not built.
        if (IsSkipped()) return;
        Open(4);
    }
    // The bounding box of the lit pixels, checking that it is filled solid.
    Box LitBox() {
        Box b = nothing;
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x)
                if (Pixel(x, y) != 0) {
                    b = n++ == 0 ? Box{x, y, x, y}
                                 : Box{std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
                }
        // An empty screen is left out because the box of -1s has an area of 1, which would not
        // match n = 0. Otherwise (0,0)-(3,2), say, needs 4 * 3 = 12 lit pixels.
        if (n != 0) {
            EXPECT_EQ(n, (b.x2 - b.x1 + 1) * (b.y2 - b.y1 + 1)) << "not a solid rectangle";
        }
        return b;
    }
    uint16_t Table(uint16_t i) { return machine().ReadWord(pc::Linear(tableSegment, 2 * i)); }
    // Fits the table of Open(4): 4 * 640 words fill 320 paragraphs, plus one. A test that opens
    // another divisor must set this again before calling Table.
    uint16_t tableSegment = static_cast<uint16_t>(pc::arenaEnd - 1 - 321);
};

struct RectCase {
    uint16_t scale;
    Box window;
    int16_t originX, originY;
    int16_t x1, y1, x2, y2;
    Box device;
};

// The rectangle is cut to the window, then each coordinate becomes (value - window start) / scale
// + origin. In the last case x2 gives (-298 + 300) / 3 + 10 = 10 and y2 gives (-1 + 300) / 3 = 99.
TEST_P(PipelineTest, fill_rect_clips_then_maps) {
    const RectCase cases[] = {
        {1, {0, 0, 639, 199}, 0, 0, 10, 10, 5, 20, nothing},  // reversed corners are rejected
        {1, {0, 0, 639, 199}, 0, 0, 20, 5, 30, 4, nothing},
        {1, {0, 0, 639, 199}, 0, 0, -5, -5, 3, 2, {0, 0, 3, 2}},
        {1, {0, 0, 639, 199}, 0, 0, 600, 150, 700, 300, {600, 150, 639, 199}},
        {1, {100, 50, 739, 249}, 0, 0, 100, 50, 100, 50, {0, 0, 0, 0}},
        {1, {100, 50, 199, 149}, 30, 40, 90, 40, 120, 60, {30, 40, 50, 50}},
        {1, {0, 0, 99, 99}, 0, 0, 100, 0, 200, 50, nothing},  // right of the window
        {2, {0, 0, 1279, 399}, 0, 0, 1, 1, 2, 2, {0, 0, 1, 1}},
        {4, {0, 0, 2559, 799}, 0, 0, 0, 0, 3, 3, {0, 0, 0, 0}},
        {4, {0, 0, 2559, 799}, 0, 0, 0, 0, 3, 7, {0, 0, 0, 1}},
        {4, {0, 0, 2559, 799}, 0, 0, -100, -100, 5000, 5000, {0, 0, 639, 199}},
        {3, {-300, -300, 1619, 299}, 10, 0, -300, -300, -298, -1, {10, 0, 10, 99}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "scale " << c.scale << " rect " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        // The erase is clipped and mapped like any rectangle, so scale, window and origin are
        // reset first; otherwise the last case's settings could leave old pixels lit.
        Call("SetScale", {1});
        Window(0, 0, 639, 199);
        Call("SetOrigin", {0, 0});
        Call("EraseRect", {0, 0, 639, 199});
        Call("SetScale", {c.scale});
        Window(int16_t(c.window.x1), int16_t(c.window.y1), int16_t(c.window.x2), int16_t(c.window.y2));
        Call("SetOrigin", {uint16_t(c.originX), uint16_t(c.originY)});
        Call("FillRect", {uint16_t(c.x1), uint16_t(c.y1), uint16_t(c.x2), uint16_t(c.y2)});
        EXPECT_EQ(LitBox(), c.device);
    }
}

TEST_P(PipelineTest, scale_table_holds_groups_of_the_divisor) {
    Call("SetScale", {3});
    EXPECT_EQ(Call("GetScale").ax, 3);
    for (uint16_t i : {0, 1, 2, 3, 4, 5, 1919}) EXPECT_EQ(Table(i), i / 3) << i;
    // Returning to the divisor, directly or through scale 1, rebuilds nothing.
    machine().memory.WriteWord(pc::Linear(tableSegment, 2 * 7), 0x5555);
    Call("SetScale", {3});
    Call("SetScale", {1});
    Call("SetScale", {3});
    // A rebuild would have put 7 / 3 = 2 back over the marker.
    EXPECT_EQ(Table(7), 0x5555);
}

TEST_P(PipelineTest, large_divisors_build_fewer_groups) {
    host = std::make_unique<host::Host>(GetParam());
    host->Load();
    Open(60);
    tableSegment = static_cast<uint16_t>(pc::arenaEnd - 1 - 4801);  // 60 * 640 / 8 + 1
    Call("SetScale", {52});
    // The groups stop within 32,760 entries, short of 52 * 640 = 33,280: 32760 / 52 gives 630
    // groups, so the last value is 629. Divisor 60 gives 546 groups, ending at 545.
    EXPECT_EQ(Table(32759), 629);
    EXPECT_EQ(Table(32760), 32760);  // the identity fill beyond the 32,760 entries
    Call("SetScale", {60});
    EXPECT_EQ(Table(32759), 545);
}

TEST_P(PipelineTest, scales_the_table_cannot_hold_are_refused) {
    // Before any table is built too: no scale passes for the divisor of a table
    // that holds none.
    for (uint16_t s : {0, 0xFFFF}) {
        Call("SetScale", {s});
        EXPECT_EQ(Call("GetScale").ax, 1) << s;
    }
    Call("SetScale", {4});
    for (uint16_t s : {5, 0, 40000}) {
        Call("SetScale", {s});
        EXPECT_EQ(Call("GetScale").ax, 4) << s;
    }
    EXPECT_EQ(Table(2559), 639);
}

TEST_P(PipelineTest, a_window_off_the_screen_writes_nothing_off_it) {
    Window(0, 0, 2000, 2000);
    Call("SetOrigin", {uint16_t(-50), 150});
    // The origin moves this box to x -50..1950 and y 150..2150, of which 0..639 and 150..199 are
    // on the screen.
    Call("FillRect", {0, 0, 2000, 2000});
    EXPECT_EQ(LitBox(), (Box{0, 150, 639, 199}));
    Call("InvertRect", {0, 0, 2000, 2000});
    // The box now starts at x = 700, past the last column, so this erase has no pixel to clear and
    // the invert before it must have emptied the screen.
    Call("SetOrigin", {700, 0});
    Call("EraseRect", {0, 0, 2000, 2000});
    EXPECT_EQ(CountLit(), 0);
}

// The table for scale 4 holds 2,560 entries and ends where video memory starts:
// an offset past it is divided rather than looked up beyond the block.
TEST_P(PipelineTest, offsets_past_the_table_map_by_division_without_reading_past_it) {
    Call("SetScale", {4});
    Window(0, 0, 32767, 199);
    Call("SetOrigin", {uint16_t(-1000), 0});
    std::vector<pc::BusEvent> trace;
    machine().trace = &trace;
    // Both x offsets lie past the last entry, 2559, and divide to 1100; the origin of -1000 brings
    // that to column 100. Rows 0..9 become 0..2.
    Call("FillRect", {4400, 0, 4403, 9});
    // trace is a local vector, so the machine has to let go of it before the test returns.
    machine().trace = nullptr;
    EXPECT_EQ(LitBox(), (Box{100, 0, 100, 2}));
    for (const pc::BusEvent& e : trace)
        EXPECT_FALSE(e.kind == pc::BusEvent::videoRead && e.address >= pc::videoWritableEnd) << e.address;
}

EGADRV_TARGETS(PipelineTest);

}  // namespace
}  // namespace testing_egadrv
