// The pen and the solid and dashed lines drawn from it.
//
// Every line operation moves the pen to the line's unclipped end point first,
// visible or not; stroke text and bold lines rely on that.
#pragma once

#include "driver/frame/driver_state.h"
#include "driver/types.h"

namespace egadrv {

inline void MoveTo(int16_t x, int16_t y) {
    state.penX = x;
    state.penY = y;
}
void MoveRel(int16_t dx, int16_t dy);
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawLineRel(int16_t dx, int16_t dy);
void DrawDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawDashedLineRel(int16_t dx, int16_t dy);

struct Segment {
    int16_t x1, y1, x2, y2;
};
// Cohen-Sutherland in 16-bit arithmetic; false when nothing of the segment lies
// in the window.
bool ClipLine(Segment& s);

// Rows of the horizontal line from x1 to x2 (either order), each as
// DrawLine(x1, y, x2, y) draws it, the pen included: the columns are clipped
// and mapped once for all of them (a disc draws its rows in pairs). A row
// outside the word range is no line of the host's and is skipped.
void DrawRows(int16_t x1, int16_t x2, const int32_t* rows, uint8_t count);
// One such row, DrawLine(x1, y, x2, y) for any ends: a span fill's rows take it
// without the general line's entry.
void DrawRow(int16_t x1, int16_t x2, int16_t y);

}  // namespace egadrv
