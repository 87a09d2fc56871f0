/*
 * Stands in for the driver and writes each drawing operation as a line of text, the operation's
 * name followed by its arguments. Code that draws through Calls can thus be recorded without
 * changing it. Words builds a line from the name, an optional quoted string and the numbers, and
 * Put ends it and hands it to the file. Operations without arguments go straight to Put. Nothing
 * is drawn, and the order of the lines is the order of the calls.
 */
#include "dos/draw/script.h"

namespace draw {

namespace {

// A counted string as the script writes it: a string, or a byte list when
// it is empty, so that the symbol escape keeps its byte after the count.
void PutString(Line& line, const char* counted) {
    // The count is taken as unsigned, so a length above 127 does not turn negative where char is
    // signed.
    const uint8_t n = static_cast<uint8_t>(counted[0]);
    if (n == 0) {
        // A count of 0 followed by the byte 19 is written as [0 19]; an empty quoted string would
        // lose the 19.
        line << "[0 " << int32_t{static_cast<uint8_t>(counted[1])} << ']';
        return;
    }
    line << '"';
    for (uint8_t i = 1; i <= n; ++i) {
        const uint8_t c = static_cast<uint8_t>(counted[i]);
        // A quote or backslash gets a backslash before it, so it cannot end the string or start an
        // escape.
        if (c == '"' || c == '\\') {
            line << '\\' << static_cast<char>(c);
        } else if (c < ' ' || c > '~') {
            // Always two hex digits, high half first: the byte 10 becomes \x0A.
            line << "\\x"
                 << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 15];
        } else {
            line << static_cast<char>(c);
        }
    }
    line << '"';
}

}  // namespace

// Adds the line end itself, so callers pass the text without one.
void ScriptWriter::Put(const char* line) {
    file_.Put(line);
    file_.Put("\n");
}

// The string comes before the numbers, whatever its place in the call. DrawText with "Hi" at 0, 8
// gives: DrawText "Hi" 0 8.
void ScriptWriter::Words(const char* name, const char* text, const int32_t* words, uint8_t count) {
    Line line;
    line << name;
    // Null means the operation has no string. An empty one is not null and is still written, as a
    // byte list.
    if (text) PutString(line << ' ', text);
    for (uint8_t i = 0; i < count; ++i) line << ' ' << words[i];
    Put(line.text);
}

void ScriptWriter::SetColour(uint8_t colour) { Call("SetColour", colour); }
void ScriptWriter::SetScale(uint16_t scale) { Call("SetScale", scale); }
void ScriptWriter::SetClipWindow(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Call("SetClipWindow", left, top, right, bottom);
}
void ScriptWriter::SetOrigin(int16_t x, int16_t y) { Call("SetOrigin", x, y); }
void ScriptWriter::PlaceCursor(uint8_t show, int16_t x, int16_t y) { Call("PlaceCursor", show, x, y); }
void ScriptWriter::SetCursorStyle(uint8_t style, int16_t size) { Call("SetCursorStyle", style, size); }
void ScriptWriter::DrawThickArc(int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r,
                                int16_t width) {
    Call("DrawThickArc", cx, cy, sx, sy, ex, ey, r, width);
}
void ScriptWriter::DrawBoldLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Call("DrawBoldLine", x1, y1, x2, y2);
}
void ScriptWriter::DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill) {
    Call("DrawOval", cx, cy, rx, ry, fill);
}
void ScriptWriter::DrawDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Call("DrawDashedLine", x1, y1, x2, y2);
}
void ScriptWriter::DrawGrid(int16_t spacing) { Call("DrawGrid", spacing); }
void ScriptWriter::DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { Call("DrawLine", x1, y1, x2, y2); }
void ScriptWriter::DrawLineRel(int16_t dx, int16_t dy) { Call("DrawLineRel", dx, dy); }
void ScriptWriter::MoveTo(int16_t x, int16_t y) { Call("MoveTo", x, y); }
void ScriptWriter::DrawText(const char* text, int16_t x, int16_t y) { CallText("DrawText", text, x, y); }
void ScriptWriter::DrawStrokeText(const char* text, int16_t x, int16_t y, int16_t size) {
    CallText("DrawStrokeText", text, x, y, size);
}
void ScriptWriter::DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t width, uint8_t style) {
    Call("DrawWideLine", x1, y1, x2, y2, width, style);
}
void ScriptWriter::EraseRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { Call("EraseRect", x1, y1, x2, y2); }
void ScriptWriter::FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { Call("FillRect", x1, y1, x2, y2); }
void ScriptWriter::InvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { Call("InvertRect", x1, y1, x2, y2); }
// With no arguments, the name is the whole line.
void ScriptWriter::SetOrMode() { Put("SetOrMode"); }
void ScriptWriter::SetXorMode() { Put("SetXorMode"); }
void ScriptWriter::SaveScreenArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Call("SaveScreenArea", x1, y1, x2, y2);
}
void ScriptWriter::RestoreScreenArea() { Put("RestoreScreenArea"); }
// The request is recorded, but there is no image to return. The zero segment is the value the
// editor's hardcopy takes to mean no buffer.
Capture ScriptWriter::CaptureScanlines(uint16_t y, uint16_t rows) {
    Call("CaptureScanlines", y, rows);
    return {0, 0, 0};
}

}  // namespace draw
