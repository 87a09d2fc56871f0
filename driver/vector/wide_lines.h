// Wide lines: a band of a given width between two logical points, outlined,
// filled, or filled with round caps.
//
// The band's four corners lie half a width to either side of the end points.
// Horizontal, vertical and 45-degree bands get corners and fills of their own
// (one FillRect; 4a + 1 diagonal lines); every other slope is traced into the
// span table and filled a device row at a time. The outline, the axis and
// diagonal fills and the caps go through DrawLine, FillRect and DrawOval and so
// through the clip window and the device mapping.
#pragma once

#include "driver/types.h"

namespace egadrv {

// Only the low byte of style counts: 0 outline, 2 filled with round caps, any
// other value filled with square ends.
void DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t width, uint16_t style);
void DrawWideLineRel(int16_t dx, int16_t dy, int16_t width, uint16_t style);

// The rounded length of (m, M) by Newton's iteration, at most eight passes; it
// can end on either of two values it alternates between.
uint16_t WideLineLength(uint16_t m, uint16_t M);

}  // namespace egadrv
