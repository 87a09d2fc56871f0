// Registers of a software interrupt, as the BIOS and DOS models take and return them.
#pragma once

#include <cstdint>

namespace pc {

struct Regs {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t ds = 0;
    uint16_t es = 0;
    bool carry = false;

    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
};

}  // namespace pc
