/*
 * Raises DOS and BIOS interrupts, writes ports and reaches far bytes for the DOS programs. Each
 * call loads its registers, runs one instruction sequence and hands back what the registers hold.
 * Nothing is kept here between calls.
 */
#include "dos/services.h"

namespace dos {

// BP is saved by hand because some video BIOS calls destroy it; only AX to DX travel in and out.
void Int10(Regs& regs) {
    uint16_t ax = regs.ax, bx = regs.bx, cx = regs.cx, dx = regs.dx;
    asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp" : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "memory", "cc");
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
}

// Function 56h takes the new name at ES:DI, which Regs does not carry; in the
// tiny model DS and ES are already the names' segment.
bool Rename(const char* from, const char* to) {
    uint16_t ax = 0x5600;
    uint8_t failed;
    // DOS reports failure in the carry flag, so setc copies it at once.
    asm volatile("int $0x21\n\tsetc %1"
                 : "+a"(ax), "=q"(failed)
                 : "d"(NearOffset(from)), "D"(NearOffset(to))
                 : "memory", "cc");
    return !failed;
}

uint16_t LargestFree() {
    uint16_t largest;
    // FFFFh paragraphs is nearly the whole megabyte, so DOS refuses and reports the largest free
    // block instead.
    uint16_t segment = Allocate(0xFFFF, largest);
    if (segment) Free(segment);
    return largest;
}

uint32_t GetVector(uint8_t n) {
    Regs r;
    r.ax = static_cast<uint16_t>(0x3500 | n);
    Int21(r);
    // DOS answers in ES:BX, the segment going to the high word.
    return static_cast<uint32_t>(r.es) << 16 | r.bx;
}

void SetVector(uint8_t n, uint32_t target) {
    Regs r;
    r.ax = static_cast<uint16_t>(0x2500 | n);
    r.dx = static_cast<uint16_t>(target);
    r.ds = static_cast<uint16_t>(target >> 16);
    Int21(r);
}

uint16_t ReadKey() {
    uint16_t ax = 0;
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
    return ax;
}

uint8_t VideoMode() {
    Regs r;
    r.ax = 0x0F00;
    Int10(r);
    return static_cast<uint8_t>(r.ax & 0x7F);
}

void SetVideoMode(uint8_t mode) {
    Regs r;
    r.ax = mode;
    Int10(r);
}

void OutByte(uint16_t port, uint8_t value) { asm volatile("outb %%al, %%dx" : : "a"(value), "d"(port)); }

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    // FS carries the far segment, so DS keeps addressing the program's own data.
    asm volatile("movw %[seg], %%fs\n\tmovb %%fs:(%[at]), %[value]"
                 : [value] "=q"(value)
                 : [seg] "r"(segment), [at] "b"(offset)
                 : "memory");
    return value;
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %[seg], %%fs\n\tmovb %[value], %%fs:(%[at])"
                 :
                 : [seg] "r"(segment), [at] "b"(offset), [value] "q"(value)
                 : "memory");
}

}  // namespace dos
