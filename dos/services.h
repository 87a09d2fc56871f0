// What the DOS programs need of DOS, the BIOS and the adapter beyond the host
// library's own DOS calls, each a thin wrapper round `int`, `out` or a segment
// override.
//
// The programs run in the tiny model (CS = DS = ES = SS); a wrapper that needs
// another DS or ES sets it only around its `int`.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "dos/host/egadrv_dos.h"

namespace dos {

using egadrv_host::Allocate;
using egadrv_host::Close;
using egadrv_host::Create;
using egadrv_host::Free;
using egadrv_host::Int21;
using egadrv_host::Length;
using egadrv_host::NearOffset;
using egadrv_host::Open;
using egadrv_host::OwnSegment;
using egadrv_host::PeekWord;
using egadrv_host::PokeWord;
using egadrv_host::Print;
using egadrv_host::PrintHex;
using egadrv_host::Read;
using egadrv_host::Regs;
using egadrv_host::Seek;
using egadrv_host::Write;

void Int10(Regs& regs);

// Fails when `to` exists.
bool Rename(const char* from, const char* to);

// The largest free memory block, in paragraphs.
uint16_t LargestFree();

// Interrupt vectors as far pointers, offset in the low word.
uint32_t GetVector(uint8_t n);
void SetVector(uint8_t n, uint32_t target);

// BIOS keyboard: waits for a key; AH the scan code, AL the character.
uint16_t ReadKey();

// The BIOS video mode, bit 7 (memory kept) cleared.
uint8_t VideoMode();
void SetVideoMode(uint8_t mode);

void OutByte(uint16_t port, uint8_t value);
uint8_t PeekByte(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);

}  // namespace dos
