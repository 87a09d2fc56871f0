// The driver's memory need: paragraphs from the image start that hold the
// image, its data and, in real mode, the driver's own stack. The load routine
// returns it and resizes the driver's block to it on both targets; the host
// allocates that much. egadrv_mzlink fails the real-mode link when the linked
// image, bss and stack pass it, and checks the linker script's stack size
// against stackBytes.
#pragma once

#include <stdint.h>

namespace egadrv {

constexpr uint16_t memoryNeed = 0x0740;
// The stack holds the driver's deepest chain (374 bytes, a filled oval) and a
// margin for the BIOS, DOS and hardware interrupt handlers that run on it;
// tests/realmode/binding_test.cpp fails any call that eats into the margin.
// docs/decisions.md gives the reasons for both figures.
constexpr uint16_t stackBytes = 768;  // egadrvStackBytes of driver/realmode/egadrv.ld
constexpr uint16_t stackMarginBytes = 320;

}  // namespace egadrv
