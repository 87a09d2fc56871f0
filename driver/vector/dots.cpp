#include "driver/vector/dots.h"

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"
#include "driver/vector/lines.h"
#include "driver/vector/ovals.h"

namespace egadrv {

namespace {

// Dots along one axis of the grid, starting at device `first`, `step` apart:
// cut to the screen's `last` device coordinate. A step of 0 puts every dot on
// one pixel; one or two of them leave that pixel as all of them would, in
// every drawing mode, and keep the count bounded.
uint16_t AxisDots(uint16_t count, int16_t first, uint16_t step, uint16_t last) {
    if (step == 0) return count & 1 ? 1 : 2;
    uint16_t fit = static_cast<uint16_t>((last - static_cast<uint16_t>(first)) / step + 1);
    return count < fit ? count : fit;
}

}  // namespace

// A spacing below 1 and negative offsets draw nothing, and so does a grid whose
// first dot would lie off the screen (a window outside the host's limits).
void DrawGridOffset(int16_t spacing, int16_t xoff, int16_t yoff) {
    if (spacing < 1 || xoff < 0 || yoff < 0) return;
    int16_t w = Sub16(Sub16(state.view.clipRight, state.view.clipLeft), xoff);
    if (w < 0) return;
    int16_t h = Sub16(Sub16(state.view.clipBottom, state.view.clipTop), yoff);
    if (h < 0) return;
    uint16_t s = static_cast<uint16_t>(spacing);
    uint16_t nx = static_cast<uint16_t>(static_cast<uint16_t>(w) / s + 1);
    uint16_t ny = static_cast<uint16_t>(static_cast<uint16_t>(h) / s + 1);
    uint16_t step = static_cast<uint16_t>(s / state.view.scale);
    int16_t x0 = Add16(state.view.originX, static_cast<int16_t>(static_cast<uint16_t>(xoff) / state.view.scale));
    int16_t y0 = Add16(state.view.originY, static_cast<int16_t>(static_cast<uint16_t>(yoff) / state.view.scale));
    if (x0 < 0 || x0 > static_cast<int16_t>(maxX) || y0 < 0 || y0 > static_cast<int16_t>(maxY)) return;
    nx = AxisDots(nx, x0, step, maxX);
    ny = AxisDots(ny, y0, step, maxY);
    BeginPixelRun();
    uint16_t y = static_cast<uint16_t>(y0);
    for (uint16_t j = 0; j < ny; ++j, y = static_cast<uint16_t>(y + step)) {
        uint16_t x = static_cast<uint16_t>(x0);
        for (uint16_t i = 0; i < nx; ++i, x = static_cast<uint16_t>(x + step)) RunPixel(x, y);
    }
}

void DrawGrid(int16_t spacing) { DrawGridOffset(spacing, 0, 0); }

// Counts above maxDotPairs read no further than that many pairs.
void DrawDots(uint16_t count, FarPtr points) {
    int16_t penX = state.view.penX, penY = state.view.penY;
    MoveTo(static_cast<int16_t>(door::FarReadWord(points.segment, points.offset)),
           static_cast<int16_t>(door::FarReadWord(points.segment, static_cast<uint16_t>(points.offset + 2))));
    BeginPixelRun();
    PlotRelativePoint(0, 0);
    if (count > maxDotPairs) count = maxDotPairs;
    uint16_t at = points.offset;
    for (uint16_t k = 1; k < count; ++k) {
        at = static_cast<uint16_t>(at + 4);
        int16_t dx = static_cast<int16_t>(door::FarReadWord(points.segment, at));
        int16_t dy = static_cast<int16_t>(door::FarReadWord(points.segment, static_cast<uint16_t>(at + 2)));
        if (dx == 0 && dy == 0) break;
        PlotRelativePoint(dx, dy);
    }
    MoveTo(penX, penY);
}

}  // namespace egadrv
