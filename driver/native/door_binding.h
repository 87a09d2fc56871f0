// The door over the PC model: every call goes to the pc::Machine the host
// harness bound (BindMachine), inline, so that the model's bus paths (counters,
// trace, guard, write plan) are inlined into the driver's loops.
#pragma once

#include "pc/machine.h"
#include "pc/mask_writes.h"

namespace door {

namespace native {
// An inline variable, so every source file that includes this header shares the one pointer. It is
// null until BindMachine runs, and the calls below dereference it without a check.
inline pc::Machine* machine = nullptr;  // set by BindMachine
}

// The functions are static and work on the one bound machine, so no Binding object is needed to
// call them.
struct Binding {
    [[gnu::always_inline]] static void Out(uint16_t port, uint8_t value) { native::machine->Out(port, value); }
    [[gnu::always_inline]] static void OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value) {
        native::machine->OutIndexed(indexPort, index, value);
    }
    [[gnu::always_inline]] static uint8_t VideoRead(uint16_t offset) { return native::machine->VideoRead(offset); }
    [[gnu::always_inline]] static void VideoWrite(uint16_t offset, uint8_t value) {
        native::machine->VideoWrite(offset, value);
    }
    [[gnu::always_inline]] static void MaskWrite(uint16_t offset, uint8_t mask) {
        native::machine->VideoMaskWrite(offset, mask);
    }
    static void MaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
        native::machine->VideoMaskRun(offset, mask, count);
    }
    [[gnu::always_inline]] static void MaskRows(uint16_t offset, uint16_t x1, uint16_t x2, uint16_t rows,
                                                uint8_t flip) {
        native::machine->VideoPixelRows(offset, x1, x2, rows, flip);
    }
    [[gnu::always_inline]] static void BitmapRow(uint16_t offset, uint16_t segment, uint16_t at, uint16_t width,
                                                 uint8_t shift) {
        native::machine->VideoBitmapRow(offset, segment, at, width, shift);
    }
    static void GlyphRows(uint16_t offset, const uint8_t* bits, uint16_t rows, uint8_t shift) {
        native::machine->VideoGlyphRows(offset, bits, rows, shift);
    }
    // Every member inline, the destructor too, or the stretch would live in
    // memory instead of registers.
    struct MaskWrites : pc::Machine::MaskWrites {
        // The base is tied to the machine bound at the moment of construction; binding another one
        // later does not redirect an object that already exists.
        [[gnu::always_inline]] MaskWrites() : pc::Machine::MaskWrites(*native::machine) {}
        [[gnu::always_inline]] ~MaskWrites() {}
    };
    template <typename Walk>
    [[gnu::always_inline]] static void PixelWalk(uint16_t first, uint16_t last, const Walk& walk) {
        native::machine->PixelWalk(first, last, walk);
    }
    static void VideoFarCopy(bool toFar, uint16_t offset, uint16_t width, uint16_t rows, uint16_t segment,
                             uint16_t& at) {
        // The block takes the starting value of at, so it must be built before at is advanced
        // below.
        const pc::FarBlock block = {offset, width, rows, 80, segment, at};
        if (toFar)
            native::machine->VideoToFar(block);
        else
            native::machine->FarToVideo(block);
        // Leaves at just past the copied bytes, whichever way they went, so that a following call
        // continues there. The sum wraps at 64 KiB: 10 bytes by 20 rows from 0xFFF0 ends at
        // 0x00B8.
        at = static_cast<uint16_t>(at + width * rows);
    }

    [[gnu::always_inline]] static uint8_t FarReadByte(uint16_t segment, uint16_t offset) {
        return native::machine->FarRead(pc::Linear(segment, offset));
    }
    // Segment and offset are handed over separately, not as one linear address as for a byte,
    // because a word at offset 0xFFFF takes its second byte from the start of the segment.
    [[gnu::always_inline]] static uint16_t FarReadWord(uint16_t segment, uint16_t offset) {
        return native::machine->FarReadWord(segment, offset);
    }
    [[gnu::always_inline]] static void FarWriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
        native::machine->WriteByte(pc::Linear(segment, offset), value);
    }
    [[gnu::always_inline]] static void FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
        native::machine->FarWriteWord(segment, offset, value);
    }
    static void FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second, uint16_t count) {
        native::machine->FarFillPairs(segment, offset, first, second, count);
    }
    // A view of a block of far words, with its length given in bytes, not words. BindMachine must
    // have run before one is constructed.
    struct FarWords : pc::Machine::FarWords {
        [[gnu::always_inline]] FarWords(uint16_t segment, uint16_t offset, uint16_t bytes)
            : pc::Machine::FarWords(*native::machine, segment, offset, bytes) {}
    };

    // The interrupt calls use regs for both input and output: on return it holds the machine's AX,
    // BX, CX, DX, ES and carry.
    static void VideoInterrupt(Regs& regs);
    static void DosInterrupt(Regs& regs);
    static void DosPrint(const char* text);
    static uint16_t LoadSegment();
};

}  // namespace door
