// The LoadRecord: the record the host hands the load routine by far pointer,
// five words in the host's memory, and the values the routine reads and writes
// there. Freestanding: the driver, the host harness and the DOS programs share
// this one definition.
#pragma once

#include <stdint.h>

namespace egadrv {

struct LoadRecord {
    uint16_t interfaceNumber;    // written: interfaceNumber
    uint16_t operationsOffset;   // written: operationTableOffset
    uint16_t operationsSegment;  // written: the driver's code segment
    uint16_t magic;              // read: magicSilent, magicAnnounce or any other value
    uint16_t colourCount;        // written for the two recognised magics only
};
static_assert(sizeof(LoadRecord) == 10);

constexpr uint16_t interfaceNumber = 13;
constexpr uint16_t operationTableOffset = 0x0073;  // where the image keeps the slot words
constexpr uint16_t magicSilent = 0xA55A;
constexpr uint16_t magicAnnounce = 0xA55B;

}  // namespace egadrv
