// The driver's memory need: paragraphs from the image start that hold the
// image, its data and, in real mode, the driver's own stack. The load routine
// returns it and resizes the driver's block to it on both targets; the host
// allocates that much. egadrv_mzlink fails the real-mode link when the linked
// image, bss and stack pass it, and checks the linker script's stack size
// against stackBytes.
#pragma once

#include <stdint.h>

namespace egadrv {

constexpr uint16_t memoryNeed = 0x07BF;
constexpr uint16_t stackBytes = 2048;  // egadrvStackBytes of driver/realmode/egadrv.ld

}  // namespace egadrv
