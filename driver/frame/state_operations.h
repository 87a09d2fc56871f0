// The operations on the view as a whole: SaveState and RestoreState, and
// GetScreenExtent.
#pragma once

#include "driver/types.h"

namespace egadrv {

void GetScreenExtent(FarPtr lastColumn, FarPtr lastRow);
void SaveState();
void RestoreState();

}  // namespace egadrv
