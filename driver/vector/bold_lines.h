// Bold lines: three parallel strokes one device pixel apart, so that a line
// stays three pixels thick at scales 1 and 2. Above scale 2 a bold line is an
// ordinary line. The strokes go through DrawLine, clipped and mapped.
#pragma once

#include "driver/types.h"

namespace egadrv {

void DrawBoldLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawBoldLineRel(int16_t dx, int16_t dy);

}  // namespace egadrv
