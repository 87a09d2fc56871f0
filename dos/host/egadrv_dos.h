// The DOS calls the host library makes, for the program to use as well: thin
// wrappers round `int 21h` and a segment override.
//
// The program runs in the tiny model (CS = DS = ES = SS); a wrapper that needs
// another DS or ES sets it only around its `int`.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace egadrv_host {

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

// The program's one segment, and where in it a near pointer points: the two
// halves of a far pointer to the program's own data.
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

// Memory blocks: the segment, or 0 with the largest free block in `largest`.
uint16_t Allocate(uint16_t paragraphs, uint16_t& largest);
void Free(uint16_t segment);

uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

// Text on standard output.
size_t Length(const char* text);
void Print(const char* text);
void PrintHex(uint16_t value);

}  // namespace egadrv_host
