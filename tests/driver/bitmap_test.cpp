// Bitmaps drawn at the pen: clipping in whole rows and bytes, the scale, and the
// eight orientations built in the ScratchBuffer.
#include <random>

#include "tests/driver/bus_text.h"
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

using Pixels = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

class BitmapTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        if (IsSkipped()) return;
        Open(4, &scratch);
        Window(0, 0, 639, 199);
    }
    // DrawBitmap with the pen first put at (x, y) by the bitmap's own move.
    void Draw(const Bytes& bytes, int rows, int bytesPerRow, int x, int y, int srcMaxX = 0, int srcMaxY = 0,
              int orientation = 0) {
        Call("MoveTo", {0, 0});
        host::Far at = host->Place(bytes);
        Call("DrawBitmap", {at.segment, at.offset, uint16_t(rows), uint16_t(bytesPerRow), uint16_t(x), uint16_t(y),
                            uint16_t(srcMaxX), uint16_t(srcMaxY), uint16_t(orientation)});
    }
    void Clear() {
        for (auto& plane : ega().planes) std::fill_n(plane.begin(), 16000, 0);
    }
    // Where the pen is: a zero-length line there plots it.
    Pixels PenPixel() {
        Clear();
        Call("DrawLineRel", {0, 0});
        return Lit(0, 0, 639, 199);
    }
    void FillScratch(uint8_t value) {
        for (uint32_t i = 0; i < 16384; ++i) machine().memory.WriteByte(pc::Linear(scratch, 0) + i, value);
    }
    uint8_t ScratchByte(int i) { return machine().ReadByte(pc::Linear(scratch, uint16_t(i))); }
    Bytes ScratchBytes(int from, int count) {
        Bytes b;
        for (int i = 0; i < count; ++i) b.push_back(ScratchByte(from + i));
        return b;
    }
    // The pixels of bytes firstByte.. and rows firstRow.. of a bitmap, placed
    // with that part's top-left corner at device (x, y).
    static Pixels Part(const Bytes& bitmap, int bytesPerRow, int firstRow, int rows, int firstByte, int bytes, int x,
                       int y) {
        Pixels p;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 8 * bytes; ++c) {
                int bit = 8 * firstByte + c;
                if (bitmap[(firstRow + r) * bytesPerRow + bit / 8] >> (7 - bit % 8) & 1)
                    p.push_back(std::to_string(x + c) + "," + std::to_string(y + r));
            }
        std::sort(p.begin(), p.end(), [](const std::string& a, const std::string& b) {
            int ax = std::stoi(a), ay = std::stoi(a.substr(a.find(',') + 1));
            int bx = std::stoi(b), by = std::stoi(b.substr(b.find(',') + 1));
            return ay != by ? ay < by : ax < bx;
        });
        return p;
    }
    static Bytes Random(size_t n, unsigned seed) {
        std::mt19937 random(seed);
        Bytes b(n);
        for (uint8_t& v : b) v = static_cast<uint8_t>(random());
        return b;
    }
    uint16_t scratch = 0;
};

struct ClipCase {
    const char* what;
    uint16_t scale;
    int16_t left, top, right, bottom;
    int rows, bytesPerRow, x, y;
    // What is drawn: rows and bytes of the bitmap, and where; rows 0 for nothing.
    int firstRow, drawRows, firstByte, drawBytes, deviceX, deviceY;
};

TEST_P(BitmapTest, clipping_drops_whole_rows_and_bytes) {
    const ClipCase cases[] = {
        {"window corner", 1, 100, 50, 300, 150, 10, 4, 97, 45, 5, 5, 1, 3, 5, 0},
        {"unclipped", 1, 0, 0, 639, 199, 5, 2, 624, 20, 0, 5, 0, 2, 624, 20},
        {"second byte past the right edge", 1, 0, 0, 639, 199, 5, 2, 630, 20, 0, 5, 0, 1, 630, 20},
        {"left of the screen", 1, 0, 0, 639, 199, 5, 2, -3, 20, 0, 5, 1, 1, 5, 20},
        {"cut at the top", 1, 0, 10, 639, 199, 6, 2, 33, 7, 3, 3, 0, 2, 33, 0},
        {"cut at the bottom", 1, 0, 0, 639, 100, 6, 3, 41, 98, 0, 3, 0, 3, 41, 98},
        {"first row on the window's last row", 1, 0, 0, 639, 100, 6, 2, 41, 100, 0, 1, 0, 2, 41, 100},
        {"right of the window", 1, 0, 0, 639, 199, 5, 2, 700, 20, 0, 0, 0, 0, 0, 0},
        {"narrower than a byte at the edge", 1, 0, 0, 100, 199, 5, 1, 95, 20, 0, 0, 0, 0, 0, 0},
        {"no rows", 1, 0, 0, 639, 199, 0, 2, 20, 20, 0, 0, 0, 0, 0, 0},
        {"negative rows", 1, 0, 0, 639, 199, -3, 2, 20, 20, 0, 0, 0, 0, 0, 0},
        {"scale 2: device size", 2, 0, 0, 1279, 399, 8, 2, 100, 50, 0, 8, 0, 2, 50, 25},
        {"scale 3: rounded up at the top", 3, 0, 0, 1919, 599, 6, 1, 30, -4, 2, 4, 0, 1, 10, 1},
        {"scale 3: right edge", 3, 0, 0, 299, 599, 4, 3, 270, 30, 0, 4, 0, 1, 90, 10},  // 14 columns cut: 2 bytes
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        Call("SetScale", {c.scale});
        Window(c.left, c.top, c.right, c.bottom);
        Call("SetColour", {6});
        Clear();
        Bytes bitmap = Random(size_t(std::max(c.rows, 0) * c.bytesPerRow), unsigned(c.x));
        Draw(bitmap, c.rows, c.bytesPerRow, c.x, c.y);
        Pixels expected;
        if (c.drawRows > 0)
            expected =
                Part(bitmap, c.bytesPerRow, c.firstRow, c.drawRows, c.firstByte, c.drawBytes, c.deviceX, c.deviceY);
        EXPECT_EQ(Lit(0, 0, 639, 199), expected);
        for (const std::string& p : expected) ASSERT_EQ(Pixel(std::stoi(p), std::stoi(p.substr(p.find(',') + 1))), 6);
        // The pen moved to the bitmap's corner whatever was drawn: seen at scale
        // 4 through a window round every case.
        Call("SetScale", {4});
        Window(-1000, -1000, 1559, 1559);
        Call("SetOrigin", {uint16_t(-200), uint16_t(-200)});
        EXPECT_EQ(PenPixel(),
                  (Pixels{std::to_string((c.x + 1000) / 4 - 200) + "," + std::to_string((c.y + 1000) / 4 - 200)}));
        Call("SetOrigin", {0, 0});
    }
}

// A bitmap cut only at the top or bottom goes to the row writer in one call;
// one cut at a side goes row by row. Each call of the row writer sets the
// planes of the colour first.
TEST_P(BitmapTest, row_writer_calls_one_for_whole_rows_one_per_row_otherwise) {
    struct Case {
        int16_t left, top, right, bottom;
        int x, y;
        long calls;
    };
    const Case cases[] = {
        {0, 0, 639, 199, 20, 20, 1},  {0, 25, 639, 199, 20, 20, 1}, {0, 0, 639, 25, 20, 20, 1},
        {0, 0, 639, 199, -9, 20, 10}, {0, 0, 40, 199, 17, 20, 10},
    };
    Bytes bitmap = Random(40, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.top) + "," + std::to_string(c.right));
        Window(c.left, c.top, c.right, c.bottom);
        std::vector<std::string> bus = BusOf(machine(), [&] { Draw(bitmap, 10, 4, c.x, c.y); });
        EXPECT_EQ(std::count_if(bus.begin(), bus.end(), [](const std::string& e) { return e.rfind("seq 2=", 0) == 0; }),
                  c.calls);
    }
}

// The source 3 pixels wide and 2 rows high, C0 20, in every orientation; the
// result drawn at (0, 0) and left in the ScratchBuffer.
TEST_P(BitmapTest, orientations_of_a_small_source) {
    struct Case {
        int orientation;
        Bytes result;
        int at;  // where the result lies in the ScratchBuffer
    };
    const Case cases[] = {
        {1, {0x40, 0x80, 0x80}, 0},      {2, {0x80, 0x60}, 0},         {3, {0x40, 0x40, 0x80}, 0}, {4, {0x60, 0x80}, 0},
        {5, {0x80, 0x80, 0x40}, 0},      {6, {0x20, 0xC0}, 0x2000},    {7, {0x80, 0x40, 0x40}, 0}, {8, {0x80, 0x60}, 0},
        {0x0101, {0x40, 0x80, 0x80}, 0}, {0x0E, {0x20, 0xC0}, 0x2000}, {0, {0xC0, 0x20}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Clear();
        FillScratch(0xA5);
        int rows = int(c.result.size());
        Draw({0xC0, 0x20}, rows, 1, 0, 0, 2, 1, c.orientation);
        EXPECT_EQ(Lit(0, 0, 639, 199), Part(c.result, 1, 0, rows, 0, 1, 0, 0));
        if (c.at >= 0) {
            EXPECT_EQ(ScratchBytes(c.at, rows), c.result);
        }
        // A reversal alone leaves half A untouched.
        if (c.at == 0x2000) {
            EXPECT_EQ(ScratchBytes(0, 16), Bytes(16, 0xA5));
        }
    }
}

// Result pixel (u, v) of source pixel (i, j) of a maxX x maxY source, orientations 1 to 7.
static std::pair<int, int> Place(int o, int i, int j, int maxX, int maxY) {
    switch (o) {
        case 1:
            return {j, maxX - i};
        case 2:
            return {maxX - i, maxY - j};
        case 3:
            return {maxY - j, i};
        case 4:
            return {maxX - i, j};
        case 5:
            return {j, i};
        case 6:
            return {i, maxY - j};
        default:
            return {maxY - j, maxX - i};
    }
}

// Larger asymmetric sources against the orientation table: result pixel (u, v)
// of source pixel (i, j), every bit outside the picture clear, and the cleared
// area of half A zero. The sizes put the picture's edges inside a byte, on a
// byte's last pixel, and below one byte.
TEST_P(BitmapTest, orientations_map_every_pixel_and_clear_the_rest) {
    const struct { int maxX, maxY; } sizes[] = {{12, 20}, {15, 23}, {2, 9}, {30, 5}, {0, 0}};
    for (const auto& size : sizes) {
        const int maxX = size.maxX, maxY = size.maxY, bs = maxX / 8 + 1, bd = maxY / 8 + 1;
        Bytes source = Random(size_t((maxY + 1) * bs), uint32_t(4 + maxX));
        auto set = [&](int i, int j) { return source[size_t(j * bs + i / 8)] >> (7 - i % 8) & 1; };
        const int clearedBytes = 2 * ((((maxX + 9) * (maxY + 9) / 8 + 1) >> 1) + 1);
        for (int o = 1; o < 8; ++o) {
            SCOPED_TRACE(testing::Message() << maxX << " x " << maxY << ", orientation " << o);
            bool quarter = o == 1 || o == 3 || o == 5 || o == 7;
            int rows = quarter ? maxX + 1 : maxY + 1, rowBytes = quarter ? bd : bs;
            Bytes expected(size_t(rows * rowBytes), 0);
            if (o == 6)  // whole rows reversed, bits past the picture included
                for (int j = 0; j <= maxY; ++j)
                    std::copy_n(&source[size_t(j * bs)], bs, &expected[size_t((maxY - j) * bs)]);
            else
                for (int j = 0; j <= maxY; ++j)
                    for (int i = 0; i <= maxX; ++i) {
                        if (!set(i, j)) continue;
                        auto [u, v] = Place(o, i, j, maxX, maxY);
                        expected[size_t(v * rowBytes + u / 8)] |= uint8_t(0x80 >> (u % 8));
                    }
            Clear();
            FillScratch(0xA5);
            Draw(source, rows, rowBytes, 300, 100, maxX, maxY, o);
            EXPECT_EQ(Lit(0, 0, 639, 199), Part(expected, rowBytes, 0, rows, 0, rowBytes, 300, 100));
            if (o == 6) {
                EXPECT_EQ(ScratchBytes(0x2000, rows * rowBytes), expected);
                EXPECT_EQ(ScratchBytes(0, 64), Bytes(64, 0xA5));
                continue;
            }
            EXPECT_EQ(ScratchBytes(0, rows * rowBytes), expected);
            EXPECT_EQ(ScratchBytes(rows * rowBytes, clearedBytes - rows * rowBytes),
                      Bytes(size_t(clearedBytes - rows * rowBytes), 0));
            EXPECT_EQ(ScratchByte(clearedBytes), 0xA5);
        }
    }
}

TEST_P(BitmapTest, reversal_alone_carries_the_bits_past_the_picture) {
    Draw({0xC7, 0x27}, 2, 1, 0, 0, 2, 1, 6);
    EXPECT_EQ(Lit(0, 0, 7, 1), (Pixels{"2,0", "5,0", "6,0", "7,0", "0,1", "1,1", "5,1", "6,1", "7,1"}));
    Clear();
    Draw({0xC7, 0x27}, 2, 1, 0, 0, 2, 1, 4);  // reversal then half turn: only the picture
    EXPECT_EQ(Lit(0, 0, 7, 1), (Pixels{"1,0", "2,0", "0,1"}));
}

// The transform runs only for a bitmap that draws something.
TEST_P(BitmapTest, nothing_to_draw_leaves_the_scratch_buffer_alone) {
    FillScratch(0xA5);
    Bytes source = Random(16, 1);
    Draw(source, 8, 2, 700, 20, 7, 15, 1);  // right of the window
    Window(0, 0, 12, 199);
    Draw(source, 8, 2, 8, 20, 7, 15, 3);  // narrower than a byte at the right edge
    Window(0, 0, 639, 199);
    Draw(source, 0, 2, 20, 20, 7, 15, 5);
    EXPECT_EQ(ScratchBytes(0, 16384), Bytes(16384, 0xA5));
    EXPECT_EQ(CountLit(), 0);
}

// Requests outside the contract draw nothing and write nothing outside the
// screen and the ScratchBuffer, nor read past a transform's scratch half
// (the guard watches every access).
TEST_P(BitmapTest, requests_beyond_the_contract_draw_nothing) {
    struct Case {
        const char* what;
        uint16_t scale;
        int16_t right, bottom, originX, originY;
        int rows, bytesPerRow, x, y, srcMaxX, srcMaxY, orientation;
    };
    const Case cases[] = {
        {"bytesPerRow 0", 1, 639, 199, 0, 0, 4, 0, 20, 20, 0, 0, 0},
        {"bytesPerRow 0x8000", 1, 639, 199, 0, 0, 2, 0x8000, 20, 20, 0, 0, 0},
        {"bytesPerRow 0xFFFF", 1, 639, 199, 0, 0, 2, 0xFFFF, -100, 20, 0, 0, 0},
        {"a turn larger than half A", 1, 639, 199, 0, 0, 256, 32, 0, 0, 255, 255, 1},
        {"a row of more than 127 bytes", 1, 639, 199, 0, 0, 1, 1, 0, 0, 1016, 0, 2},
        {"a reversed copy larger than half B", 1, 639, 199, 0, 0, 100, 16, 0, 0, 127, 600, 6},
        {"turned rows read past half A", 1, 639, 199, 0, 0, 200, 80, 0, 0, 7, 7, 1},
        {"reversed rows read past half B", 1, 639, 199, 0, 0, 200, 80, 0, 0, 7, 7, 6},
        {"a window off the screen", 1, 639, 199, -16, 0, 4, 2, 0, 0, 0, 0, 0},
        {"a window wider than the screen", 1, 1000, 199, 0, 0, 4, 2, 630, 0, 0, 0, 0},
        {"an overhang past the table", 4, 2559, 799, 0, 0, 700, 1, 0, 700, 0, 0, 0},
        {"an offset past the table", 4, 32000, 799, 0, 0, 4, 1, 20000, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Call("SetScale", {c.scale});
        Window(0, 0, c.right, c.bottom);
        Call("SetOrigin", {uint16_t(c.originX), uint16_t(c.originY)});
        FillScratch(0xA5);
        Clear();
        Draw(Bytes(256, 0xFF), c.rows, c.bytesPerRow, c.x, c.y, c.srcMaxX, c.srcMaxY, c.orientation);
        EXPECT_EQ(CountLit(), 0);
        EXPECT_EQ(ScratchBytes(0, 16384), Bytes(16384, 0xA5));
    }
}

// At the largest scales a wide row's logical width needs more than 32 bits: it
// ends past any window, so nothing is drawn (the sanitizer build sees any
// overflow on the way).
TEST_P(BitmapTest, a_row_wider_than_32_bits_at_the_scale_draws_nothing) {
    Call("CloseGraphics");
    Open(16384, &scratch);
    Call("SetScale", {16384});
    ASSERT_EQ(Call("GetScale").ax, 16384);
    for (int bytesPerRow : {0x4001, 0x7FFF}) {
        SCOPED_TRACE(bytesPerRow);
        Window(-32768, -32768, 32767, 32767);
        Draw(Bytes(256, 0xFF), 2, bytesPerRow, 0, 0);
        Window(0, 0, 32767, 32767);
        Draw(Bytes(256, 0xFF), 2, bytesPerRow, -32768, 0);
        EXPECT_EQ(CountLit(), 0);
    }
}

TEST_P(BitmapTest, turned_bitmap_without_a_scratch_buffer_draws_nothing) {
    Call("ReleaseBuffers");
    Draw({0xC0, 0x20}, 3, 1, 10, 10, 2, 1, 1);
    Draw({0xC0, 0x20}, 2, 1, 10, 10, 2, 1, 6);
    EXPECT_EQ(CountLit(), 0);
    Draw({0xC0, 0x20}, 2, 1, 10, 10, 2, 1, 0);  // no transform: drawn as it stands
    EXPECT_EQ(Lit(0, 0, 639, 199), (Pixels{"10,10", "11,10", "12,11"}));
}

TEST_P(BitmapTest, xor_mode_draws_and_undraws) {
    Call("SetColour", {9});
    Call("FillRect", {0, 0, 639, 199});
    Call("SetXorMode");
    Call("SetColour", {3});
    Bytes bitmap = Random(30, 6);
    Draw(bitmap, 10, 3, 101, 50, 0, 0, 0);
    EXPECT_EQ(Pixel(101 + 0, 50), bitmap[0] & 0x80 ? (9 ^ 3) : 9);
    Draw(bitmap, 10, 3, 101, 50, 0, 0, 0);
    for (int y = 45; y < 65; ++y)
        for (int x = 95; x < 130; ++x) ASSERT_EQ(Pixel(x, y), 9);
}

EGADRV_TARGETS(BitmapTest);

}  // namespace
}  // namespace testing_egadrv
