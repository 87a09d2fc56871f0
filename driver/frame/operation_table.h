// The operation table's entry column: what runs for each slot. The rest of
// each row (name, signature, result) is data in operations.h.
//
// The table is the roof of the driver's layers, and an include in driver/ only
// runs down them: the operations (this table, the load routine, graphics,
// vector/, text/, cursor/, the screen areas), the pipeline and the row clipper,
// the raster primitives, the planar layer, the door. Under them all is the
// floor every layer may include: driver_state.h and notice.h.
#pragma once

#include "driver/frame/operations.h"

namespace egadrv {

// DX in the high half, AX in the low half.
using Entry = uint32_t (*)(const uint16_t* args);

// Runs slot `slot` on argument words already taken from the host's stack.
uint32_t Dispatch(uint8_t slot, const uint16_t* args);

}  // namespace egadrv
