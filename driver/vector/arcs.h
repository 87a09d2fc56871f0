// Thick arcs: a filled piece of a ring between an inner and an outer radius,
// cut off by the rays from the centre through a start and an end point.
//
// The piece always lies in one half of the ring, right or left of the vertical
// through the centre, so each of its rows is one run. Its two radial edges and
// its two circular edges (one integer root per row) are traced into the span
// table, and each row is filled with a logical DrawLine.
#pragma once

#include "driver/types.h"

namespace egadrv {

void DrawThickArc(int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r, int16_t width);

// The square root of S rounded to the nearest integer, at least 1: the r >= 1
// with r(r - 1) <= S < r(r + 1), for S below 32767 x 32768.
uint16_t NearestRoot(uint32_t S);
// |v| rho / L rounded half up, with the sign of v; L is at least 1.
int16_t ScaleToRadius(int16_t v, int16_t rho, uint16_t L);

}  // namespace egadrv
