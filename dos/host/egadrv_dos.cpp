#include "egadrv_dos.h"

namespace egadrv_host {

void Int21(Regs& regs) {
    uint16_t ax = regs.ax, bx = regs.bx, cx = regs.cx, dx = regs.dx, es = regs.es, di = regs.ds;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "pushw %%di\n\t"
        "movw %%si, %%es\n\t"
        "popw %%ds\n\t"
        "int $0x21\n\t"
        "movw %%es, %%si\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "sbbw %%di, %%di"
        : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(es), "+D"(di)
        :
        : "memory", "cc");
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    regs.es = es;
    regs.carry = di != 0;
}

uint16_t OwnSegment() {
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}

uint16_t NearOffset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

namespace {

Regs Named(uint16_t ax, const char* name) {
    Regs r;
    r.ax = ax;
    r.dx = NearOffset(name);
    r.ds = OwnSegment();
    return r;
}

}  // namespace

int Open(const char* name) {
    Regs r = Named(0x3D00, name);
    Int21(r);
    return r.carry ? -1 : r.ax;
}

int Create(const char* name) {
    Regs r = Named(0x3C00, name);
    Int21(r);
    return r.carry ? -1 : r.ax;
}

void Close(int handle) {
    Regs r;
    r.ax = 0x3E00;
    r.bx = static_cast<uint16_t>(handle);
    Int21(r);
}

namespace {

// Functions 3Fh and 40h: `bytes` between the file and segment:offset; AX the
// bytes moved, or -1.
int32_t Transfer(uint16_t function, int handle, uint16_t segment, uint16_t offset, uint16_t bytes) {
    Regs r;
    r.ax = function;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = bytes;
    r.dx = offset;
    r.ds = segment;
    Int21(r);
    return r.carry ? -1 : r.ax;
}

}  // namespace

int32_t Read(int handle, uint16_t segment, uint16_t offset, uint16_t bytes) {
    return Transfer(0x3F00, handle, segment, offset, bytes);
}

bool Write(int handle, uint16_t segment, uint16_t offset, uint16_t bytes) {
    return Transfer(0x4000, handle, segment, offset, bytes) == bytes;
}

bool Seek(int handle, uint32_t position) {
    Regs r;
    r.ax = 0x4200;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = static_cast<uint16_t>(position >> 16);
    r.dx = static_cast<uint16_t>(position);
    Int21(r);
    return !r.carry;
}

uint16_t Allocate(uint16_t paragraphs, uint16_t& largest) {
    Regs r;
    r.ax = 0x4800;
    r.bx = paragraphs;
    Int21(r);
    largest = r.carry ? r.bx : paragraphs;
    return r.carry ? 0 : r.ax;
}

void Free(uint16_t segment) {
    Regs r;
    r.ax = 0x4900;
    r.es = segment;
    Int21(r);
}

size_t Length(const char* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

void Print(const char* text) { Write(1, OwnSegment(), NearOffset(text), static_cast<uint16_t>(Length(text))); }

void PrintHex(uint16_t value) {
    char text[7] = {'0', 'x'};
    for (int i = 0; i < 4; ++i) text[2 + i] = "0123456789ABCDEF"[(value >> (12 - 4 * i)) & 0xF];
    text[6] = 0;
    Print(text);
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %[seg], %%fs\n\tmovw %%fs:(%[at]), %[value]"
                 : [value] "=r"(value)
                 : [seg] "r"(segment), [at] "b"(offset)
                 : "memory");
    return value;
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %[seg], %%fs\n\tmovw %[value], %%fs:(%[at])"
                 :
                 : [seg] "r"(segment), [at] "b"(offset), [value] "r"(value)
                 : "memory");
}

}  // namespace egadrv_host
