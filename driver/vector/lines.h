// The pen and the solid and dashed lines drawn from it.
//
// Every line operation moves the pen to the line's unclipped end point first,
// visible or not; stroke text and bold lines rely on that.
#pragma once

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/types.h"
#include "driver/vector/pipeline.h"
#include "driver/vector/row_clipper.h"
#include "driver/vector/span_table.h"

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

// DrawRow for a loop of span entries (a thick arc's sweep), at scale 1 made
// inline with the clipper's window and origin in locals; the pen is set once, as the last
// row leaves it, when the loop ends. An empty entry, or one beside the
// window's columns, is no row at all: it leaves the pen.
class RowLoop {
  public:
    ~RowLoop() {
        if (drawn_) MoveTo(penX_, penY_);
    }

    [[gnu::always_inline]] void Draw(SpanEntry run, int16_t y) {
        int16_t a = run.minimum, b = run.maximum;
        if (!clip_.ClipColumns(a, b)) return;
        penX_ = run.maximum;
        penY_ = y;
        drawn_ = true;
        // Above scale 1 the row is DrawRow's, a call: the table's look-ups
        // cost more than it does.
        if (!clip_.OneToOne()) return DrawRow(run.minimum, run.maximum, y);
        if (clip_.MapLineColumns<true>(a, b) && clip_.MapLineRow<true>(y)) RasterRow(a, b, y);
    }

  private:
    const RowClipper clip_;
    bool drawn_ = false;
    int16_t penX_ = 0, penY_ = 0;
};

}  // namespace egadrv
