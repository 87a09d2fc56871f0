// The LoadRecord: the record the host hands the load routine by far pointer,
// five words in the host's memory. Freestanding, for the host harness and the
// DOS programs alike.
#pragma once

#include <stdint.h>

namespace host {

struct LoadRecord {
    uint16_t interfaceNumber;    // written: 13
    uint16_t operationsOffset;   // written: the OperationTable's offset
    uint16_t operationsSegment;  // written: the driver's code segment
    uint16_t magic;              // read: 0xA55A silent, 0xA55B, or any other value
    uint16_t colourCount;        // written for the two recognised magics only
};
static_assert(sizeof(LoadRecord) == 10);

}  // namespace host
