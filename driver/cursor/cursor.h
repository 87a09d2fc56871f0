// The graphics cursor: the arrow with its save-under, or a crosshair inverted
// through InvertRect and removed by inverting it again.
//
// Drawing knows nothing of the cursor: the host hides it before drawing where
// it lies and shows it again afterwards.
#pragma once

#include "driver/types.h"

namespace egadrv {

// Removes a shown cursor, then shows it at logical (x, y) when `show` is not 0.
void PlaceCursor(uint8_t show, int16_t x, int16_t y);
// Hides the cursor, then sets the style (0 arrow, else crosshair) and arm length.
void SetCursorStyle(uint8_t style, int16_t size);

}  // namespace egadrv
