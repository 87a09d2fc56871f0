// egarec's own notices: one line through DOS function 09h, as the driver
// prints its notice.
#pragma once

#include <stdint.h>

namespace egarec {

// "egarec: " TEXT NAME, CR, LF.
void Notice(const char* text, const char* name);
// The '$'-terminated text at segment:offset, as it stands.
void PrintDollarText(uint16_t segment, uint16_t offset);

}  // namespace egarec
