// Screen areas saved to and restored from the ScratchBuffer, and scanlines
// captured as a one-bit image.
#include <random>

#include "tests/driver/bus_text.h"
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

// Checks how the driver saves a screen rectangle to the ScratchBuffer, puts it back, and copies
// scanlines there as one image with the four planes ORed together. Each test starts from random
// plane bytes at scale 1, runs driver calls, then compares the emulated planes, the buffer bytes
// or the bus events with values worked out in the test. The fixture reads planes and buffer
// straight from the emulated machine, so looking at a result adds no bus events. Save and restore
// are coupled through driver state: a save leaves an area held, and the next restore writes it
// back once and drops it. The pixels themselves live only in the ScratchBuffer, which other
// drawing calls share.
class ScreenAreaTest : public DriverTest {
  protected:
    // The skip test must follow the base SetUp, since a return there does not end this function.
    // The ground is drawn last, straight into the planes, after the screen has been opened.
    void SetUp() override {
        DriverTest::SetUp();
        if (IsSkipped()) return;
        Open(1, &scratch);
        Window(0, 0, 639, 199);
        RandomGround(1);
    }
    // A given seed yields the same bytes each time, so failures repeat. 16000 is 200 rows of 80
    // bytes, the visible part of a plane.
    void RandomGround(unsigned seed) {
        std::mt19937 random(seed);
        for (auto& plane : ega().planes)
            for (int i = 0; i < 16000; ++i) plane[i] = static_cast<uint8_t>(random());
    }
    // The whole ScratchBuffer set to one byte, as the host may through GetScratchBuffer.
    void FillScratch(uint8_t value) {
        for (uint32_t i = 0; i < 16384; ++i) machine().memory.WriteByte(pc::Linear(scratch, 0) + i, value);
    }
    uint8_t ScratchByte(int i) { return machine().ReadByte(pc::Linear(scratch, uint16_t(i))); }
    void Save(int x1, int y1, int x2, int y2) {
        Call("SaveScreenArea", {uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2)});
    }
    // Returns a copy, so a snapshot keeps its bytes while later calls draw.
    std::array<std::array<uint8_t, 16000>, 4> Planes() {
        std::array<std::array<uint8_t, 16000>, 4> p;
        for (int k = 0; k < 4; ++k) std::copy_n(ega().planes[k].begin(), 16000, p[k].begin());
        return p;
    }
    // The capture record's three words after CaptureScanlines(y, rows).
    std::array<uint16_t, 3> Capture(int y, int rows) {
        host::Far record = host->Output(6, 0xFFFF);
        Call("CaptureScanlines", {uint16_t(y), uint16_t(rows), record.segment, record.offset});
        return {host->ReadWord(record), host->ReadWord({record.segment, uint16_t(record.offset + 2)}),
                host->ReadWord({record.segment, uint16_t(record.offset + 4)})};
    }
    uint16_t scratch = 0;
};

struct AreaCase {
    // The corners are in pixels; offset, width and rows describe the widened area within one
    // plane, in bytes and scanlines.
    int x1, y1, x2, y2;
    int offset, width, rows;
};

TEST_P(ScreenAreaTest, save_stores_the_widened_area_plane_by_plane) {
    // For 13..20 by 10..12 the byte columns are 13 / 8 = 1 to 20 / 8 = 2, so 2 bytes wide; the
    // first byte is 10 * 80 + 1 = 801, and 3 rows in 4 planes make 24 bytes.
    const AreaCase cases[] = {
        {13, 10, 20, 12, 801, 2, 3},
        {5, 0, 7, 0, 0, 1, 1},       // three pixels: one byte per plane
        {0, 0, 639, 50, 0, 80, 51},  // 16,320 bytes, the largest full-width area
        {0, 0, 511, 63, 0, 64, 64},  // 16,384 bytes: the whole buffer
        {8, 199, 639, 199, 15921, 79, 1},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
        FillScratch(0xA5);
        auto planes = Planes();
        Save(c.x1, c.y1, c.x2, c.y2);
        // k runs on across rows and planes, because the planes lie in the buffer without gaps: in
        // the first case plane 1 starts at byte 6.
        int k = 0;
        for (int p = 0; p < 4; ++p)
            for (int r = 0; r < c.rows; ++r)
                for (int j = 0; j < c.width; ++j, ++k)
                    ASSERT_EQ(ScratchByte(k), planes[p][c.offset + 80 * r + j]) << p << " " << r << " " << j;
        // The byte after the last one saved must keep its fill. The 64 by 64 case uses all 16,384
        // bytes and has no such byte.
        if (k < 16384) {
            EXPECT_EQ(ScratchByte(k), 0xA5);
        }
        EXPECT_EQ(ega().graphics.readMapSelect, 3);
    }
}

TEST_P(ScreenAreaTest, save_and_restore_make_their_register_sequences) {
    std::vector<std::string> save;
    for (int p = 0; p < 4; ++p) {
        // The plane to read is selected once per plane, and then its bytes are read row by row.
        save.push_back(GcWrite(4, p));
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 2; ++j) save.push_back(Read(801 + 80 * r + j));
    }
    EXPECT_EQ(BusOf(machine(), [&] { Save(13, 10, 20, 12); }), save);

    auto planes = Planes();
    // Replace has to be set before the writes; under OR the saved bytes would merge with what is
    // on the screen.
    std::vector<std::string> restore = {GcWrite(3, 0x00)};
    for (int p = 0; p < 4; ++p) {
        restore.push_back(SeqWrite(2, 1 << p));
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 2; ++j) restore.push_back(Write(801 + 80 * r + j, planes[p][801 + 80 * r + j]));
    }
    restore.insert(restore.end(), {GcWrite(5, 0), GcWrite(3, 0x10)});
    EXPECT_EQ(BusOf(machine(), [&] { Call("RestoreScreenArea"); }), restore);
    EXPECT_EQ(ega().sequencer.mapMask, 8);  // not set back

    // Nothing held: the function is still set to replace, then OR again.
    std::vector<std::string> empty = {GcWrite(3, 0x00), GcWrite(5, 0), GcWrite(3, 0x10)};
    EXPECT_EQ(BusOf(machine(), [&] { Call("RestoreScreenArea"); }), empty);
}

TEST_P(ScreenAreaTest, pop_up_drawn_inside_the_area_goes_away_on_restore) {
    auto before = Planes();
    // Pixels 99..301 widen to byte columns 12..37, which is 26 bytes by 81 rows by 4 planes, or
    // 8,424 bytes.
    Save(99, 40, 301, 120);
    Call("SetColour", {4});
    Call("FillRect", {100, 40, 300, 120});
    Call("SetColour", {15});
    Call("DrawLine", {96, 60, 303, 60});  // into the widened margin: columns 96..303
    Call("InvertRect", {120, 70, 280, 110});
    Call("RestoreScreenArea");
    EXPECT_TRUE(Planes() == before);
    // A second restore writes nothing.
    Call("FillRect", {100, 40, 300, 120});
    // Taken with the rectangle drawn again, so a restore that still held the area would wipe it
    // and fail the comparison.
    auto drawn = Planes();
    Call("RestoreScreenArea");
    EXPECT_TRUE(Planes() == drawn);
}

// A restore writes back whatever the ScratchBuffer holds: every other user of
// it changes what comes back.
TEST_P(ScreenAreaTest, restore_writes_back_what_the_shared_buffer_holds) {
    const std::vector<uint8_t> bits = {0xC0, 0x20, 0xFF, 0x01};
    struct Case {
        const char* user;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"turned bitmap",
         [&] {
             host::Far at = host->Place(bits);
             Call("DrawBitmap", {at.segment, at.offset, 2, 1, 0, 0, 7, 3, 2});
         }},
        {"span-filled wide line", [&] { Call("DrawWideLine", {400, 20, 460, 60, 9, 1}); }},
        {"thick arc", [&] { Call("DrawThickArc", {500, 100, 500, 50, 550, 100, 30, 9}); }},
        {"capture", [&] { Capture(0, 3); }},
        {"host write", [&] { machine().memory.WriteByte(pc::Linear(scratch, 1), 0x5A); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The previous case restored altered bytes, so the ground is drawn afresh.
        RandomGround(2);
        auto before = Planes();
        Save(160, 100, 239, 109);  // 10 bytes by 10 rows per plane
        c.use();
        // With the area erased first, what stands there afterwards can only have come from the
        // restore.
        Call("EraseRect", {160, 100, 239, 109});
        Call("RestoreScreenArea");
        bool changed = false;
        for (int p = 0, k = 0; p < 4; ++p)
            for (int r = 0; r < 10; ++r)
                for (int j = 0; j < 10; ++j, ++k) {
                    // The same order as the save: k = 0 is byte 100 * 80 + 20 = 8020 of plane 0.
                    int at = (100 + r) * 80 + 20 + j;
                    ASSERT_EQ(ega().planes[p][at], ScratchByte(k)) << p << " " << r << " " << j;
                    changed |= ScratchByte(k) != before[p][at];
                }
        // Guards the case itself: a user that never touched the 400 held bytes would pass the
        // comparison above without showing anything.
        EXPECT_TRUE(changed);
    }
}

TEST_P(ScreenAreaTest, capture_ors_the_four_planes_and_zeroes_rows_below_the_screen) {
    for (int k = 0; k < 4; ++k) std::fill_n(ega().planes[k].begin(), 16000, 0);
    // One pixel of each value 1..15 and a pixel of 0 between them, on rows 190 and 199.
    for (int v = 1; v < 16; ++v)
        for (int y : {190, 199})
            for (int k = 0; k < 4; ++k)
                if (v >> k & 1) ega().planes[k][y * 80 + v] |= 0x80 >> (v & 7);
    FillScratch(0xA5);
    std::array<uint16_t, 3> record = Capture(190, 20);
    // The record holds the image's offset, its segment and its 80 bytes per row.
    EXPECT_EQ(record, (std::array<uint16_t, 3>{0, scratch, 80}));
    for (int i = 0; i < 1600; ++i) {
        int row = 190 + i / 80;
        // Value v was plotted in byte column v, at bit v & 7 from the left. Value 10 is in byte 10
        // as 0x20, in planes 1 and 3, and the image shows the same single bit whichever planes
        // hold it.
        int v = i % 80;
        int expected = (row == 190 || row == 199) && v >= 1 && v < 16 ? 0x80 >> (v & 7) : 0;
        ASSERT_EQ(ScratchByte(i), expected) << i;
    }
    EXPECT_EQ(ScratchByte(1600), 0xA5);
    // Planes are read from 3 down to 0, so 0 is the last one selected.
    EXPECT_EQ(ega().graphics.readMapSelect, 0);
}

TEST_P(ScreenAreaTest, capture_selects_each_plane_before_each_read) {
    std::vector<std::string> expected = {GcWrite(5, 0), GcWrite(3, 0x10), SeqWrite(2, 0x0F)};
    // The planes are combined byte by byte, so the select changes before each of the 320 reads.
    for (int i = 0; i < 80; ++i)
        for (int p = 3; p >= 0; --p) expected.insert(expected.end(), {GcWrite(4, p), Read(15920 + i)});
    std::vector<std::string> bus = BusOf(machine(), [&] { Capture(199, 1); });
    EXPECT_EQ(bus, expected);
    for (int i = 0; i < 80; ++i) {
        int bits = ega().planes[0][15920 + i] | ega().planes[1][15920 + i] | ega().planes[2][15920 + i] |
                   ega().planes[3][15920 + i];
        ASSERT_EQ(ScratchByte(i), bits) << i;
    }
}

TEST_P(ScreenAreaTest, whole_screen_capture) {
    Capture(0, 200);
    // 37 has no common factor with 80, so the samples still reach each byte column.
    for (int i = 0; i < 16000; i += 37) {
        int bits = ega().planes[0][i] | ega().planes[1][i] | ega().planes[2][i] | ega().planes[3][i];
        ASSERT_EQ(ScratchByte(i), bits) << i;
    }
}

// Requests outside the host's limits: a save that cannot be made whole holds
// nothing, corners past the last column or row are cut to the screen, and a
// capture writes only the rows the ScratchBuffer holds.
TEST_P(ScreenAreaTest, saves_beyond_the_limits_hold_nothing_or_the_screen_part) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        int offset, width, rows;  // the area a restore writes back; width 0: nothing
    };
    // 5 to 3 is reversed although both pixels share byte 0, so comparing byte columns would miss
    // it. 52 full rows need 52 * 320 = 16,640 bytes, over the 16,384 available. The last case is
    // cut to 639 and 199: byte 190 * 80 + 75 = 15275, 5 bytes by 10 rows.
    const Case cases[] = {
        {"reversed columns", 300, 10, 200, 20, 0, 0, 0},
        {"reversed within one byte", 5, 10, 3, 20, 0, 0, 0},
        {"reversed rows", 10, 30, 20, 29, 0, 0, 0},
        {"more than the buffer", 0, 0, 639, 51, 0, 0, 0},
        {"left corner off the screen", 700, 10, 800, 20, 0, 0, 0},
        {"right and bottom past the screen", 600, 190, 9000, 60000, 15275, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // If a refused save left this area held, the restore would bring back byte 641 of each
        // plane.
        Save(8, 8, 15, 8);  // held before: a refused save drops it
        Save(c.x1, c.y1, c.x2, c.y2);
        auto saved = Planes();
        Call("EraseRect", {0, 0, 639, 199});
        Call("RestoreScreenArea");
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 16000; ++i) {
                // Row and byte column counted from the area's first byte; negative values lie
                // above or left of it.
                int r = i / 80 - c.offset / 80, j = i % 80 - c.offset % 80;
                bool inArea = c.width != 0 && r >= 0 && r < c.rows && j >= 0 && j < c.width;
                ASSERT_EQ(ega().planes[p][i], inArea ? saved[p][i] : 0) << p << " " << i;
            }
        RandomGround(3);
    }
}

TEST_P(ScreenAreaTest, captures_beyond_the_limits_stay_in_the_buffer) {
    struct Case {
        int y, rows;
        int zeroed;      // image bytes set to 0 or captured
        int screenRows;  // of them, rows read from the screen
    };
    // 300 rows are cut to the 204 whole rows that fit, 204 * 80 = 16,320 bytes, and from row 100
    // only 100 of them are on the screen. 0xFFFF counts as a row far below the screen, not as -1,
    // so its 3 rows are zeroed without a read.
    const Case cases[] = {
        {0, 0, 0, 0}, {250, 4, 320, 0}, {100, 300, 16320, 100}, {199, 204, 16320, 1}, {0xFFFF, 3, 240, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " " + std::to_string(c.rows));
        FillScratch(0xA5);
        std::vector<std::string> bus = BusOf(machine(), [&] { Capture(c.y, c.rows); });
        EXPECT_EQ(std::count_if(bus.begin(), bus.end(), [](const std::string& e) { return e.rfind("read", 0) == 0; }),
                  c.screenRows * 80 * 4);
        for (int i = 0; i < c.zeroed; ++i) {
            int bits = 0;
            // Rows past the screen expect 0, and the test also keeps the plane index within the
            // visible bytes.
            if (i / 80 < c.screenRows)
                for (int k = 0; k < 4; ++k) bits |= ega().planes[k][c.y * 80 + i];
            ASSERT_EQ(ScratchByte(i), bits) << i;
        }
        if (c.zeroed < 16384) {
            EXPECT_EQ(ScratchByte(c.zeroed), 0xA5);
        }
    }
}

TEST_P(ScreenAreaTest, without_a_scratch_buffer_nothing_is_saved_or_captured) {
    Save(0, 0, 79, 9);
    Call("ReleaseBuffers");
    auto planes = Planes();
    // The held area cannot come back: the restore writes nothing and drops it.
    std::vector<std::string> bus = BusOf(machine(), [&] { Call("RestoreScreenArea"); });
    EXPECT_EQ(bus, (std::vector<std::string>{GcWrite(3, 0x00), GcWrite(5, 0), GcWrite(3, 0x10)}));
    Save(0, 0, 79, 9);
    EXPECT_EQ(Capture(0, 10), (std::array<uint16_t, 3>{0, 0, 80}));
    // With a buffer present again, an area still held from either save would now be written to the
    // screen.
    Allocate(1, &scratch);
    Call("RestoreScreenArea");
    EXPECT_TRUE(Planes() == planes);
}

// The area stays held across a release: the buffer obtained again is written
// back as it stands.
TEST_P(ScreenAreaTest, restore_after_the_buffer_was_obtained_again_writes_what_it_holds) {
    Save(0, 0, 15, 1);
    Call("CloseGraphics");
    // The segment is fetched anew, as FillScratch must reach the buffer now in use.
    Open(1, &scratch);
    FillScratch(0x3C);
    Call("RestoreScreenArea");
    for (int p = 0; p < 4; ++p)
        for (int i : {0, 1, 80, 81}) EXPECT_EQ(ega().planes[p][i], 0x3C) << p << " " << i;
    // Byte 2 lies just right of the two-byte-wide area, so it stays clear.
    EXPECT_EQ(ega().planes[0][2], 0);
}

EGADRV_TARGETS(ScreenAreaTest);

}  // namespace
}  // namespace testing_egadrv
