// Dot grids and dot sets: single pixels written with RunPixel after one
// BeginPixelRun. A grid is laid out in device space from the window's device
// corner, dot by dot without clipping; a dot set is a host list of points, each
// clipped and mapped like any logical point.
#pragma once

#include "driver/types.h"

namespace egadrv {

void DrawGrid(int16_t spacing);
void DrawGridOffset(int16_t spacing, int16_t xoff, int16_t yoff);
// Pair 0 of the list is a point and is always plotted; later pairs are offsets
// from it, up to count pairs, and a later (0, 0) ends the list.
void DrawDots(uint16_t count, FarPtr points);

constexpr uint16_t maxDotPairs = 8190;

}  // namespace egadrv
