// The operation table's entry column: what runs for each slot. The rest of
// each row (name, signature, result) is data in operations.h.
#pragma once

#include "driver/frame/operations.h"

namespace egadrv {

// DX in the high half, AX in the low half.
using Entry = uint32_t (*)(const uint16_t* args);

// Runs slot `slot` on argument words already taken from the host's stack.
uint32_t Dispatch(uint8_t slot, const uint16_t* args);

}  // namespace egadrv
