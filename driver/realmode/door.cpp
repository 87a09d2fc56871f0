// The door on a real PC: port output, segment overrides and software interrupts.
//
// The C++ code runs in the tiny model with DS = ES = SS = CS (the entry thunks set
// them up), and the compiler relies on ES for its string instructions. So the
// door never leaves ES changed: video memory goes through GS (set once per call
// by the entry code, see door_binding.h), host memory through FS, and the one DOS
// call that takes ES (4Ah, 49h) gets it only around the `int`.
#include "driver/platform.h"

namespace door {

namespace {

// The register file in and out of `int n`; ES is swapped in only for the call.
template <uint8_t n>
void Interrupt(Regs& regs) {
    uint16_t ax = regs.ax, bx = regs.bx, cx = regs.cx, dx = regs.dx, es = regs.es;
    uint16_t carry;
    asm volatile(
        "pushw %%es\n\t"
        "movw %[es], %%es\n\t"
        "int %[n]\n\t"
        "movw %%es, %[es]\n\t"
        "popw %%es\n\t"
        "sbbw %[carry], %[carry]"
        : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), [es] "+S"(es), [carry] "=D"(carry)
        : [n] "i"(n)
        : "memory", "cc");
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    regs.es = es;
    regs.carry = carry != 0;
}

// Offsets in the tiny model are the low word of a pointer.
uint16_t NearOffset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

uint8_t Binding::FarReadByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile(
        "movw %[seg], %%fs\n\t"
        "movb %%fs:(%[at]), %[value]"
        : [value] "=q"(value)
        : [seg] "r"(segment), [at] "b"(offset)
        : "memory");
    return value;
}

uint16_t Binding::FarReadWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile(
        "movw %[seg], %%fs\n\t"
        "movw %%fs:(%[at]), %[value]"
        : [value] "=r"(value)
        : [seg] "r"(segment), [at] "b"(offset)
        : "memory");
    return value;
}

void Binding::FarWriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile(
        "movw %[seg], %%fs\n\t"
        "movb %[value], %%fs:(%[at])"
        :
        : [seg] "r"(segment), [at] "b"(offset), [value] "q"(value)
        : "memory");
}

void Binding::FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile(
        "movw %[seg], %%fs\n\t"
        "movw %[value], %%fs:(%[at])"
        :
        : [seg] "r"(segment), [at] "b"(offset), [value] "r"(value)
        : "memory");
}

// ES is the driver's segment everywhere else (the runtime's string moves rely
// on it). The string store may count in ECX and address by EDI, so both are
// given as whole registers.
void Binding::FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second, uint16_t count) {
    uint32_t at = offset, pairs = count;
    asm volatile(
        "pushw %%es\n\t"
        "movw %[seg], %%es\n\t"
        "rep stosl\n\t"
        "popw %%es"
        : "+D"(at), "+c"(pairs)
        : [seg] "r"(segment), "a"(static_cast<uint32_t>(second) << 16 | first)
        : "memory");
}

void Binding::VideoInterrupt(Regs& regs) { Interrupt<0x10>(regs); }

void Binding::DosInterrupt(Regs& regs) { Interrupt<0x21>(regs); }

// DS is already the driver's segment, where the text lies.
void Binding::DosPrint(const char* text) {
    asm volatile("movb $0x09, %%ah\n\tint $0x21" : : "d"(NearOffset(text)) : "ax", "memory", "cc");
}

uint16_t Binding::LoadSegment() {
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}


}  // namespace door
