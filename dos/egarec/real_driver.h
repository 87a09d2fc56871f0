// The real driver inside egarec's memory: egadrv.drv loaded through DOS
// (function 4B03h, which also relocates it) at a paragraph of egarec's own
// block, its load routine called on a LoadRecord of egarec's with the silent
// magic (no notice, no resize), and its operations called with the host's
// words.
#pragma once

#include <stdint.h>

namespace egarec {

struct RealDriver {
    uint16_t segment;
    uint16_t tableSegment;  // from its LoadRecord
    uint16_t tableOffset;
    uint16_t colourCount;
};

// Loads `file` at `segment`, where `room` paragraphs are free; null, or what
// went wrong.
const char* LoadRealDriver(RealDriver& driver, const char* file, uint16_t segment, uint16_t room);

// Slot `slot` of the real driver with `count` words, first pushed first: DX:AX.
uint32_t CallReal(const RealDriver& driver, uint8_t slot, const uint16_t* words, uint8_t count);

}  // namespace egarec
