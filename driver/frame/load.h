// The load handshake: the one routine the host calls before any operation.
#pragma once

#include "driver/frame/load_record.h"
#include "driver/types.h"

namespace egadrv {

// Fills in the LoadRecord and returns the memory need in paragraphs.
uint16_t Load(FarPtr record);

void Reserved18();

}  // namespace egadrv
