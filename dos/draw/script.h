// The script writer: a Calls that writes each call as a line of a call script
// (docs/call-scripts.md), so that `egadrv run` on the file makes the same calls
// the program made.
#pragma once

#include "dos/draw/calls.h"
#include "dos/draw/text.h"

namespace draw {

class ScriptWriter : public Calls {
  public:
    explicit ScriptWriter(FileWriter& file) : file_(file) {}

    void SetColour(uint8_t colour) override;
    void SetScale(uint16_t scale) override;
    void SetClipWindow(int16_t left, int16_t top, int16_t right, int16_t bottom) override;
    void SetOrigin(int16_t x, int16_t y) override;
    void PlaceCursor(uint8_t show, int16_t x, int16_t y) override;
    void SetCursorStyle(uint8_t style, int16_t size) override;
    void DrawThickArc(int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r,
                      int16_t width) override;
    void DrawBoldLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill) override;
    void DrawDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void DrawGrid(int16_t spacing) override;
    void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void DrawLineRel(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;
    void DrawText(const char* text, int16_t x, int16_t y) override;
    void DrawStrokeText(const char* text, int16_t x, int16_t y, int16_t size) override;
    void DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t width, uint8_t style) override;
    void EraseRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void InvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void SetOrMode() override;
    void SetXorMode() override;
    void SaveScreenArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void RestoreScreenArea() override;
    Capture CaptureScanlines(uint16_t y, uint16_t rows) override;

    // Any line of the script, such as its OpenGraphics or a comment.
    void Put(const char* line);

  private:
    // The operation's name, a counted string if it takes one, and its word
    // arguments, as one line.
    void Words(const char* name, const char* text, const int32_t* words, uint8_t count);
    template <typename... Word>
    void Call(const char* name, Word... words) {
        const int32_t list[] = {int32_t{words}...};
        Words(name, nullptr, list, sizeof...(Word));
    }
    template <typename... Word>
    void CallText(const char* name, const char* text, Word... words) {
        const int32_t list[] = {int32_t{words}...};
        Words(name, text, list, sizeof...(Word));
    }
    FileWriter& file_;
};

}  // namespace draw
