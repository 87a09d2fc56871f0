/*
 * Moves and scales the part of the drawing on show, and sets the driver up for canvas or screen
 * coordinates. Zoom and Pan both finish in Keep, which pulls the view back inside the drawing.
 */
#include "dos/draw/view.h"

namespace draw {

bool View::Zoom(bool out) {
    if (out ? scale >= largestScale : scale <= 1) return false;
    // The middle is found at the old scale and kept at the new one: left 640 at scale 1 has its
    // middle at 960, so scale 2 gives left 320.
    const int32_t middleX = left + 320 * int32_t{scale}, middleY = top + canvasRows / 2 * int32_t{scale};
    scale = static_cast<uint16_t>(out ? scale * 2 : scale / 2);
    left = static_cast<int16_t>(middleX - 320 * int32_t{scale});
    top = static_cast<int16_t>(middleY - canvasRows / 2 * int32_t{scale});
    Keep();
    return true;
}

void View::Pan(int8_t dx, int8_t dy) {
    left = static_cast<int16_t>(left + dx * 320 * scale);
    top = static_cast<int16_t>(top + dy * (canvasRows / 2) * scale);
    Keep();
}

void View::Keep() {
    // At scale 4 the view covers the whole drawing and both limits are 0.
    const int16_t maxLeft = static_cast<int16_t>(drawingWidth - 640 * scale);
    const int16_t maxTop = static_cast<int16_t>(drawingHeight - canvasRows * scale);
    if (left > maxLeft) left = maxLeft;
    if (top > maxTop) top = maxTop;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
}

void UseCanvas(Calls& calls, const View& view) {
    calls.SetScale(view.scale);
    calls.SetClipWindow(view.left, view.top, view.Right(), view.Bottom());
    calls.SetOrigin(0, canvasTop);
}

void UseScreen(Calls& calls) {
    calls.SetScale(1);
    calls.SetClipWindow(0, 0, screenRight, screenBottom);
    calls.SetOrigin(0, 0);
}

}  // namespace draw
