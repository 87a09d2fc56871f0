// Screen areas: a rectangle of all four planes saved to the ScratchBuffer and
// put back (for pop-ups), and scanlines captured as a one-bit image.
//
// All three work in device coordinates, ignore the window, scale, colour and
// mode, and program the adapter themselves. The ScratchBuffer is shared: a
// restore writes back whatever it holds at that moment.
#pragma once

#include "driver/types.h"

namespace egadrv {

void SaveScreenArea(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void RestoreScreenArea();
// Rows y.. as 80 bytes each, a bit set where the pixel is not 0; `record`
// receives offset, segment and bytes per row of the image.
void CaptureScanlines(uint16_t y, uint16_t rows, FarPtr record);

}  // namespace egadrv
