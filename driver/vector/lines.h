// The pen and the solid and dashed lines drawn from it.
//
// Every line operation moves the pen to the line's unclipped end point first,
// visible or not; stroke text and bold lines rely on that.
#pragma once

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/types.h"
#include "driver/vector/pipeline.h"

namespace egadrv {

inline void MoveTo(int16_t x, int16_t y) {
    state.view.penX = x;
    state.view.penY = y;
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

// DrawRow for a loop of rows (a thick arc's sweep). At scale 1 the window, the
// origin, the plane mask and the draw function are kept in locals, which the
// state would be read for again after every row's port output, and the row is
// made inline; the pen is set once, as the last row leaves it, when the loop
// ends.
class RowLoop {
  public:
    RowLoop()
        : left_(state.view.clipLeft),
          right_(state.view.clipRight),
          top_(state.view.clipTop),
          bottom_(state.view.clipBottom),
          toDeviceX_(Sub16(state.view.originX, state.view.clipLeft)),
          toDeviceY_(Sub16(state.view.originY, state.view.clipTop)),
          oneToOne_(state.view.scale == 1) {}
    ~RowLoop() {
        if (drawn_) MoveTo(penX_, penY_);
    }

    [[gnu::always_inline]] void Draw(int16_t x1, int16_t x2, int16_t y) {
        penX_ = x2;
        penY_ = y;
        drawn_ = true;
        if (!oneToOne_) return DrawRow(x1, x2, y);
        // DrawRow's clip and mapping, M the identity.
        if (y < top_ || y > bottom_) return;
        if (x1 > x2) Swap(x1, x2);
        if (x1 > right_ || x2 < left_) return;
        if (x1 < left_) x1 = left_;
        if (x2 > right_) x2 = right_;
        int16_t a = Add16(x1, toDeviceX_), b = Add16(x2, toDeviceX_);
        const int16_t row = Add16(y, toDeviceY_);
        if (a > b) Swap(a, b);
        if (OnScreenX(a) && OnScreenX(b) && OnScreenY(row)) RasterRow(a, b, row);
    }

  private:
    const int16_t left_, right_, top_, bottom_, toDeviceX_, toDeviceY_;
    const bool oneToOne_;
    bool drawn_ = false;
    int16_t penX_ = 0, penY_ = 0;
};

}  // namespace egadrv
