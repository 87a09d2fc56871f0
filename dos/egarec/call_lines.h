// A host's call as a call-script statement: the operation's name and words,
// the data behind each far pointer as the driver reads it, and after the call
// what came back, as `expect` lines where a replay must see the same and as
// comments where DOS hands out the value (segments, far pointers).
//
// The kind of each argument comes from the operation table's signature
// letters (driver/frame/operations.h). How far the driver reads behind a
// pointer the letters alone do not say; data.cpp says it for each kind.
#pragma once

#include <stdint.h>

#include "driver/frame/operations.h"

namespace egarec {

void WriteCall(const egadrv::Operation& op, const uint16_t* words);
void WriteOutcome(const egadrv::Operation& op, const uint16_t* words, uint32_t result);

}  // namespace egarec
