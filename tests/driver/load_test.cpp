// The load handshake, the calling convention's byte counts and Reserved18.
#include "driver/frame/memory_need.h"
#include "driver/frame/operations.h"
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

// Loads without the fixture's own load, so each case sees the first load.
class LoadTest : public DriverTest {
protected:
    // The base SetUp is not called, so each case has to call Load itself. GTEST_SKIP returns at
    // once, so no host is made for a target that was not built.
    void SetUp() override {
        if (!Built(GetParam())) GTEST_SKIP() << notBuilt;
        host = std::make_unique<host::Host>(GetParam());
    }
};

// announces covers both the DOS resize and the console notice, which come together or not at all;
// writesColourCount tells whether loading replaces the value passed in.
struct MagicCase {
    uint16_t magic;
    bool announces;
    bool writesColourCount;
};

TEST_P(LoadTest, magic_selects_colour_count_resize_and_notice) {
    for (MagicCase c : {MagicCase{0xA55A, false, true}, MagicCase{0xA55B, true, true}, MagicCase{0x0000, true, false},
                        MagicCase{0x1234, true, false}}) {
        SCOPED_TRACE(c.magic);
        // A new host for each magic starts with empty logs, so the counts below belong to this
        // load alone.
        host = std::make_unique<host::Host>(GetParam());
        // 0x7777 marks the colour count beforehand: it reads back as 16 for 0xA55A and 0xA55B, and
        // unchanged for the other two.
        uint16_t need = host->Load(c.magic, 0x7777);
        egadrv::LoadRecord r = host->loadRecord();
        EXPECT_EQ(r.interfaceNumber, 13);
        EXPECT_EQ(r.operationsOffset, 0x0073);
        EXPECT_EQ(r.operationsSegment, host->driverSegment());
        EXPECT_EQ(r.colourCount, c.writesColourCount ? 16 : 0x7777);
        EXPECT_EQ(need, egadrv::memoryNeed);
        EXPECT_EQ(need, host->driverParagraphs());

        const pc::Dos& dos = machine().dos;
        if (c.announces) {
            // ASSERT stops on a wrong count, since the next lines index both entries. Order
            // matters too: function 4Ah resizes the block at ES to BX paragraphs, then 09h prints
            // the notice.
            ASSERT_EQ(dos.log.size(), 2u);
            EXPECT_EQ(dos.log[0].function, 0x4A);
            EXPECT_EQ(dos.log[0].es, host->driverSegment());
            EXPECT_EQ(dos.log[0].bx, need);
            EXPECT_EQ(dos.log[1].function, 0x09);
            EXPECT_EQ(dos.console.size(), 79u);  // 77 characters, CR, LF
            EXPECT_EQ(dos.console.substr(77), "\r\n");
        } else {
            EXPECT_TRUE(dos.log.empty());
            EXPECT_EQ(dos.console, "");
        }
        EXPECT_TRUE(machine().bios.log.empty());
    }
}

TEST_P(LoadTest, every_slot_removes_its_argument_bytes) {
    // The interface's byte counts, slot by slot.
    constexpr uint8_t bytes[egadrv::operationCount] = {10, 0,  10, 0,  0, 0, 8, 0, 2,  0,  2,  8, 4, 6, 4,  0, 0, 16,
                                                       6,  8,  4,  10, 10, 8, 4, 2, 6,  6,  8,  4, 4, 4, 18, 10, 10,
                                                       12, 12, 8,  8,  10, 10, 12, 8, 8,  8,  8,  0, 0, 0, 8, 0, 8};
    host->Load();
    // Each slot is held against the list twice: the count its table entry computes, and the bytes
    // a real call reports as removed.
    for (uint8_t slot = 0; slot < egadrv::operationCount; ++slot) {
        SCOPED_TRACE(egadrv::operationTable[slot].name);
        EXPECT_EQ(egadrv::operationTable[slot].slot, slot);
        EXPECT_EQ(egadrv::operationTable[slot].bytesRemoved(), bytes[slot]);
        // Zero words, host output where the operation writes, empty data where it reads.
        std::vector<uint16_t> words;
        // A lower-case letter takes one word and any other a far pointer of two, segment first.
        // Two pointers and one word thus make five words, or 10 bytes.
        for (const char* k = egadrv::operationTable[slot].signature; *k; ++k) {
            if (*k >= 'a') {
                words.push_back(0);
                continue;
            }
            host::Far at = std::string_view("WBR").find(*k) != std::string_view::npos ? host->Output(16)
                                                                                       : host->Place({});
            words.push_back(at.segment);
            words.push_back(at.offset);
        }
        EXPECT_EQ(host->Call(slot, words).bytesRemoved, bytes[slot]);
    }
}

TEST_P(LoadTest, reserved18_changes_no_state) {
    host->Load();
    // Known colour and pen values go in first, so a change made by the reserved call shows in the
    // reads after it.
    Call("SetColour", {3});
    Call("MoveTo", {5, 6});
    Window(0, 0, 639, 199);
    EXPECT_EQ(Call("Reserved18", {0xFFFF, 0x8000, 0x1234}).bytesRemoved, 6);
    EXPECT_EQ(Call("GetColour").ax & 0xFF, 3);
    EXPECT_EQ(Call("GetScale").ax, 1);
    Call("DrawLineRel", {0, 0});  // the pen is still where MoveTo put it
    EXPECT_EQ(Lit(0, 0, 20, 20), std::vector<std::string>{"5,6"});
    EXPECT_TRUE(machine().bios.log.empty());
}

EGADRV_TARGETS(LoadTest);

}  // namespace
}  // namespace testing_egadrv
