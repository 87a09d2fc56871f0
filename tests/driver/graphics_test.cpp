// Graphics on and off, and the two DOS buffers at the top of memory.
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

// Checks how the driver takes and returns its two DOS blocks and switches the video mode, using
// the machine's DOS log, BIOS log and block sizes as evidence. Blocks come from the top of memory:
// the scale table first, when there is one, then the scratch buffer below it. Open both allocates
// and sets the mode, while Allocate only takes memory; CloseGraphics undoes both. There is no
// SetUp here, so a test can shape free memory or BIOS state before the driver's first call.
class GraphicsTest : public DriverTest {
protected:
    // Paragraphs of the block at `segment`, from its control block.
    uint16_t BlockSize(uint16_t segment) { return machine().ReadWord(pc::Linear(static_cast<uint16_t>(segment - 1), 3)); }
    uint16_t ScratchSegment() { return Call("GetScratchBuffer").dx; }
    // Leaves `paragraphs` in the largest free block by taking the rest.
    void LeaveFree(uint16_t paragraphs) {
        // The extra 1 pays for a control block: taking largest - paragraphs - 1 leaves paragraphs
        // + 1, one of which heads the remaining free block.
        uint16_t largest = machine().dos.LargestFree();
        ASSERT_NE(machine().dos.Allocate(static_cast<uint16_t>(largest - paragraphs - 1)), 0);
        ASSERT_EQ(machine().dos.LargestFree(), paragraphs);
    }
    // One paragraph stays unused between the block and arenaEnd, a result of the spacer method
    // that top_of_memory_allocation_uses_a_spacer checks.
    uint16_t TopSegment(uint16_t paragraphs) { return static_cast<uint16_t>(pc::arenaEnd - 1 - paragraphs); }
};

TEST_P(GraphicsTest, allocate_without_scale_table) {
    uint16_t segment = 0;
    EXPECT_EQ(Allocate(1, &segment), 0);
    EXPECT_EQ(segment, TopSegment(0x400));
    EXPECT_EQ(BlockSize(segment), 0x400);
    host::CallResult r = Call("GetScratchBuffer");
    EXPECT_EQ(r.dx, segment);
    EXPECT_EQ(r.ax, 0);
    // No table: a scale other than 1 is refused.
    Call("SetScale", {2});
    EXPECT_EQ(Call("GetScale").ax, 1);
}

TEST_P(GraphicsTest, top_of_memory_allocation_uses_a_spacer) {
    uint16_t largest = machine().dos.LargestFree();
    Allocate(1);
    const auto& log = machine().dos.log;
    ASSERT_GE(log.size(), 4u);
    size_t i = log.size() - 4;
    EXPECT_EQ(log[i].function, 0x48);
    // No free block can be this large, so DOS refuses with carry set and returns the size of the
    // largest one in BX.
    EXPECT_EQ(log[i].bx, 0xFF00);
    EXPECT_TRUE(log[i].carry);
    // The spacer fills the bottom of the largest block. After it remain 0x401 paragraphs behind a
    // new control block, so the 0x400 buffer lands at the top with one paragraph over. Freeing the
    // spacer then returns the space below.
    EXPECT_EQ(log[i + 1].bx, largest - 2 - 0x400);
    EXPECT_EQ(log[i + 2].bx, 0x400);
    EXPECT_EQ(log[i + 3].function, 0x49);
    EXPECT_EQ(log[i + 3].es, log[i + 1].ax);
    // The space below the buffer is free in one piece.
    EXPECT_EQ(machine().dos.LargestFree(), largest - 0x401 - 1);
}

TEST_P(GraphicsTest, scale_table_sizes_and_identity_contents) {
    struct Case {
        uint16_t maxScale;
        uint16_t paragraphs;
    };
    // Up to 102 the size is 80 * maxScale + 1 paragraphs, that is 640 words for each unit of scale
    // plus one paragraph: 10 gives 801. The values 103, 500 and 0 all get 4097.
    for (Case c : {Case{2, 161}, Case{4, 321}, Case{10, 801}, Case{51, 4081}, Case{52, 4161}, Case{102, 8161},
                   Case{103, 4097}, Case{0, 4097}, Case{500, 4097}}) {
        SCOPED_TRACE(c.maxScale);
        // A second Allocate keeps the buffers it finds, so each size needs a fresh machine and
        // driver.
        host = std::make_unique<host::Host>(GetParam());
        host->Load();
        uint16_t scratch = 0;
        ASSERT_EQ(Allocate(c.maxScale, &scratch), 0);
        uint16_t table = TopSegment(c.paragraphs);
        EXPECT_EQ(BlockSize(table), c.paragraphs);
        // Below the table come its control block and the one spare paragraph, then the buffer's
        // 0x400 paragraphs.
        EXPECT_EQ(scratch, static_cast<uint16_t>(table - 1 - 1 - 0x400));
        // Entries are checked only up to index 32767, even where the block is larger: 8161
        // paragraphs hold 65288 words.
        uint32_t words = std::min<uint32_t>(uint32_t(c.paragraphs) * 8, 32768);
        for (uint32_t i : {0u, 1u, 639u, words / 2, words - 1})
            EXPECT_EQ(machine().ReadWord(pc::Linear(table, 0) + 2 * i), i);
    }
}

TEST_P(GraphicsTest, second_allocate_keeps_both_buffers) {
    uint16_t first = 0, second = 0;
    Allocate(2, &first);
    Call("SetXorMode");
    EXPECT_EQ(Allocate(8, &second), 0);
    EXPECT_EQ(second, first);
    // The table still has the size for scale 2; one made for scale 8 would take 641 paragraphs.
    EXPECT_EQ(BlockSize(TopSegment(161)), 161);
    // SetOrMode ran again: a fill over colour 15 stays 15 rather than toggling.
    Window(0, 0, 639, 199);
    Call("FillRect", {0, 0, 0, 0});
    Call("FillRect", {0, 0, 0, 0});
    EXPECT_EQ(Pixel(0, 0), 15);
}

TEST_P(GraphicsTest, scale_table_refused_leaves_output_alone) {
    LeaveFree(161 + 1);  // less than n + 2
    size_t calls = machine().dos.log.size();
    uint16_t segment = 0;
    EXPECT_EQ(Allocate(2, &segment), 8);
    EXPECT_EQ(segment, 0xBEEF);
    EXPECT_EQ(ScratchSegment(), 0);
    // The shortage must be noticed before a spacer is taken, so there is nothing to give back and
    // no free call (0x49) may appear.
    for (size_t i = calls; i < machine().dos.log.size(); ++i) EXPECT_NE(machine().dos.log[i].function, 0x49);
}

TEST_P(GraphicsTest, scratch_refused_reports_the_dos_error) {
    LeaveFree(0x300);
    uint16_t segment = 0;
    EXPECT_EQ(Allocate(1, &segment), 8);
    EXPECT_EQ(segment, 0xBEEF);
    EXPECT_EQ(ScratchSegment(), 0);
}

TEST_P(GraphicsTest, open_without_room_for_the_table_still_switches_and_reports_zero) {
    // The buffer needs 0x402 paragraphs: its own 0x400, the control block after the spacer, and
    // the spare one.
    LeaveFree(0x402 + 10);  // room for the ScratchBuffer, not for a 4,097-paragraph table
    uint16_t segment = 0;
    EXPECT_EQ(Open(0, &segment), 0);
    EXPECT_EQ(machine().bios.mode, 0x0E);
    EXPECT_EQ(segment, ScratchSegment());
    EXPECT_NE(segment, 0);
    Call("SetScale", {2});
    EXPECT_EQ(Call("GetScale").ax, 1);
}

TEST_P(GraphicsTest, open_twice_close_once_restores_the_first_mode_and_page) {
    machine().bios.page = 2;
    machine().bios.mode = 3;
    EXPECT_EQ(Open(4), 0);
    Call("SetScale", {4});
    EXPECT_EQ(Open(4), 0);
    EXPECT_EQ(Call("GetScale").ax, 1);
    Call("CloseGraphics");
    // One mode query and one switch to 0x0E, although Open ran twice: a second query would have
    // saved 0x0E as the mode to return to. Closing then sets mode 3, selects page 2 and homes the
    // cursor on that page.
    const std::vector<pc::BiosCall> expected = {
        {0x0F, 0x0F00, 0, 0}, {0x00, 0x000E, 0, 0}, {0x00, 0x0003, 0, 0}, {0x05, 0x0502, 0, 0}, {0x02, 0x0200, 0x0200, 0}};
    ASSERT_EQ(machine().bios.log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(machine().bios.log[i].function, expected[i].function) << i;
        EXPECT_EQ(machine().bios.log[i].ax, expected[i].ax) << i;
    }
    // The loop compares only function and AX, so the cursor call's page (BH) and position (DX) are
    // checked here.
    EXPECT_EQ(machine().bios.log[4].bx >> 8, 2);
    EXPECT_EQ(machine().bios.log[4].dx, 0);
    EXPECT_EQ(machine().bios.mode, 3);
    EXPECT_EQ(machine().bios.page, 2);
    EXPECT_EQ(ScratchSegment(), 0);
    // Both buffers are back and merged: all memory after the driver is one free block, less its
    // control block.
    EXPECT_EQ(machine().dos.LargestFree(), pc::arenaEnd - 1 - (host->driverSegment() + host->driverParagraphs()));
}

TEST_P(GraphicsTest, open_clears_the_screen_and_sets_or_mode) {
    ega().planes[0][100] = 0xFF;
    Call("SetXorMode");
    Open();
    EXPECT_EQ(ega().planes[0][100], 0);
    Window(0, 0, 639, 199);
    Call("FillRect", {0, 0, 0, 0});
    Call("FillRect", {0, 0, 0, 0});
    EXPECT_EQ(Pixel(0, 0), 15);
}

TEST_P(GraphicsTest, close_without_open_calls_no_bios_but_releases) {
    Allocate(2);
    Call("CloseGraphics");
    // Without Open there is no earlier mode to return to, so closing must only free memory.
    EXPECT_TRUE(machine().bios.log.empty());
    EXPECT_EQ(ScratchSegment(), 0);
    Call("CloseGraphics");
    Call("ReleaseBuffers");
    EXPECT_EQ(ScratchSegment(), 0);
}

TEST_P(GraphicsTest, release_keeps_the_scale_but_drawing_with_it_draws_nothing) {
    Open(4);
    Window(0, 0, 2559, 799);
    Call("SetScale", {4});
    Call("ReleaseBuffers");
    EXPECT_EQ(Call("GetScale").ax, 4);
    EXPECT_EQ(ScratchSegment(), 0);
    Call("FillRect", {0, 0, 100, 100});
    Call("DrawLine", {0, 0, 100, 100});
    EXPECT_EQ(CountLit(), 0);
    // A new table starts over: scale 4 is rebuilt before it is used again.
    Allocate(4);
    Call("SetScale", {4});
    Call("FillRect", {0, 0, 7, 7});
    // At scale 4, logical 0 to 7 covers device 0 and 1 on both axes, hence 2 x 2 pixels.
    EXPECT_EQ(CountLit(), 4);
}

EGADRV_TARGETS(GraphicsTest);

}  // namespace
}  // namespace testing_egadrv
