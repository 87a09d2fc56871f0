// The adapter registers the driver programs, and the register write.
//
// A register write is two byte outputs: the index to the index port, then the
// value to the data port. The driver never reads a port; the registers are
// write-only on the adapter and nothing here remembers their contents.
#pragma once

#include "driver/platform.h"

namespace egadrv {

constexpr uint16_t sequencerIndexPort = 0x3C4;
constexpr uint16_t graphicsIndexPort = 0x3CE;

constexpr uint8_t seqMapMask = 2;          // Sequencer 2: planes a CPU write reaches
constexpr uint8_t gcFunctionSelect = 3;    // Graphics Controller 3: Data Rotate/Function Select
constexpr uint8_t gcReadMapSelect = 4;     // Graphics Controller 4
constexpr uint8_t gcMode = 5;              // Graphics Controller 5: write and read mode

// Function Select values, rotate count 0.
constexpr uint8_t functionReplace = 0x00;
constexpr uint8_t functionAnd = 0x08;
constexpr uint8_t functionOr = 0x10;
constexpr uint8_t functionXor = 0x18;

[[gnu::always_inline]] inline void WriteSequencer(uint8_t index, uint8_t value) {
    door::OutIndexed(sequencerIndexPort, index, value);
}

[[gnu::always_inline]] inline void WriteGraphics(uint8_t index, uint8_t value) {
    door::OutIndexed(graphicsIndexPort, index, value);
}

}  // namespace egadrv
