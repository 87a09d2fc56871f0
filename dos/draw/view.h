// The view: which part of the drawing the canvas shows, and how small.
//
// The drawing is 2560 x 760 logical units, four screens wide and four canvases
// tall. The canvas is device rows 10..199 under the status line; at scale s it
// shows 640 s x 190 s units from (left, top). The driver does the mapping: the
// clip window is the part shown, the origin the canvas's top-left corner, and
// the scale the reduction, so a point maps to (x - left) / s, (y - top) / s + 10.
#pragma once

#include <stdint.h>

#include "dos/draw/calls.h"

namespace draw {

constexpr int16_t screenRight = 639;
constexpr int16_t screenBottom = 199;
constexpr int16_t canvasTop = 10;  // device rows 0..9 are the status line
constexpr int16_t canvasRows = screenBottom + 1 - canvasTop;
constexpr int16_t drawingWidth = 2560;
constexpr int16_t drawingHeight = 760;
constexpr uint16_t largestScale = 4;  // OpenGraphics's maxScale: the ScaleTable holds 1, 2 and 4

struct View {
    uint16_t scale = 1;
    int16_t left = 0;
    int16_t top = 0;

    int16_t Right() const { return static_cast<int16_t>(left + 640 * scale - 1); }
    int16_t Bottom() const { return static_cast<int16_t>(top + canvasRows * scale - 1); }
    // The logical point under device (x, y).
    int16_t LogicalX(int16_t x) const { return static_cast<int16_t>(left + x * scale); }
    int16_t LogicalY(int16_t y) const { return static_cast<int16_t>(top + (y - canvasTop) * scale); }

    // Halves or doubles the scale about the middle of the view; false when it
    // is already the largest or 1.
    bool Zoom(bool out);
    // Moves by half a view in x and y (-1, 0 or 1 each).
    void Pan(int8_t dx, int8_t dy);

  private:
    void Keep();  // the view inside the drawing
};

// The driver's window, scale and origin for drawing on the canvas through the
// view, or for device coordinates on the whole screen (the cursor, the status
// line, the menu): the program keeps the screen view but while it draws.
void UseCanvas(Calls& calls, const View& view);
void UseScreen(Calls& calls);

}  // namespace draw
