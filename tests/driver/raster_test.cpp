// The raster primitives, reached as a host reaches them: through lines and
// rectangles at scale 1 in a full-screen window at origin (0, 0), where logical
// and device coordinates agree. The glyph and bitmap row writers have no host
// operation of their own yet and are called directly on the native target.
#include "driver/display/raster.h"
#include "driver/text/font8x8.h"
#include "tests/fixture.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace testing_egadrv {
namespace {

using Pixels = std::vector<std::string>;

const uint8_t* Glyph(char c) { return egadrv::font8x8[c - egadrv::fontFirstCode]; }

class RasterTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        if (IsSkipped()) return;
        Open();
        Window(0, 0, 639, 199);
    }
    void Line(const char* op, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        Call(op, {uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2)});
    }
    void ExpectNormalPreset() {
        EXPECT_EQ(ega().graphics.writeMode, 0);
        EXPECT_EQ(ega().graphics.function, pc::Function::orLatch);
        EXPECT_EQ(ega().sequencer.mapMask, 0x0F);
    }
};

// The expected pixels are compared as an ordered list, so they must be given row by row from the
// top, and left to right within a row.
struct LineCase {
    const char* op;
    int16_t x1, y1, x2, y2;
    Pixels lit;  // within (0, 0)-(24, 12)
};

// Swapping the end points must not change a pixel, ties included. Dashes are two pixels on and two
// off, counted from the left end, or from the top of a vertical line. That is why (0, 3) to (3, 0)
// lights (0, 3) and (1, 2) but leaves (2, 1) and (3, 0) dark.
TEST_P(RasterTest, lines_draw_the_walk_in_either_order) {
    const LineCase cases[] = {
        {"DrawLine", 0, 0, 2, 1, {"0,0", "1,0", "2,1"}},
        {"DrawLine", 2, 1, 0, 0, {"0,0", "1,0", "2,1"}},
        {"DrawLine", 0, 0, 1, 2, {"0,0", "0,1", "1,2"}},
        {"DrawLine", 13, 7, 10, 10, {"13,7", "12,8", "11,9", "10,10"}},
        {"DrawLine", 10, 10, 13, 7, {"13,7", "12,8", "11,9", "10,10"}},
        {"DrawLine", 0, 0, 3, 3, {"0,0", "1,1", "2,2", "3,3"}},
        {"DrawLine", 0, 0, 4, 2, {"0,0", "1,0", "2,1", "3,1", "4,2"}},  // e = 0 does not step
        {"DrawDashedLine", 0, 0, 9, 0, {"0,0", "1,0", "4,0", "5,0", "8,0", "9,0"}},
        {"DrawDashedLine", 9, 0, 0, 0, {"0,0", "1,0", "4,0", "5,0", "8,0", "9,0"}},
        {"DrawDashedLine", 5, 9, 5, 0, {"5,0", "5,1", "5,4", "5,5", "5,8", "5,9"}},
        {"DrawDashedLine", 0, 3, 3, 0, {"1,2", "0,3"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.x1) + "," + std::to_string(c.y1) + " " +
                     std::to_string(c.x2) + "," + std::to_string(c.y2));
        // Lit reports whatever is on the screen, so the line of the previous case has to go first.
        Call("EraseRect", {0, 0, 639, 199});
        Line(c.op, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Lit(0, 0, 24, 12), c.lit);
    }
}

// The pixels of the plain walk, one position a step from the end with the
// smaller major coordinate, the minor one stepping when the error is above 0;
// a dashed line's drawn as its pattern says from that end. Scan order, as Lit.
Pixels PlainWalk(bool dashed, int x1, int y1, int x2, int y2) {
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    int a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1, a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
    if (a1 > a2) std::swap(a1, a2), std::swap(b1, b2);
    const int da = a2 - a1, db = std::abs(b2 - b1), step = b2 < b1 ? -1 : 1;
    std::vector<bool> on(640 * 200);
    for (int k = 0, b = b1, e = 2 * db - da; k <= da; ++k) {
        if (!dashed || (k & 3) < 2) on[xMajor ? b * 640 + a1 + k : (a1 + k) * 640 + b] = true;
        if (e > 0) b += step, e -= 2 * da;
        e += 2 * db;
    }
    Pixels lit;
    for (int i = 0; i < 640 * 200; ++i)
        if (on[i]) lit.push_back(std::to_string(i % 640) + "," + std::to_string(i / 640));
    return lit;
}

// A line along the rows goes by runs of pixels a row, cut into bytes; one along
// the columns that runs left is walked from its other end. Both draw the plain
// walk's pixels, at every slope, either way, solid and dashed.
TEST_P(RasterTest, lines_draw_the_plain_walks_pixels) {
    const int ends[][4] = {
        {0, 0, 639, 1},      // runs of 320, many bytes each
        {5, 100, 634, 90},   // runs of 57 upwards
        {3, 3, 630, 60},     // runs of 11: longer than two bytes' window
        {0, 0, 639, 79},     // slope 1/8: runs of 8 and 9
        {7, 20, 88, 29},     // nine pixels from a byte's last bit
        {1, 150, 600, 199},  // runs of 12 down to the last row
        {10, 10, 300, 110},  // slope about 1/3
        {600, 5, 20, 199},   // right to left
        {4, 4, 9, 9},        // diagonal
        {50, 100, 52, 101},  // three pixels
        {100, 0, 90, 199},   // steep, left
        {90, 0, 100, 199},   // steep, right
        {21, 0, 17, 8},      // steep, left, the error at 0 on every other row
        {300, 10, 200, 160}, // slope 3/2 left
        {17, 3, 17, 3},      // a point
        {20, 30, 400, 30},   // a row
    };
    for (const char* op : {"DrawLine", "DrawDashedLine"})
        for (const auto& end : ends)
            for (bool reversed : {false, true}) {
                int x1 = end[0], y1 = end[1], x2 = end[2], y2 = end[3];
                if (reversed) std::swap(x1, x2), std::swap(y1, y2);
                SCOPED_TRACE(testing::Message() << op << " " << x1 << "," << y1 << " " << x2 << "," << y2);
                Call("EraseRect", {0, 0, 639, 199});
                Line(op, int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
                EXPECT_EQ(Lit(0, 0, 639, 199), PlainWalk(std::string(op) == "DrawDashedLine", x1, y1, x2, y2));
            }
}

// Row 5 starts at byte 5 * 80 = 400. Columns 3 to 20 take the last five bits of byte 400 (0x1F),
// all of 401 and the first five bits of 402 (0xF8), so three writes are enough. One write reaches
// all the enabled planes and counts once.
TEST_P(RasterTest, horizontal_span_writes_edge_and_full_bytes) {
    uint64_t writes = ega().counters.videoWrites;
    Line("DrawLine", 3, 5, 20, 5);
    EXPECT_EQ(ega().counters.videoWrites - writes, 3u);
    EXPECT_EQ(ega().planes[0][400], 0x1F);
    EXPECT_EQ(ega().planes[0][401], 0xFF);
    EXPECT_EQ(ega().planes[0][402], 0xF8);

    writes = ega().counters.videoWrites;
    // Both ends fall into byte 1, so the left and right edge masks must be combined into a single
    // write. Column 9 is the second bit from the left, 0x40.
    Line("DrawLine", 9, 0, 9, 0);
    EXPECT_EQ(ega().counters.videoWrites - writes, 1u);
    EXPECT_EQ(ega().planes[3][1], 0x40);

    writes = ega().counters.videoWrites;
    // Columns 0 to 7 fill one byte exactly, with no extra write for an empty edge on either side.
    Call("FillRect", {0, 10, 7, 10});
    EXPECT_EQ(ega().counters.videoWrites - writes, 1u);
    EXPECT_EQ(ega().planes[2][800], 0xFF);
}

// A read loads the latches that OR and XOR combine with, and that keep the pixels outside the bit
// mask. The totals must therefore balance over a line, a fill, an inversion and an erase.
TEST_P(RasterTest, every_video_write_follows_a_read_of_the_same_byte) {
    Line("DrawLine", 3, 5, 300, 150);
    Call("FillRect", {1, 1, 630, 190});
    Call("InvertRect", {7, 7, 8, 100});
    Call("EraseRect", {2, 2, 600, 3});
    EXPECT_EQ(ega().counters.videoReads, ega().counters.videoWrites);
}

// A line along the rows writes each video byte it draws in once, with the
// pixels it has there together; one written per pixel, or a byte written
// again, is more bus cycles for the same picture.
TEST_P(RasterTest, a_shallow_line_writes_each_of_its_bytes_once) {
    const LineCase cases[] = {
        {"DrawLine", 0, 0, 639, 79, {}},        // slope 1/8, eight pixels a row
        {"DrawLine", 3, 150, 301, 50, {}},      // slope 1/3 upwards, off a byte
        {"DrawLine", 5, 5, 600, 190, {}},       // runs of 3 and 4 across byte edges
        {"DrawLine", 0, 0, 100, 99, {}},        // nearly diagonal: a byte a pixel
        {"DrawDashedLine", 0, 0, 639, 79, {}},  // the pattern's gaps write nothing
        {"DrawDashedLine", 7, 100, 400, 20, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.x1) + "," + std::to_string(c.y1) + " " +
                     std::to_string(c.x2) + "," + std::to_string(c.y2));
        Call("EraseRect", {0, 0, 639, 199});
        const uint64_t writes = ega().counters.videoWrites;
        Line(c.op, c.x1, c.y1, c.x2, c.y2);
        uint64_t bytes = 0;
        for (size_t at = 0; at < 80 * 200; ++at) bytes += ega().planes[0][at] != 0;
        EXPECT_EQ(ega().counters.videoWrites - writes, bytes);
    }
}

TEST_P(RasterTest, single_column_fill_is_a_vertical_line) {
    Call("FillRect", {5, 0, 5, 3});
    // The area looked at covers the neighbouring columns too, so a fill that spread over the whole
    // byte of column 5 would show.
    EXPECT_EQ(Lit(0, 0, 10, 10), (Pixels{"5,0", "5,1", "5,2", "5,3"}));
}

TEST_P(RasterTest, erase_and_invert_cover_their_rectangle_and_leave_or_mode) {
    Call("SetColour", {9});
    Call("FillRect", {0, 0, 30, 30});
    // The three column ranges are partial bytes at both ends with a full one between, a single
    // pixel inside a byte, and exactly one byte.
    for (auto [x1, x2] : {std::pair{3, 17}, std::pair{12, 12}, std::pair{8, 15}}) {
        SCOPED_TRACE(x1);
        Call("InvertRect", {uint16_t(x1), 2, uint16_t(x2), 6});
        // Colour 9 inverted in all four planes is 9 ^ 15 = 6. The loop reaches beyond the
        // rectangle so that a spill into its surroundings is caught as well.
        for (int y = 0; y <= 8; ++y)
            for (int x = 0; x <= 30; ++x)
                ASSERT_EQ(Pixel(x, y), x >= x1 && x <= x2 && y >= 2 && y <= 6 ? 9 ^ 15 : 9) << x << "," << y;
        // Inverting twice gives the first colour back, so the whole 31 by 31 block is lit again
        // for the erase.
        Call("InvertRect", {uint16_t(x1), 2, uint16_t(x2), 6});
        EXPECT_EQ(Lit(0, 0, 30, 30).size(), 31u * 31u);
        ExpectNormalPreset();
        Call("EraseRect", {uint16_t(x1), 10, uint16_t(x2), 12});
        for (int x = 0; x <= 30; ++x) ASSERT_EQ(Pixel(x, 11), x >= x1 && x <= x2 ? 0 : 9) << x;
        ExpectNormalPreset();
        // Repairs the erased rows, since the next column range expects colour 9 throughout.
        Call("FillRect", {0, 10, 30, 12});
    }
}

TEST_P(RasterTest, fill_covers_exactly_its_rectangle) {
    // The fixed seed gives the same 40 rectangles on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        int x1 = int(random() % 640), x2 = int(random() % 640), y1 = int(random() % 200), y2 = int(random() % 200);
        // FillRect rejects reversed corners, so the random ones are put in order.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        Call("EraseRect", {0, 0, 639, 199});
        Call("FillRect", {uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2)});
        // An exact count rules out both gaps and spilled pixels, and the two corners then show
        // that the rectangle is in the right place.
        EXPECT_EQ(CountLit(), (x2 - x1 + 1) * (y2 - y1 + 1)) << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_EQ(Pixel(x1, y1), 15);
        EXPECT_EQ(Pixel(x2, y2), 15);
    }
}

EGADRV_TARGETS(RasterTest);

// The writers that text and bitmaps will use, on the native driver directly.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.Load();
        host::Far seg = host.Output(2), status = host.Output(1);
        host.Call("OpenGraphics", {seg.segment, seg.offset, 1, status.segment, status.offset});
    }
    void TearDown() override { ExpectNoGuardRecords(host.machine().guard); }
    // Row y as a string of '#' and '.' over columns x..x + n - 1.
    std::string Row(int x, int y, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += host.machine().ega.Pixel(x + i, y) ? '#' : '.';
        return s;
    }
    host::Host host{host::Target::native};
};

TEST_F(WriterTest, glyph_rows_go_upwards_from_the_base_row) {
    egadrv::WriteGlyph(Glyph('A'), false, 16, 20);  // byte-aligned
    egadrv::WriteGlyph(Glyph('A'), false, 43, 20);  // three pixels into a byte
    // 'A': 00 82 82 FE 82 82 44 38, base row first.
    EXPECT_EQ(Row(16, 20, 8), "........");
    EXPECT_EQ(Row(16, 19, 8), "#.....#.");
    EXPECT_EQ(Row(16, 17, 8), "#######.");
    EXPECT_EQ(Row(16, 13, 8), "..###...");
    EXPECT_EQ(Row(40, 17, 16), "...#######......");
    EXPECT_EQ(Row(40, 13, 16), ".....###........");
}

TEST_F(WriterTest, glyph_overbar_row_and_no_glyph) {
    egadrv::WriteGlyph(Glyph('A'), true, 16, 20);
    EXPECT_EQ(Row(16, 10, 8), "########");  // y - 10 when aligned
    EXPECT_EQ(Row(16, 11, 8), "........");
    egadrv::WriteGlyph(Glyph('A'), true, 43, 40);
    EXPECT_EQ(Row(40, 31, 16), "...########.....");  // y - 9 otherwise
    uint64_t writes = host.machine().ega.counters.videoWrites;
    egadrv::WriteGlyph(nullptr, false, 0, 50);
    egadrv::WriteGlyph(nullptr, true, 0, 50);
    EXPECT_EQ(host.machine().ega.counters.videoWrites, writes);
    // An overbar above row 0 is dropped; the glyph itself still draws.
    egadrv::WriteGlyph(Glyph('A'), true, 0, 7);
    egadrv::WriteGlyph(Glyph('A'), true, 9, 8);
    EXPECT_EQ(Row(0, 4, 8), "#######.");
}

TEST_F(WriterTest, bitmap_rows_shift_into_one_more_byte) {
    const uint8_t bits[] = {0xF0, 0x81, 0xFF, 0x01};
    host::Far at = host.Place(bits);
    host.machine().guard.AllowHostRead(at.linear(), sizeof bits);  // as a call handing them over would
    uint64_t writes = host.machine().ega.counters.videoWrites;
    egadrv::WriteBitmapRows({at.offset, at.segment}, 4, 1, 3, 30);
    EXPECT_EQ(host.machine().ega.counters.videoWrites - writes, 8u);
    EXPECT_EQ(Row(0, 30, 16), "...####.........");
    EXPECT_EQ(Row(0, 31, 16), "...#......#.....");
    EXPECT_EQ(Row(0, 32, 16), "...########.....");
    EXPECT_EQ(Row(0, 33, 16), "..........#.....");
    egadrv::WriteBitmapRows({at.offset, at.segment}, 2, 2, 64, 40);
    EXPECT_EQ(Row(64, 40, 16), "####....#......#");
    EXPECT_EQ(Row(64, 41, 16), "########.......#");
}

}  // namespace
}  // namespace testing_egadrv
