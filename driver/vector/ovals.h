// Circles and ovals about a centre, outlined or filled.
//
// An oval is a stadium: two half circles of the smaller radius pulled apart
// along the longer axis by the difference of the radii, joined by straight
// lines. Outlines are plotted point by point with the midpoint circle walk,
// each point clipped and mapped; a disc is drawn as rows through DrawLine with
// its offsets multiplied by the scale, so it keeps its radius in device pixels;
// a filled oval is one wide line with round caps, whose caps are discs again.
// That nesting (oval, wide line, oval) is the deepest the driver has.
#pragma once

#include "driver/types.h"

namespace egadrv {

// Only the low byte of fill counts: 0 outline, anything else filled.
void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint16_t fill);
void DrawOvalRel(int16_t dx, int16_t dy, int16_t rx, int16_t ry, uint16_t fill);

// Plots (penX + dx, penY + dy) when it lies in the clip window, with RunPixel:
// BeginPixelRun must have set the adapter up.
void PlotRelativePoint(int16_t dx, int16_t dy);

}  // namespace egadrv
