// Bitmap blits: a one-bit bitmap from the host drawn at the pen in the current
// colour and draw function, optionally turned or mirrored first.
//
// The bitmap is drawn at device resolution at every scale; the scale decides
// only where it lands and how much of it the window cuts away. Clipping drops
// whole rows at the top and bottom and whole bytes at the left and right.
#pragma once

#include "driver/types.h"

namespace egadrv {

// The pen moves by (dx, dy) first. `rows` and `bytesPerRow` describe the bitmap
// as drawn (the transform's result when `orientation` is not 0); the source of
// a transform is srcMaxX + 1 pixels by srcMaxY + 1 rows.
void DrawBitmap(FarPtr bitmap, int16_t rows, uint16_t bytesPerRow, int16_t dx, int16_t dy, uint16_t srcMaxX,
                uint16_t srcMaxY, uint8_t orientation);

}  // namespace egadrv
