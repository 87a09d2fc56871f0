#include "pc/dos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

// An arena of one free block: header at 0x1000, 0xFFF paragraphs from 0x1001.
constexpr uint16_t first = 0x1000;
constexpr uint16_t end = 0x2000;
// The arena's own header costs one paragraph: 0x2000 - 0x1000 - 1 = 0xFFF.
constexpr uint16_t whole = end - first - 1;

class DosTest : public ::testing::Test {
protected:
    Regs Call(uint8_t function, uint16_t bx = 0, uint16_t es = 0) {
        Regs regs;
        regs.ax = static_cast<uint16_t>(function << 8);
        regs.bx = bx;
        regs.es = es;
        dos.Call(regs);
        return regs;
    }
    Regs Allocate(uint16_t paragraphs) { return Call(0x48, paragraphs); }
    Regs Free(uint16_t segment) { return Call(0x49, 0, segment); }
    Regs Resize(uint16_t segment, uint16_t paragraphs) { return Call(0x4A, paragraphs, segment); }

    // Allocation that must succeed; returns the segment.
    uint16_t Take(uint16_t paragraphs) {
        const Regs regs = Allocate(paragraphs);
        EXPECT_FALSE(regs.carry) << "allocating " << paragraphs;
        return regs.ax;
    }

    // These three take the segment an allocation returned, not the header's, and look one
    // paragraph below it: signature byte at 0, owner word at 1 (0 when free), size word at 3. 'M'
    // marks a block with another after it, 'Z' the last.
    char Signature(uint16_t segment) const { return static_cast<char>(memory.ReadByte(Linear(segment - 1, 0))); }
    uint16_t Owner(uint16_t segment) const { return memory.ReadWord(Linear(segment - 1, 1)); }
    uint16_t Size(uint16_t segment) const { return memory.ReadWord(Linear(segment - 1, 3)); }

    // The top-of-memory allocation the driver makes for its buffers.
    uint16_t TakeFromTop(uint16_t n) {
        // No block here is as large as 0xFF00, so this call fails on purpose and BX gives the
        // largest free size. The spacer then fills the bottom of that block. With 0xFFF free and n
        // = 0x100 it takes 0xEFD, its neighbour's header takes one more, and 0x101 paragraphs are
        // left at the top for the real request. First fit puts that request at the top only if no
        // lower hole holds n.
        const uint16_t largest = Allocate(0xFF00).bx;
        const Regs spacer = Allocate(static_cast<uint16_t>(largest - 2 - n));
        // When n + 2 exceeds the largest block, the 16-bit subtraction wraps to a huge size, which
        // ends here as a failed allocation.
        if (spacer.carry) return 0;
        const Regs wanted = Allocate(n);
        Free(spacer.ax);
        return wanted.carry ? 0 : wanted.ax;
    }

    Memory memory;
    // Dos builds its first header in memory, so memory must be declared before it.
    Dos dos{memory, first, end};
};

TEST_F(DosTest, fresh_arena_is_one_free_block) {
    EXPECT_EQ(Signature(first + 1), 'Z');
    EXPECT_EQ(Owner(first + 1), 0);
    EXPECT_EQ(Size(first + 1), whole);
    EXPECT_EQ(dos.LargestFree(), whole);
}

TEST_F(DosTest, allocation_splits_the_first_block_that_fits) {
    const uint16_t a = Take(0x100);
    const uint16_t b = Take(0x100);
    EXPECT_EQ(a, first + 1);
    EXPECT_EQ(b, a + 0x101);
    EXPECT_EQ(Signature(a), 'M');
    EXPECT_EQ(Owner(a), dos.owner);
    EXPECT_EQ(Size(a), 0x100);
    EXPECT_EQ(Signature(b + 0x101), 'Z');
    EXPECT_EQ(Size(b + 0x101), whole - 2 * 0x101);

    // Taking 0x80 from this 0x100 hole spends one paragraph on a new header and leaves 0x7F, too
    // little for the 0x90 asked for last.
    ASSERT_FALSE(Free(a).carry);
    EXPECT_EQ(Owner(a), 0);
    // A smaller request takes the freed block at the bottom, not the big one above.
    EXPECT_EQ(Take(0x80), a);
    // One that does not fit the rest of it goes above b.
    EXPECT_EQ(Take(0x90), b + 0x101);
}

TEST_F(DosTest, exact_fit_leaves_no_empty_header) {
    const uint16_t a = Take(0x100);
    Take(0x100);
    Free(a);
    EXPECT_EQ(Take(0x100), a);
    EXPECT_EQ(Signature(a + 0x101), 'M');
    EXPECT_NE(Owner(a + 0x101), 0) << "the block after an exact fit is still b";
}

TEST_F(DosTest, free_neighbours_merge_when_walked) {
    const uint16_t a = Take(0x100);
    const uint16_t b = Take(0x100);
    const uint16_t c = Take(0x100);
    Free(a);
    Free(b);
    EXPECT_EQ(dos.LargestFree(), whole - 3 * 0x101) << "the top block is still the largest";
    // a and b with b's header between them make 0x201 paragraphs.
    EXPECT_EQ(Take(0x201), a);
    EXPECT_EQ(Size(a), 0x201);
    EXPECT_EQ(a + 0x202, c);
}

TEST_F(DosTest, failed_allocation_reports_the_largest_block) {
    const uint16_t a = Take(0x100);
    Take(0x10);
    const uint16_t c = Take(0x300);
    Take(end - (c + 0x301));  // the rest: nothing free above c
    // The used 0x10 block keeps the two holes from merging, so the largest stays 0x300, one less
    // than the smallest request below.
    Free(a);
    Free(c);
    for (uint16_t ask : {uint16_t{0x301}, uint16_t{0xFF00}, uint16_t{0xFFFF}}) {
        SCOPED_TRACE(ask);
        const Regs regs = Allocate(ask);
        EXPECT_TRUE(regs.carry);
        EXPECT_EQ(regs.ax, dosErrorNoMemory);
        EXPECT_EQ(regs.bx, 0x300);
    }
    // A log entry holds the function, BX and ES as passed in, then carry, AX and BX as returned.
    EXPECT_EQ(dos.log.back(), (DosCall{0x48, 0xFFFF, 0, true, dosErrorNoMemory, 0x300}));
}

TEST_F(DosTest, zero_paragraphs_gives_an_empty_block) {
    const uint16_t empty = Take(0);
    EXPECT_EQ(empty, first + 1);
    EXPECT_EQ(Size(empty), 0);
    // An empty block still costs its header, so the free block after it shrinks from 0xFFF to
    // 0xFFE.
    EXPECT_EQ(Size(empty + 1), whole - 1);
    const uint16_t next = Take(0x10);
    EXPECT_EQ(next, empty + 1);
    ASSERT_FALSE(Free(empty).carry);
    ASSERT_FALSE(Free(next).carry);
    EXPECT_EQ(Take(whole), first + 1) << "the chain merges back into one block";
}

TEST_F(DosTest, resize_shrinks_and_grows_in_place) {
    const uint16_t a = Take(0x100);
    const uint16_t b = Take(0x100);
    Take(0x100);

    Regs regs = Resize(a, 0x40);
    ASSERT_FALSE(regs.carry);
    EXPECT_EQ(Size(a), 0x40);
    EXPECT_EQ(Owner(a + 0x41), 0);
    // The split-off rest pays for its own header: 0x100 - 0x41 = 0xBF. Growing back regains it,
    // 0x40 + 1 + 0xBF = 0x100.
    EXPECT_EQ(Size(a + 0x41), 0x100 - 0x41);

    regs = Resize(a, 0x100);
    ASSERT_FALSE(regs.carry);
    EXPECT_EQ(Size(a), 0x100);
    EXPECT_EQ(a + 0x101, b);

    // Growing past a used neighbour fails with the largest size this block can have.
    regs = Resize(a, 0x101);
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.ax, dosErrorNoMemory);
    EXPECT_EQ(regs.bx, 0x100);

    // Growing into free blocks that follow takes them.
    Free(b);
    regs = Resize(a, 0x180);
    ASSERT_FALSE(regs.carry);
    EXPECT_EQ(Size(a), 0x180);
    // Merging with b gives 0x100 + 1 + 0x100 = 0x201. Keeping 0x180 and one header leaves 0x80
    // free.
    EXPECT_EQ(Size(a + 0x181), 0x201 - 0x180 - 1);
    EXPECT_EQ(dos.log.back(), (DosCall{0x4A, 0x180, a, false, regs.ax, 0x180}));
}

TEST_F(DosTest, failed_grow_keeps_the_free_space_it_swallowed) {
    const uint16_t a = Take(0x100);
    const uint16_t b = Take(0x100);
    // This used block stops the growth below at 0x201, short of the 0x300 asked for.
    Take(0x100);
    Free(b);
    const Regs regs = Resize(a, 0x300);
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.bx, 0x201);
    EXPECT_EQ(Size(a), 0x201) << "DOS leaves the block as large as it could make it";
}

TEST_F(DosTest, segment_without_a_header_is_a_bad_block) {
    const uint16_t a = Take(0x100);
    // The first two lie inside a's data, 0 has no paragraph below it for a header, and 0x9000 is
    // above the arena.
    for (uint16_t bad : {uint16_t(a + 1), uint16_t(a + 0x50), uint16_t{0}, uint16_t{0x9000}}) {
        SCOPED_TRACE(bad);
        Regs regs = Free(bad);
        EXPECT_TRUE(regs.carry);
        EXPECT_EQ(regs.ax, dosErrorBadBlock);
        regs = Resize(bad, 0x10);
        EXPECT_TRUE(regs.carry);
        EXPECT_EQ(regs.ax, dosErrorBadBlock);
    }
    EXPECT_EQ(Owner(a), dos.owner);
    EXPECT_EQ(dos.log.back(), (DosCall{0x4A, 0x10, 0x9000, true, dosErrorBadBlock, 0x10}));
}

TEST_F(DosTest, smashed_chain_is_reported) {
    const uint16_t a = Take(0x100);
    const uint16_t b = Take(0x100);
    memory.WriteByte(Linear(b - 1, 0), 'X');

    Regs regs = Allocate(0x10);
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.ax, dosErrorArenaTrashed);
    regs = Resize(a, 0x10);  // a's neighbour is walked even to shrink
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.ax, dosErrorArenaTrashed);
    EXPECT_EQ(dos.Allocate(0x10), 0);

    // A size that runs the chain past the address space is as broken.
    memory.WriteByte(Linear(b - 1, 0), 'M');
    // The signature is good again, so only the size is at fault: b is 0x1102, and 0x1102 + 0xF000
    // = 0x10102 does not fit a 16-bit segment.
    memory.WriteWord(Linear(b - 1, 3), 0xF000);
    EXPECT_EQ(Allocate(0x10).ax, dosErrorArenaTrashed);
}

// A script's dos-take is the host's allocation: many of them must cost each
// the same, not a walk over every block taken before, and still fit first
// where a block was given back, by the host or by the driver.
TEST_F(DosTest, host_allocations_walk_only_past_the_blocks_they_took) {
    std::vector<uint16_t> taken;
    for (int i = 0; i < 1500; ++i) taken.push_back(dos.Allocate(1));
    EXPECT_EQ(taken.back(), first + 1 + 2 * 1499);
    EXPECT_LT(dos.walked, 3u * 1500);  // a walk from the first block each time passes 1.1 million

    Free(taken[5]);  // the driver's 49h
    EXPECT_EQ(dos.Allocate(1), taken[5]);
    dos.Free(taken[7]);
    EXPECT_EQ(dos.Allocate(1), taken[7]);
    EXPECT_EQ(dos.Allocate(1), taken.back() + 2);
    std::string fault;
    EXPECT_EQ(dos.Blocks(fault).size(), 1502u);
    EXPECT_EQ(fault, "");
}

TEST_F(DosTest, top_of_memory_allocation_lands_at_the_top) {
    const uint16_t host = Take(0x200);
    const uint16_t table = TakeFromTop(321);
    const uint16_t scratch = TakeFromTop(0x400);
    // Each block ends one paragraph short of the next header: the recipe's 2
    // leaves an empty free block there.
    EXPECT_EQ(table + 321 + 1, end);
    EXPECT_EQ(Size(table + 322), 0);
    EXPECT_EQ(scratch + 0x400 + 2, table);
    // What the spacers held is free in one piece, right above the host's block.
    EXPECT_EQ(dos.LargestFree(), scratch - 1 - (host + 0x200) - 1);
    // An exact fit, so the whole gap left by the spacers goes to one block.
    EXPECT_EQ(Take(dos.LargestFree()), host + 0x201);
}

TEST_F(DosTest, top_of_memory_allocation_fails_when_n_plus_2_does_not_fit) {
    Take(whole - 0x401);  // leaves a block of 0x400
    // The block is large enough for 0x400 itself but not for the two extra paragraphs: 0x400 - 2 -
    // 0x400 wraps to 0xFFFE. The failure must leave the free block whole.
    EXPECT_EQ(TakeFromTop(0x400), 0);
    EXPECT_EQ(dos.LargestFree(), 0x400);
}

TEST_F(DosTest, print_string_goes_to_the_console) {
    const char text[] = "egadrv ready\r\n$ignored";
    for (size_t i = 0; i < sizeof text; ++i) memory.WriteByte(Linear(0x3000, 0x10 + i), text[i]);
    Regs regs;
    regs.ax = 0x0900;
    regs.ds = 0x3000;
    regs.dx = 0x10;
    dos.Call(regs);
    // Output stops at the first '$', which is not printed. Text given directly may lack one and is
    // then printed to its end.
    dos.Print("second$third");
    dos.Print("no dollar");
    EXPECT_EQ(dos.console, "egadrv ready\r\nsecondno dollar");
    ASSERT_EQ(dos.log.size(), 3u);
    EXPECT_EQ(dos.log[0], dos.log[1]) << "the print call logs the same from memory or given text";
}

// A long session keeps the latest calls, the last one always among them.
TEST_F(DosTest, log_keeps_the_latest_calls) {
    const size_t calls = 3 * CallLog<DosCall>::defaultLimit + 5;
    for (size_t i = 0; i < calls; ++i) Call(0x4B, static_cast<uint16_t>(i));
    ASSERT_EQ(dos.log.size(), CallLog<DosCall>::defaultLimit);
    EXPECT_EQ(dos.log.dropped, calls - CallLog<DosCall>::defaultLimit);
    EXPECT_EQ(dos.log[0].bx, calls - CallLog<DosCall>::defaultLimit);
    EXPECT_EQ(dos.log.back().bx, calls - 1);
}

TEST_F(DosTest, unknown_function_is_refused) {
    const Regs regs = Call(0x4B, 0x1234);
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.ax, 1);
    EXPECT_EQ(dos.log.back().function, 0x4B);
}

TEST_F(DosTest, host_allocations_are_not_logged) {
    const uint16_t a = dos.Allocate(0x20);
    EXPECT_EQ(Owner(a), dos.owner);
    // Dos's own Allocate has no carry to return, so 0 stands for failure.
    EXPECT_EQ(dos.Allocate(0xFFFF), 0);
    dos.Free(a);
    EXPECT_EQ(Owner(a), 0);
    EXPECT_TRUE(dos.log.empty());
}

}  // namespace
}  // namespace pc
