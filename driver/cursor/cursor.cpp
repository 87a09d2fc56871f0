#include "driver/cursor/cursor.h"

#include "driver/cursor/arrow.h"
#include "driver/frame/driver_state.h"
#include "driver/vector/pipeline.h"

namespace egadrv {

namespace {

// The arms cross on one pixel, which is inverted twice and keeps its value.
// Their ends are held to the word range rather than wrapped, so a negative size
// always gives reversed corners (nothing drawn) and a cross near the range's
// edge keeps both arms. The upright arm goes first, then the level one, in one
// loop so that the clamps' code is there once.
void DrawCrosshair(int16_t x, int16_t y, int16_t size) {
    if (size == 0) return;
    for (uint8_t across = 0; across < 2; ++across) {
        int16_t centre = across ? x : y;
        int16_t low = Clamp16(int32_t(centre) - size), high = Clamp16(int32_t(centre) + size);
        if (across)
            InvertRect(low, y, high, y);
        else
            InvertRect(x, low, x, high);
    }
}

// The device point of the arrow's tip, when the whole arrow but the last
// screen row fits; the arrow is tested against the screen, not the window.
// Points the mapping cannot place (a negative device position, an offset past
// the ScaleTable's filled entries) show nothing.
bool ArrowPlace(int16_t x, int16_t y, uint16_t& dx, uint16_t& dy) {
    int16_t sx = Sub16(x, state.view.clipLeft);
    int16_t sy = Sub16(y, state.view.clipTop);
    if (sx < 0 || sy < 0) return false;
    if (!MappingReady() || !InScaleTable(static_cast<uint16_t>(sx)) || !InScaleTable(static_cast<uint16_t>(sy)))
        return false;
    int16_t px = Add16(static_cast<int16_t>(MapOffset(static_cast<uint16_t>(sx))), state.view.originX);
    if (px < 0 || px > static_cast<int16_t>(maxX - 7)) return false;
    int16_t py = Add16(static_cast<int16_t>(MapOffset(static_cast<uint16_t>(sy))), state.view.originY);
    if (py < 0 || py >= static_cast<int16_t>(maxY)) return false;
    dx = static_cast<uint16_t>(px);
    dy = static_cast<uint16_t>(py);
    return true;
}

void PlaceArrow(uint8_t show, int16_t x, int16_t y) {
    if (state.cursorShown != 0) {
        RemoveArrow();
        state.cursorShown = 0;
    }
    uint16_t dx, dy;
    if (show == 0 || !ArrowPlace(x, y, dx, dy)) return;
    // The arrow never covers row 199.
    uint16_t rows = static_cast<uint16_t>(maxY - dy);
    DrawArrow(static_cast<uint8_t>(rows < arrowRowCount ? rows : arrowRowCount), dx, dy);
    state.cursorShown = 1;
}

void PlaceCrosshair(uint8_t show, int16_t x, int16_t y) {
    if (state.cursorShown != 0) {
        DrawCrosshair(state.cursorX, state.cursorY, state.cursorSize);
        state.cursorShown = 0;
    }
    if (show == 0) return;
    state.cursorX = x;
    state.cursorY = y;
    DrawCrosshair(x, y, state.cursorSize);
    state.cursorShown = 1;
}

}  // namespace

void PlaceCursor(uint8_t show, int16_t x, int16_t y) {
    if (state.cursorStyle == 0)
        PlaceArrow(show, x, y);
    else
        PlaceCrosshair(show, x, y);
}

void SetCursorStyle(uint8_t style, int16_t size) {
    PlaceCursor(0, 0, 0);
    state.cursorStyle = style;
    state.cursorSize = size;
}

}  // namespace egadrv
