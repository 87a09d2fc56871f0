/*
 * Drives the BIOS model through its one entry, Bios::Call with a register set, and checks what a
 * call leaves behind: returned registers, mode, page, cursors, the adapter's state and the log. AH
 * selects the function: 00h sets the mode, 02h the cursor, 05h the page, and 0Fh reads the mode.
 * The fixture gives each test a fresh adapter and BIOS, so calls build only on earlier ones in the
 * same test.
 */
#include "pc/bios.h"

#include <gtest/gtest.h>

#include <memory>

namespace pc {
namespace {

class BiosTest : public ::testing::Test {
protected:
    Regs Call(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
        Regs regs;
        regs.ax = ax;
        regs.bx = bx;
        regs.dx = dx;
        bios.Call(regs);
        return regs;
    }

    std::unique_ptr<Ega> owner = std::make_unique<Ega>();
    Ega& ega = *owner;
    // Declared after `ega`, since members are initialized in order and this one is bound to it.
    Bios bios{ega};
};

TEST_F(BiosTest, read_mode_reports_mode_columns_and_page) {
    struct Case {
        uint8_t mode;
        uint16_t ax;
    };
    // AH returns the columns and AL the mode: 0x280D is 40 columns in mode 0Dh.
    const Case cases[] = {{0x03, 0x5003}, {0x00, 0x2800}, {0x01, 0x2801}, {0x07, 0x5007}, {0x0D, 0x280D}, {0x0E, 0x500E}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.mode});
        Call(c.mode);
        // Selected after the mode set, which can put the page back to 0.
        Call(0x0500 | 2);
        const Regs regs = Call(0x0F00, 0x00AB);
        EXPECT_EQ(regs.ax, c.ax);
        EXPECT_EQ(regs.bx, 0x02AB) << "BH is the page, BL untouched";
    }
}

TEST_F(BiosTest, starts_in_text_mode_on_page_0) {
    EXPECT_EQ(Call(0x0F00).ax, 0x5003);
    EXPECT_EQ(Call(0x0F00).bx >> 8, 0);
}

TEST_F(BiosTest, graphics_mode_set_resets_the_adapter_and_clears_planes) {
    // Everything checked below is first moved off its reset value, so the mode set must restore
    // it.
    ega.planes[2][100] = 0x55;
    ega.planes[0][0xFFFF] = 0x01;
    ega.graphics.bitMask = 0x0F;
    ega.graphics.enableSetReset = 0x0F;
    ega.sequencer.mapMask = 0x01;
    ega.graphics.writeMode = 2;
    Call(0x0500 | 3);
    Call(0x0200, 0x0300, 0x1010);

    Call(0x000E);
    EXPECT_EQ(bios.mode, 0x0E);
    EXPECT_EQ(bios.page, 0);
    EXPECT_EQ(bios.cursors[3].row, 0);
    EXPECT_EQ(ega.planes[2][100], 0);
    EXPECT_EQ(ega.planes[0][0xFFFF], 0);
    EXPECT_EQ(ega.graphics.bitMask, 0xFF);
    EXPECT_EQ(ega.graphics.enableSetReset, 0);
    EXPECT_EQ(ega.graphics.writeMode, 0);
    EXPECT_EQ(ega.sequencer.mapMask, 0x0F);
}

TEST_F(BiosTest, mode_set_with_bit_7_keeps_video_memory) {
    ega.planes[1][7] = 0x42;
    ega.graphics.bitMask = 0x0F;
    Call(0x008E);
    EXPECT_EQ(ega.planes[1][7], 0x42);
    EXPECT_EQ(ega.graphics.bitMask, 0xFF);
    EXPECT_EQ(Call(0x0F00).ax & 0xFF, 0x8E) << "read mode hands bit 7 back";
    Call(0x0003);
    EXPECT_EQ(Call(0x0F00).ax & 0xFF, 0x03);
}

TEST_F(BiosTest, text_mode_set_leaves_the_planes) {
    ega.planes[0][0] = 0x81;
    Call(0x0003);
    EXPECT_EQ(ega.planes[0][0], 0x81);
}

TEST_F(BiosTest, page_and_cursor) {
    Call(0x0505);
    EXPECT_EQ(bios.page, 5);
    Call(0x0200, 0x0500, 0x0C22);
    EXPECT_EQ(bios.cursors[5].row, 0x0C);
    EXPECT_EQ(bios.cursors[5].column, 0x22);
    EXPECT_EQ(bios.cursors[0].row, 0);

    // Pages past the last one are ignored, not stored out of range.
    Call(0x0508);
    // Page FFh, far past the cursor table.
    Call(0x0200, 0xFF00, 0x0101);
    EXPECT_EQ(bios.page, 5);
}

TEST_F(BiosTest, log_keeps_what_each_function_reads) {
    Call(0x0FFF, 0xFFFF, 0xFFFF);
    Call(0x000E, 0xFFFF, 0xFFFF);
    Call(0x0503, 0xFFFF, 0xFFFF);
    // AL and BL are not read by this function, so the log shows them as 0: 0x02FF becomes 0x0200,
    // and 0x03FF becomes 0x0300.
    Call(0x02FF, 0x03FF, 0x0000);
    Call(0x1234, 0x5678, 0x9ABC);
    const std::vector<BiosCall> expected = {
        {0x0F, 0x0F00, 0x0000, 0x0000},
        {0x00, 0x000E, 0x0000, 0x0000},
        {0x05, 0x0503, 0x0000, 0x0000},
        {0x02, 0x0200, 0x0300, 0x0000},
        {0x12, 0x1234, 0x5678, 0x9ABC},
    };
    EXPECT_EQ(std::vector<BiosCall>(bios.log.begin(), bios.log.end()), expected);
}

}  // namespace
}  // namespace pc
