/*
 * Checks the rules that limit what a driver may touch, first on a bare Guard and then on a Machine
 * that applies them. The Guard tests pass in addresses, video offsets, ports and register indexes,
 * and compare each answer with the text records that refusals leave behind. The MachineTest cases
 * go through port writes, video writes, memory writes and DOS interrupts, and look at the adapter
 * or memory afterwards to see that a refused access changed nothing. Records pile up within a
 * test, so the expected counts depend on the order of the calls before them.
 */
#include "pc/guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "pc/machine.h"

namespace pc {
namespace {

TEST(Guard, memory_writes_inside_driver_blocks_and_host_windows_pass) {
    Guard guard;
    // Both arguments count 16-byte paragraphs, while the checks below take linear byte addresses.
    guard.AddDriverBlock(0x2000, 0x10);  // bytes 0x20000..0x200FF
    guard.AllowHostWrite(0x30000, 4);
    struct Case {
        uint32_t linear;
        uint32_t bytes;
        bool allowed;
    };
    // Every byte of an access must be allowed: two bytes at 0x200FE end on the block's last byte
    // and pass, but two at 0x200FF or at 0x1FFFF have one byte outside and fail.
    const Case cases[] = {
        {0x20000, 1, true},  {0x200FF, 1, true},  {0x200FE, 2, true},  {0x200FF, 2, false},
        {0x1FFFF, 1, false}, {0x1FFFF, 2, false}, {0x20100, 1, false}, {0x30000, 4, true},
        {0x30003, 1, true},  {0x30003, 2, false}, {0x2FFFF, 1, false}, {0xFFFFF, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.linear << " " << c.bytes);
        // Taken anew for each case, so a refusal must add exactly one record whatever its byte
        // count, and a pass none.
        const size_t records = guard.records.size();
        EXPECT_EQ(guard.CheckMemoryWrite(c.linear, c.bytes), c.allowed);
        EXPECT_EQ(guard.records.size(), records + (c.allowed ? 0 : 1));
    }
    EXPECT_EQ(guard.records.front(), "memory write of 2 bytes at 0x200FF outside the driver's memory");
}

TEST(Guard, blocks_and_windows_come_and_go) {
    Guard guard;
    guard.AddDriverBlock(0x2000, 0x10);
    // The new size replaces the old one: 0x20 paragraphs are 0x200 bytes, which makes 0x201FF the
    // last writable byte.
    guard.ResizeDriverBlock(0x2000, 0x20);
    EXPECT_TRUE(guard.CheckMemoryWrite(0x201FF));
    guard.ResizeDriverBlock(0x3000, 0x20);  // not a driver block: no effect
    EXPECT_FALSE(guard.IsDriverBlock(0x3000));
    guard.RemoveDriverBlock(0x2000);
    EXPECT_FALSE(guard.CheckMemoryWrite(0x20000));
    guard.AllowHostWrite(0x40000, 2);
    guard.ClearHostWrites();
    EXPECT_FALSE(guard.CheckMemoryWrite(0x40000));
    // The text gives a byte count only for accesses longer than one byte.
    EXPECT_EQ(guard.records.back(), "memory write at 0x40000 outside the driver's memory");
}

// Host output windows are written, not read; a read area is read, not written.
TEST(Guard, reads_pass_inside_driver_blocks_and_the_call_s_read_areas) {
    Guard guard;
    guard.AddDriverBlock(0x2000, 0x10);
    guard.AllowHostWrite(0x30000, 4);
    guard.AllowHostRead(0x40000, 8);
    struct Case {
        uint32_t linear;
        uint32_t bytes;
        bool readable;
        bool writable;
    };
    const Case cases[] = {
        {0x20000, 2, true, true},   {0x200FF, 1, true, true},   {0x200FF, 2, false, false},
        {0x30000, 1, false, true},  {0x40000, 8, true, false},  {0x40007, 2, false, false},
        {0x3FFFF, 1, false, false}, {0x40007, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.linear << " " << c.bytes);
        const size_t records = guard.records.size();
        EXPECT_EQ(guard.CheckMemoryRead(c.linear, c.bytes), c.readable);
        EXPECT_EQ(guard.records.size(), records + (c.readable ? 0 : 1));
        // This asks about writing, so the host window at 0x30000 answers the opposite of the read
        // check above, and so does the read area at 0x40000.
        EXPECT_EQ(guard.Allows(c.linear, c.bytes), c.writable);
    }
    EXPECT_EQ(guard.records.front(),
              "memory read of 2 bytes at 0x200FF outside the driver's memory and the call's host areas");
    guard.ClearHostReads();
    EXPECT_FALSE(guard.CheckMemoryRead(0x40000));
}

// The range a write let through must stop at protected bytes on either side.
TEST(Guard, protected_bytes_of_a_driver_block_are_read_and_never_written) {
    Guard guard;
    guard.AddDriverBlock(0x2000, 0x10);
    guard.Protect(0x20000, 0x40, "the code");
    guard.Protect(0x20080, 0x10, "the zone");
    struct Case {
        uint32_t linear;
        uint32_t bytes;
        bool allowed;
    };
    // Passes stand next to refusals on purpose: 0x20040 passes just before 0x2003F is tried, and
    // 0x20090 just before 0x2008F. If an earlier pass left too wide a range open, the next case
    // would show it.
    const Case cases[] = {
        {0x20040, 1, true},  {0x2003F, 1, false}, {0x2007F, 1, true},  {0x2007F, 2, false},
        {0x20080, 1, false}, {0x20090, 1, true},  {0x2008F, 1, false}, {0x200FF, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.linear << " " << c.bytes);
        EXPECT_EQ(guard.CheckMemoryWrite(c.linear, c.bytes), c.allowed);
    }
    // One read across both protected ranges passes and adds no record, so the four records are the
    // four refused writes.
    EXPECT_TRUE(guard.CheckMemoryRead(0x20000, 0x100));
    ASSERT_EQ(guard.records.size(), 4u);
    EXPECT_EQ(guard.records[0], "memory write at 0x2003F into the code");
    // The write starts on a free byte, yet the record names the protected range that its second
    // byte enters.
    EXPECT_EQ(guard.records[1], "memory write of 2 bytes at 0x2007F into the zone");
}

TEST(Guard, video_writes_end_after_the_cursor_save_area) {
    Guard guard;
    EXPECT_TRUE(guard.CheckVideoWrite(0));
    // A screen of 200 rows of 80 bytes fills offsets 0 to 15999 in a plane; the save area adds 30
    // bytes, 16000 to 16029.
    EXPECT_TRUE(guard.CheckVideoWrite(16029));
    EXPECT_TRUE(guard.records.empty());
    EXPECT_FALSE(guard.CheckVideoWrite(16030));
    EXPECT_FALSE(guard.CheckVideoWrite(0xFFFF));
    EXPECT_EQ(guard.records.size(), 2u);
}

TEST(Guard, only_the_four_registers_the_driver_programs_pass) {
    Guard guard;
    for (uint8_t index = 0; index < 16; ++index) {
        SCOPED_TRACE(int{index});
        EXPECT_EQ(guard.CheckRegisterWrite(sequencerDataPort, index), index == 2);
        EXPECT_EQ(guard.CheckRegisterWrite(graphicsDataPort, index), index >= 3 && index <= 5);
    }
    // Sixteen indexes on two data ports make 32 checks, of which one sequencer and three graphics
    // registers pass.
    EXPECT_EQ(guard.records.size(), 32u - 4u);
    EXPECT_FALSE(guard.CheckRegisterWrite(0x3D5, 2));
    const std::string bitMask = "write to Graphics Controller register 8 (Bit Mask), which the driver never writes";
    EXPECT_NE(std::find(guard.records.begin(), guard.records.end(), bitMask), guard.records.end());
}

TEST(Guard, only_adapter_ports_pass) {
    Guard guard;
    for (uint16_t port : {sequencerIndexPort, sequencerDataPort, graphicsIndexPort, graphicsDataPort}) {
        EXPECT_TRUE(guard.CheckPort(port));
    }
    for (uint16_t port : {0x3C0, 0x3C2, 0x3CC, 0x3D4, 0x3D5, 0x20}) EXPECT_FALSE(guard.CheckPort(port));
    EXPECT_EQ(guard.records.size(), 6u);
}

class MachineTest : public ::testing::Test {
protected:
    // Must stay declared before the reference below, since members are initialised in declaration
    // order and the reference binds to the object held here.
    std::unique_ptr<Machine> owner = std::make_unique<Machine>();
    Machine& machine = *owner;
};

TEST_F(MachineTest, starts_in_text_mode_with_the_arena_free) {
    EXPECT_EQ(machine.bios.mode, 3);
    EXPECT_EQ(machine.bios.page, 0);
    // One paragraph is missing from the arena's size because DOS heads each memory block with a
    // one-paragraph control block.
    EXPECT_EQ(machine.dos.LargestFree(), arenaEnd - arenaStart - 1);
    EXPECT_TRUE(machine.guard.records.empty());
}

// A driver caught in a loop of stray writes must not fill the host's memory.
TEST_F(MachineTest, guard_keeps_the_first_records_and_counts_the_rest) {
    // No block has been allocated, so each of these writes is refused.
    for (uint32_t i = 0; i < 10'000; ++i) machine.WriteByte(i % 0x400, 0);
    ASSERT_EQ(machine.guard.records.size(), Guard::recordLimit);
    EXPECT_EQ(machine.guard.records.front(), "memory write at 0x00000 outside the driver's memory");
    // Address 0x63 belongs to the 100th write, which shows that the earliest records are kept and
    // later ones only counted.
    EXPECT_EQ(machine.guard.records.back(), "memory write at 0x00063 outside the driver's memory");
    EXPECT_EQ(machine.guard.recordsLeftOut, 10'000 - Guard::recordLimit);
}

TEST_F(MachineTest, refused_register_writes_are_not_made) {
    // Selecting a forbidden register passes; the refusal comes with the data byte. With the port
    // 0x3D4 write below, that makes the two records expected at the end.
    machine.Out(graphicsIndexPort, static_cast<uint8_t>(GraphicsReg::bitMask));
    machine.Out(graphicsDataPort, 0x0F);
    machine.Out(graphicsIndexPort, static_cast<uint8_t>(GraphicsReg::dataRotate));
    machine.Out(graphicsDataPort, 0x18);
    machine.Out(sequencerIndexPort, static_cast<uint8_t>(SequencerReg::mapMask));
    machine.Out(sequencerDataPort, 0x03);
    machine.Out(0x3D4, 0x00);
    EXPECT_EQ(machine.ega.graphics.bitMask, 0xFF);
    EXPECT_EQ(machine.ega.graphics.function, Function::xorLatch);
    EXPECT_EQ(machine.ega.sequencer.mapMask, 0x03);
    EXPECT_EQ(machine.guard.records.size(), 2u);
}

TEST_F(MachineTest, video_writes_past_the_save_area_are_refused) {
    machine.VideoWrite(16029, 0xFF);
    machine.VideoWrite(16030, 0xFF);
    EXPECT_EQ(machine.ega.planes[0][16029], 0xFF);
    EXPECT_EQ(machine.ega.planes[0][16030], 0);

    // Thirty bytes from 16000 end exactly at 16029, so the only record is still the one from the
    // single write at 16030.
    machine.VideoMaskRun(16000, 0xFF, 30);
    EXPECT_EQ(machine.guard.records.size(), 1u);
    machine.VideoMaskRun(16000, 0xFF, 31);
    machine.VideoMaskRun(0xFFF0, 0xFF, 0x20);  // would wrap round to offset 0
    EXPECT_EQ(machine.guard.records.size(), 3u);
    EXPECT_EQ(machine.ega.planes[0][0], 0);
    // A run is refused whole: the 31-byte run does not write even its first 30 bytes, so only the
    // single write and the 30-byte run count.
    EXPECT_EQ(machine.ega.counters.videoWrites, 1u + 30u);
}

TEST_F(MachineTest, dos_calls_keep_the_driver_blocks) {
    Regs regs;
    // The DOS function number is in the high byte of AX: 0x48 allocates BX paragraphs and returns
    // the segment in AX, 0x4A resizes the block in ES, and 0x49 frees it.
    regs.ax = 0x4800;
    regs.bx = 0x10;
    machine.Interrupt21(regs);
    ASSERT_FALSE(regs.carry);
    const uint16_t block = regs.ax;
    const uint32_t base = Linear(block, 0);
    // A word at 0xFE fills the last two bytes of the 0x100-byte block, so the byte write at 0x100
    // is the first one outside.
    machine.WriteWord(base + 0xFE, 0x1234);
    EXPECT_EQ(machine.ReadWord(base + 0xFE), 0x1234);
    machine.WriteByte(base + 0x100, 1);
    EXPECT_EQ(machine.guard.records.size(), 1u);

    regs = {};
    regs.ax = 0x4A00;
    regs.bx = 0x20;
    regs.es = block;
    machine.Interrupt21(regs);
    ASSERT_FALSE(regs.carry);
    // Lies beyond the old 0x100 bytes and on the last of the new 0x200, so it passes only if the
    // guard followed the resize.
    machine.WriteByte(base + 0x1FF, 1);
    EXPECT_EQ(machine.guard.records.size(), 1u);

    regs = {};
    regs.ax = 0x4900;
    regs.es = block;
    machine.Interrupt21(regs);
    ASSERT_FALSE(regs.carry);
    machine.WriteByte(base, 1);
    EXPECT_EQ(machine.guard.records.size(), 2u);
    EXPECT_EQ(machine.memory.ReadByte(base), 0) << "a refused write is not made";
}

TEST_F(MachineTest, failed_dos_calls_leave_the_driver_blocks) {
    Regs regs;
    regs.ax = 0x4800;
    // Asks for 0xFF000 bytes, nearly the whole first megabyte. On failure DOS returns an error
    // code in AX instead of a segment, so AX may be taken for a block only when carry is clear.
    regs.bx = 0xFF00;
    machine.Interrupt21(regs);
    ASSERT_TRUE(regs.carry);
    regs = {};
    regs.ax = 0x4900;
    // This segment was never allocated, so freeing it fails and must not make it a driver block.
    regs.es = 0x5000;
    machine.Interrupt21(regs);
    ASSERT_TRUE(regs.carry);
    EXPECT_FALSE(machine.guard.IsDriverBlock(0x5000));
    EXPECT_FALSE(machine.guard.CheckMemoryWrite(Linear(0x5000, 0)));
}

}  // namespace
}  // namespace pc
