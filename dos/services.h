// What the DOS programs need of DOS, the BIOS and the adapter, each a thin
// wrapper round `int`, `out` or a segment override.
//
// The programs run in the tiny model (CS = DS = ES = SS); a wrapper that needs
// another DS or ES sets it only around its `int`.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace dos {

// Register file of an interrupt, in and out; carry set by DOS on failure.
struct Regs {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t ds = 0;
    uint16_t es = 0;
    bool carry = false;
};
void Int21(Regs& regs);
void Int10(Regs& regs);

uint16_t OwnSegment();
uint16_t NearOffset(const void* p);

// Files; a handle is -1 when DOS refused.
int Open(const char* name);
int Create(const char* name);
void Close(int handle);
// Bytes read, or -1.
int32_t Read(int handle, uint16_t segment, uint16_t offset, uint16_t bytes);
bool Write(int handle, uint16_t segment, uint16_t offset, uint16_t bytes);
bool Seek(int handle, uint32_t position);
// Fails when `to` exists.
bool Rename(const char* from, const char* to);

// Memory blocks: the segment, or 0 with the largest free block in `largest`.
uint16_t Allocate(uint16_t paragraphs, uint16_t& largest);
uint16_t LargestFree();
void Free(uint16_t segment);

// Interrupt vectors as far pointers, offset in the low word.
uint32_t GetVector(uint8_t n);
void SetVector(uint8_t n, uint32_t target);

// Text on standard output.
void Print(const char* text);
void PrintHex(uint16_t value);

// BIOS keyboard: waits for a key; AH the scan code, AL the character.
uint16_t ReadKey();

// The BIOS video mode, bit 7 (memory kept) cleared.
uint8_t VideoMode();
void SetVideoMode(uint8_t mode);

void OutByte(uint16_t port, uint8_t value);
uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

size_t Length(const char* text);

}  // namespace dos
