/*
 * Forwards each drawing operation of the core to one libegadrv instance and ends the program on
 * the first call that fails, so the core never sees an error. Most operations go straight to a
 * typed library function; the two text operations share a path that places the string in host
 * memory and calls by slot. A single static object holds the instance and the cursor callback, and
 * LibraryCalls must set both before any operation runs.
 */
#include "library_calls.h"

#include <stdio.h>
#include <stdlib.h>

#include <initializer_list>
#include <vector>

namespace draw::sdl {

// Returns only on success, so code after a call may rely on its results. A null instance is
// allowed, for calls made before one exists, such as opening it.
void Check(egadrv_instance* instance, egadrv_status status, const char* what) {
    if (status == EGADRV_OK) return;
    fprintf(stderr, "egadraw-sdl: %s: %s", what, egadrv_strerror(status));
    // The detail is asked for only with an instance, and an empty one prints no bare parentheses.
    if (instance && *egadrv_error_detail(instance)) fprintf(stderr, " (%s)", egadrv_error_detail(instance));
    fprintf(stderr, "\n");
    exit(1);
}

namespace {

// The operation's name is pasted into the function name and also becomes the error label. The
// macros need a variable called instance in scope, here the member.
#define CALL(operation, ...) Check(instance, egadrv_##operation(instance, __VA_ARGS__), #operation)
// Separate because CALL with no further arguments would leave a comma before the closing
// parenthesis.
#define CALL0(operation) Check(instance, egadrv_##operation(instance), #operation)

using W = uint16_t;

class Library : public Calls {
  public:
    egadrv_instance* instance = nullptr;
    void (*shown)(int16_t x, int16_t y) = nullptr;

    void SetColour(uint8_t c) override { CALL(SetColour, c); }
    void SetScale(uint16_t s) override { CALL(SetScale, s); }
    void SetClipWindow(int16_t l, int16_t t, int16_t r, int16_t b) override { CALL(SetClipWindow, l, t, r, b); }
    void SetOrigin(int16_t x, int16_t y) override { CALL(SetOrigin, x, y); }
    void PlaceCursor(uint8_t show, int16_t x, int16_t y) override {
        CALL(PlaceCursor, show, x, y);
        // Comes after the driver call, so the callback hears only of a cursor that was really
        // placed. Hiding is not passed on, as its coordinates need not be a cursor position.
        if (show) shown(x, y);
    }
    // The cast keeps the 16 bits, so -1 would go as 65535.
    void SetCursorStyle(uint8_t style, int16_t size) override { CALL(SetCursorStyle, style, W(size)); }
    void DrawThickArc(int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r,
                      int16_t width) override {
        CALL(DrawThickArc, cx, cy, sx, sy, ex, ey, r, width);
    }
    void DrawBoldLine(int16_t a, int16_t b, int16_t c, int16_t d) override { CALL(DrawBoldLine, a, b, c, d); }
    void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill) override {
        CALL(DrawOval, cx, cy, rx, ry, fill);
    }
    void DrawDashedLine(int16_t a, int16_t b, int16_t c, int16_t d) override { CALL(DrawDashedLine, a, b, c, d); }
    void DrawGrid(int16_t spacing) override { CALL(DrawGrid, W(spacing)); }
    void DrawLine(int16_t a, int16_t b, int16_t c, int16_t d) override { CALL(DrawLine, a, b, c, d); }
    void DrawLineRel(int16_t dx, int16_t dy) override { CALL(DrawLineRel, dx, dy); }
    void MoveTo(int16_t x, int16_t y) override { CALL(MoveTo, x, y); }
    void DrawText(const char* text, int16_t x, int16_t y) override { Counted("DrawText", text, {x, y}); }
    void DrawStrokeText(const char* text, int16_t x, int16_t y, int16_t size) override {
        Counted("DrawStrokeText", text, {x, y, size});
    }
    void DrawWideLine(int16_t a, int16_t b, int16_t c, int16_t d, int16_t width, uint8_t style) override {
        CALL(DrawWideLine, a, b, c, d, width, style);
    }
    void EraseRect(int16_t a, int16_t b, int16_t c, int16_t d) override { CALL(EraseRect, a, b, c, d); }
    void FillRect(int16_t a, int16_t b, int16_t c, int16_t d) override { CALL(FillRect, a, b, c, d); }
    void InvertRect(int16_t a, int16_t b, int16_t c, int16_t d) override { CALL(InvertRect, a, b, c, d); }
    void SetOrMode() override { CALL0(SetOrMode); }
    void SetXorMode() override { CALL0(SetXorMode); }
    void SaveScreenArea(int16_t a, int16_t b, int16_t c, int16_t d) override {
        CALL(SaveScreenArea, W(a), W(b), W(c), W(d));
    }
    void RestoreScreenArea() override { CALL0(RestoreScreenArea); }
    Capture CaptureScanlines(uint16_t y, uint16_t rows) override {
        egadrv_capture_record record{0, 0, 0};
        CALL(CaptureScanlines, y, rows, &record);
        return {record.offset, record.segment, record.bytes_per_row};
    }

    // The core's strings are counted, and an empty one is followed by the
    // byte of a symbol; the typed functions take NUL-terminated text, so these
    // two go by their slot, the string placed in host memory as the core made it.
    void Counted(const char* operation, const char* text, std::initializer_list<int16_t> words) {
        const uint8_t count = static_cast<uint8_t>(text[0]);
        egadrv_far at;
        // The count byte travels with the text: a count of 3 places 4 bytes, a count of 0 places
        // 2, so even an empty string needs a readable byte after its count.
        Check(instance, egadrv_host_place(instance, text, count + 1u + (count == 0), &at), operation);
        // The far pointer goes segment first, then the words in the order given: DrawStrokeText
        // sends segment, offset, x, y, size.
        std::vector<uint16_t> call{at.segment, at.offset};
        for (const int16_t word : words) call.push_back(W(word));
        const unsigned slot = static_cast<unsigned>(egadrv_slot_by_name(operation));
        Check(instance, egadrv_call(instance, slot, call.data(), call.size(), nullptr), operation);
    }
} library;

}  // namespace

// Every call returns the same object, so a later call redirects references handed out earlier. The
// instance stays the caller's to close, and shown must not be null, since PlaceCursor calls it
// untested.
Calls& LibraryCalls(egadrv_instance* instance, void (*shown)(int16_t x, int16_t y)) {
    library.instance = instance;
    library.shown = shown;
    return library;
}

}  // namespace draw::sdl
