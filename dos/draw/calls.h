// The driver as the drawing program calls it: the operations it uses, by the
// operation table's names, in logical coordinates. On DOS each goes to the
// host library's typed function; the script writer (script.h) writes each as a
// call-script line instead, so that what the program draws and what it writes
// come from one piece of code.
#pragma once

#include <stdint.h>

namespace draw {

// What CaptureScanlines writes: where the one-bit image lies and its row bytes.
struct Capture {
    uint16_t offset;
    uint16_t segment;
    uint16_t bytesPerRow;
};

class Calls {
  public:
    virtual void SetColour(uint8_t colour);
    virtual void SetScale(uint16_t scale);
    virtual void SetClipWindow(int16_t left, int16_t top, int16_t right, int16_t bottom);
    virtual void SetOrigin(int16_t x, int16_t y);
    virtual void PlaceCursor(uint8_t show, int16_t x, int16_t y);
    virtual void SetCursorStyle(uint8_t style, int16_t size);
    virtual void DrawThickArc(int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r,
                              int16_t width);
    virtual void DrawBoldLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    virtual void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill);
    virtual void DrawDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    virtual void DrawGrid(int16_t spacing);
    virtual void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    virtual void DrawLineRel(int16_t dx, int16_t dy);
    virtual void MoveTo(int16_t x, int16_t y);
    // `text` is a counted string: a count byte, then the characters.
    virtual void DrawText(const char* text, int16_t x, int16_t y);
    virtual void DrawStrokeText(const char* text, int16_t x, int16_t y, int16_t size);
    virtual void DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t width, uint8_t style);
    virtual void EraseRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    virtual void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    virtual void InvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    virtual void SetOrMode();
    virtual void SetXorMode();
    virtual void SaveScreenArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    virtual void RestoreScreenArea();
    virtual Capture CaptureScanlines(uint16_t y, uint16_t rows);
};

}  // namespace draw
