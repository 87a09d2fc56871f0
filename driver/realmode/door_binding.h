// The door on a real PC. The per-byte calls are one instruction each and
// inline: the entry code points GS at video memory (segment 0xA000) for the
// whole call, so that a video access is a GS-overridden move. None of them
// clobbers memory: video memory is not the driver's data, and as volatile
// statements they keep their order. Far memory and the interrupts are out of
// line, in door.cpp.
#pragma once

#include "driver/single_calls.h"

namespace door {

// A row, a stretch, a walk and a far block are the single calls.
struct Binding : SingleCalls<Binding> {
    [[gnu::always_inline]] static void Out(uint16_t port, uint8_t value) {
        asm volatile("outb %%al, %%dx" : : "a"(value), "d"(port));
    }
    [[gnu::always_inline]] static void OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value) {
        Out(indexPort, index);
        Out(static_cast<uint16_t>(indexPort + 1), value);
    }

    // BX, SI or DI: the registers a 16-bit address may be based on.
    [[gnu::always_inline]] static uint8_t VideoRead(uint16_t offset) {
        uint8_t value;
        asm volatile("movb %%gs:(%[at]), %[value]" : [value] "=&q"(value) : [at] "bSD"(offset));
        return value;
    }
    [[gnu::always_inline]] static void VideoWrite(uint16_t offset, uint8_t value) {
        asm volatile("movb %[value], %%gs:(%[at])" : : [at] "bSD"(offset), [value] "q"(value));
    }
    // The read is a compare: it makes the adapter load its latches and needs
    // no register for a value nobody wants.
    [[gnu::always_inline]] static void MaskWrite(uint16_t offset, uint8_t mask) {
        asm volatile("cmpb $0, %%gs:(%[at])" : : [at] "bSD"(offset) : "cc");
        VideoWrite(offset, mask);
    }
    static void MaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
        if (count == 0) return;
        asm volatile(
            "1:\n\t"
            "movb %%gs:(%[at]), %%ah\n\t"
            "movb %[mask], %%gs:(%[at])\n\t"
            "incw %[at]\n\t"
            "loop 1b"
            : [at] "+b"(offset), "+c"(count)
            : [mask] "d"(mask)
            : "ax");
    }
    // Each far byte comes into AL beside the one before it in AH, and AX
    // shifted right by the shift (CL) is the mask; the shifted row's last
    // write takes a byte of 0 after the row.
    static void BitmapRow(uint16_t offset, uint16_t segment, uint16_t at, uint16_t width, uint8_t shift) {
        uint16_t pair = 0;
        asm volatile(
            "movw %[seg], %%fs\n\t"
            "testw %[n], %[n]\n\t"
            "jz 2f\n"
            "1:\n\t"
            "movb %%al, %%ah\n\t"
            "lodsb %%fs:(%%si), %%al\n\t"
            "movw %%ax, %%dx\n\t"
            "shrw %%cl, %%dx\n\t"
            "cmpb $0, %%gs:(%[to])\n\t"
            "movb %%dl, %%gs:(%[to])\n\t"
            "incw %[to]\n\t"
            "decw %[n]\n\t"
            "jnz 1b\n"
            "2:\n\t"
            "jcxz 3f\n\t"
            "movb %%al, %%ah\n\t"
            "movb $0, %%al\n\t"
            "shrw %%cl, %%ax\n\t"
            "cmpb $0, %%gs:(%[to])\n\t"
            "movb %%al, %%gs:(%[to])\n"
            "3:"
            : "+a"(pair), "+S"(at), [to] "+b"(offset), [n] "+D"(width), [seg] "+d"(segment)
            : "c"(uint16_t{shift})
            : "cc", "memory");
    }
    // Each row's byte comes into AH over an AL of 0, and AX shifted right by
    // the shift (CL) leaves the row's byte's mask in AH and the next's in AL.
    static void GlyphRows(uint16_t offset, const uint8_t* bits, uint16_t rows, uint8_t shift) {
        asm volatile(
            "1:\n\t"
            "lodsb\n\t"
            "movb %%al, %%ah\n\t"
            "movb $0, %%al\n\t"
            "shrw %%cl, %%ax\n\t"
            "cmpb $0, %%gs:(%[to])\n\t"
            "movb %%ah, %%gs:(%[to])\n\t"
            "jcxz 2f\n\t"
            "cmpb $0, %%gs:1(%[to])\n\t"
            "movb %%al, %%gs:1(%[to])\n"
            "2:\n\t"
            "subw $80, %[to]\n\t"
            "decw %[n]\n\t"
            "jnz 1b"
            : "+S"(bits), [to] "+b"(offset), [n] "+D"(rows)
            : "c"(uint16_t{shift})
            : "ax", "cc", "memory");
    }
    static uint8_t FarReadByte(uint16_t segment, uint16_t offset);
    static uint16_t FarReadWord(uint16_t segment, uint16_t offset);
    static void FarWriteByte(uint16_t segment, uint16_t offset, uint8_t value);
    static void FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value);
    static void FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second, uint16_t count);
    static void VideoInterrupt(Regs& regs);
    static void DosInterrupt(Regs& regs);
    static void DosPrint(const char* text);
    static uint16_t LoadSegment();
};

}  // namespace door
