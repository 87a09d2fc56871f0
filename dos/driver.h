// The driver as a DOS program loads and calls it: the file read through DOS, the
// image placed at the start of a block of its memory need, the relocations
// applied, and far calls that push words first to last and check the calling
// convention on every return.
#pragma once

#include <stdint.h>

namespace dos {

struct Driver {
    uint16_t segment = 0;       // the load segment
    uint16_t tableSegment = 0;  // from the LoadRecord
    uint16_t tableOffset = 0;
};

// The outcome of one far call. `fault` is null when the call kept the
// convention, else what it broke, with the values.
struct CallOutcome {
    uint16_t ax = 0;
    uint16_t dx = 0;
    const char* fault = nullptr;
};

// Reads `file`, takes a block of its memory need and places the image there.
// Null on success, else what went wrong.
const char* PlaceDriver(const char* file, Driver& driver);

// Far-calls the load routine with a LoadRecord of `magic` (the word at +8
// cleared) and keeps where the OperationTable is.
CallOutcome LoadDriver(Driver& driver, uint16_t magic);

// Far-calls `slot` with `words`, first pushed first.
CallOutcome CallDriver(const Driver& driver, uint8_t slot, const uint16_t* words, uint8_t count, uint8_t bytesRemoved);

}  // namespace dos
