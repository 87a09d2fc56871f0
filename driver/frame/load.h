// The load handshake: the one routine the host calls before any operation.
#pragma once

#include "driver/types.h"

namespace egadrv {

// Offsets of the LoadRecord's words.
constexpr uint16_t recordInterfaceNumber = 0;
constexpr uint16_t recordOperationsOffset = 2;
constexpr uint16_t recordOperationsSegment = 4;
constexpr uint16_t recordMagic = 6;
constexpr uint16_t recordColourCount = 8;

constexpr uint16_t interfaceNumber = 13;
constexpr uint16_t operationTableOffset = 0x0073;  // where the image keeps the slot words
constexpr uint16_t magicSilent = 0xA55A;
constexpr uint16_t magicAnnounce = 0xA55B;

// Fills in the LoadRecord and returns the memory need in paragraphs.
uint16_t Load(FarPtr record);

void Reserved18();

}  // namespace egadrv
