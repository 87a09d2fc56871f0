// The arrow cursor: an 8 x 15 pointer in values 0 and 15, with the screen bytes
// under it kept in off-screen video memory (the save-under).
#pragma once

#include "driver/types.h"

namespace egadrv {

constexpr uint8_t arrowRowCount = 15;
constexpr uint16_t saveUnderOffset = 16000;  // the first byte after the visible rows

// One byte per row, top row first, bit 7 the leftmost column. A mask bit of 0
// clears the pixel to 0; an image bit of 1 then sets it to 15.
// clang-format off
inline constexpr uint8_t arrowMaskTable[arrowRowCount] = {
    0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00, 0x00,
    0x03, 0x03, 0x61, 0xE1, 0xF0, 0xF0, 0xF0,
};
inline constexpr uint8_t arrowImageTable[arrowRowCount] = {
    0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xF0,
    0xD8, 0x98, 0x0C, 0x0C, 0x06, 0x06, 0x00,
};
// clang-format on

// `rows` rows of the arrow with its tip at device (dx, dy); the caller has
// checked that they lie on the screen.
void DrawArrow(uint8_t rows, uint16_t dx, uint16_t dy);
// Puts back the bytes DrawArrow saved, where it drew them.
void RemoveArrow();

}  // namespace egadrv
