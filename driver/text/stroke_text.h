// Stroke-font text: strings drawn as lines through the pen at any size.
//
// Every glyph step is multiplied by S = |size| and carried out through the pen,
// lines by DrawLineRel, so stroke text is clipped and scaled like any other line
// and a character may be cut by the window. A positive size sets the characters
// in a row, each starting where the last left the pen; a negative one stacks
// them downward, 10S apart. At size 1 and scale 1 a string goes to the bitmap
// font instead. The symbol escape (the counted string 00 FF given to
// DrawStrokeText) makes the first character of the next stroked string come
// from the special-symbol index.
#pragma once

#include "driver/types.h"

namespace egadrv {

void DrawStrokeText(FarPtr s, int16_t x, int16_t y, int16_t size);
void DrawStrokeTextRel(FarPtr s, int16_t dx, int16_t dy, int16_t size);
void DrawStrokeTextC(int16_t maxLen, FarPtr s, int16_t x, int16_t y, int16_t size);
void DrawStrokeTextCRel(int16_t maxLen, FarPtr s, int16_t dx, int16_t dy, int16_t size);

}  // namespace egadrv
