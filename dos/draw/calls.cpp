/*
 * Gives each drawing operation a body that ignores its arguments, so a class derived from Calls
 * can be created whichever operations it overrides. An operation it leaves out compiles and
 * silently draws nothing.
 */
#include "dos/draw/calls.h"

// A Calls that does nothing: each platform's driver and the script writer
// override all of it.
namespace draw {

// An override must repeat the parameter types exactly: a different type makes a new function that
// hides this one, and calls through a Calls reference would still end here.
void Calls::SetColour(uint8_t) {}
void Calls::SetScale(uint16_t) {}
void Calls::SetClipWindow(int16_t, int16_t, int16_t, int16_t) {}
void Calls::SetOrigin(int16_t, int16_t) {}
void Calls::PlaceCursor(uint8_t, int16_t, int16_t) {}
void Calls::SetCursorStyle(uint8_t, int16_t) {}
void Calls::DrawThickArc(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void Calls::DrawBoldLine(int16_t, int16_t, int16_t, int16_t) {}
void Calls::DrawOval(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void Calls::DrawDashedLine(int16_t, int16_t, int16_t, int16_t) {}
void Calls::DrawGrid(int16_t) {}
void Calls::DrawLine(int16_t, int16_t, int16_t, int16_t) {}
void Calls::DrawLineRel(int16_t, int16_t) {}
void Calls::MoveTo(int16_t, int16_t) {}
void Calls::DrawText(const char*, int16_t, int16_t) {}
void Calls::DrawStrokeText(const char*, int16_t, int16_t, int16_t) {}
void Calls::DrawWideLine(int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void Calls::EraseRect(int16_t, int16_t, int16_t, int16_t) {}
void Calls::FillRect(int16_t, int16_t, int16_t, int16_t) {}
void Calls::InvertRect(int16_t, int16_t, int16_t, int16_t) {}
void Calls::SetOrMode() {}
void Calls::SetXorMode() {}
void Calls::SaveScreenArea(int16_t, int16_t, int16_t, int16_t) {}
void Calls::RestoreScreenArea() {}
// The zero record names no image and has rows of zero bytes.
Capture Calls::CaptureScanlines(uint16_t, uint16_t) { return {0, 0, 0}; }

}  // namespace draw
