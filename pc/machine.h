// The stand-in PC: memory, the adapter, BIOS and DOS, and the guard in front of
// them. Both targets reach the machine only through the bus calls below, so the
// guard sees every write either makes and the counters see the same traffic.
#pragma once

#include <cstdint>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/ega.h"
#include "pc/guard.h"
#include "pc/memory.h"
#include "pc/regs.h"

namespace pc {

// Memory map of the machine as it starts: the DOS arena begins at arenaStart and
// free memory runs up to segment 0x9FFF; video memory is at 0xA000.
constexpr uint16_t arenaStart = 0x0700;
constexpr uint16_t arenaEnd = 0xA000;
constexpr uint16_t videoSegment = 0xA000;

class Machine {
public:
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The driver's bus, checked by the guard.
    void Out(uint16_t port, uint8_t value);
    uint8_t VideoRead(uint16_t offset);
    void VideoWrite(uint16_t offset, uint8_t value);
    void VideoMaskRun(uint16_t offset, uint8_t mask, uint16_t count);
    uint8_t ReadByte(uint32_t linear) const { return memory.ReadByte(linear); }
    uint16_t ReadWord(uint32_t linear) const { return memory.ReadWord(linear); }
    void WriteByte(uint32_t linear, uint8_t value);
    void WriteWord(uint32_t linear, uint16_t value);

    // Software interrupts made by the driver. DOS memory calls keep the guard's
    // list of driver blocks up to date.
    void Interrupt10(Regs& regs);
    void Interrupt21(Regs& regs);
    void Print(std::string_view textWithDollar);

    Memory memory;
    Ega ega;
    Bios bios{ega};
    Dos dos{memory, arenaStart, arenaEnd};
    Guard guard;
};

}  // namespace pc
