// The row clipper: a run of logical columns on one logical row, cut to the
// clip window, mapped to the device and held to the screen. Lines (and with
// them bold lines and stroke text), discs, thick arcs and the span fills of
// wide lines make their rows here.
//
// A clipper reads the window and the mapping from the state once, when it is
// made, and keeps them in locals: a loop of rows would otherwise read them
// again after every row's port output. The screen has two rules:
// - a line's row is drawn whole or not at all: where a mapped end falls off
//   the screen (only a window that does not map onto it gets there), nothing;
// - a span fill's run is cut to the screen (RasterRowCut).
#pragma once

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/types.h"
#include "driver/vector/pipeline.h"

namespace egadrv {

class RowClipper {
  public:
    [[gnu::always_inline]] RowClipper()
        : left_(state.view.clipLeft),
          right_(state.view.clipRight),
          top_(state.view.clipTop),
          bottom_(state.view.clipBottom),
          originX_(state.view.originX),
          originY_(state.view.originY),
          oneToOne_(state.view.scale == 1),
          ready_(MappingReady()) {}

    bool OneToOne() const { return oneToOne_; }

    // x1..x2 cut to the window's columns; false when nothing is left, and so
    // for reversed ends (an empty span entry).
    [[gnu::always_inline]] bool ClipColumns(int16_t& x1, int16_t& x2) const {
        if (x1 < left_) x1 = left_;
        if (x2 > right_) x2 = right_;
        return x1 <= x2;
    }
    // A window column, and row i of the window (i rows below its top), on the
    // device. `oneToOne` where the caller knows the scale is 1: the table's
    // path is then not made at all.
    template <bool oneToOne = false>
    [[gnu::always_inline]] int16_t DeviceX(int16_t x) const {
        return Map<oneToOne>(Sub16(x, left_), originX_);
    }
    template <bool oneToOne = false>
    [[gnu::always_inline]] int16_t DeviceRow(int16_t i) const {
        return Map<oneToOne>(i, originY_);
    }

    // A line's columns once clipped, mapped and in order; false when the
    // mapping cannot be used or an end falls off the screen.
    template <bool oneToOne = false>
    [[gnu::always_inline]] bool MapLineColumns(int16_t& x1, int16_t& x2) const {
        if (!ready_) return false;
        x1 = DeviceX<oneToOne>(x1);
        x2 = DeviceX<oneToOne>(x2);
        if (x1 > x2) Swap(x1, x2);
        return OnScreenX(x1) && OnScreenX(x2);
    }
    // A line's logical row mapped; false outside the window's rows or off the
    // screen.
    template <bool oneToOne = false>
    [[gnu::always_inline]] bool MapLineRow(int16_t& y) const {
        if (y < top_ || y > bottom_) return false;
        y = DeviceRow<oneToOne>(Sub16(y, top_));
        return OnScreenY(y);
    }
    // A line's row, its ends in either order, to device columns in order and
    // a device row; false when nothing of it is drawn.
    [[gnu::always_inline]] bool LineRow(int16_t& x1, int16_t& x2, int16_t& y) const {
        if (x1 > x2) Swap(x1, x2);
        return ClipColumns(x1, x2) && MapLineColumns(x1, x2) && MapLineRow(y);
    }

    // At scale 1: whether the window's columns and its rows first..end - 1
    // all lie on the screen, so that no run there needs cutting.
    bool RowsOnScreen(uint16_t first, uint16_t end) const {
        const int32_t x = originX_, y = originY_;
        return x >= 0 && x + (int32_t{right_} - left_) <= maxX && y + first >= 0 && y + end - 1 <= maxY;
    }

  private:
    // At scale 1 M is the identity; the table's look-up stays a call.
    template <bool oneToOne>
    [[gnu::always_inline]] int16_t Map(int16_t offset, int16_t origin) const {
        if (!oneToOne && !oneToOne_) offset = static_cast<int16_t>(MapOffset(static_cast<uint16_t>(offset)));
        return Add16(origin, offset);
    }

    int16_t left_, right_, top_, bottom_, originX_, originY_;
    bool oneToOne_, ready_;
};

// Device columns a..b of device row y with what lies off the screen cut away:
// the span fills' rule.
[[gnu::always_inline]] inline void RasterRowCut(int16_t a, int16_t b, int16_t y) {
    if (!OnScreenY(y)) return;
    if (a < 0) a = 0;
    if (b > static_cast<int16_t>(maxX)) b = static_cast<int16_t>(maxX);
    if (a <= b) RasterRow(a, b, y);
}

}  // namespace egadrv
