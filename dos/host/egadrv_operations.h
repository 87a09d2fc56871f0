// The operations as typed functions, one per slot: made by `egadrv info
// --host-header` from the driver's operation table (`make host-doc` writes
// it again). Included by egadrv_host.h. A pointer is to the program's own
// data and pushed as a far pointer, segment first.
#pragma once

#include <stdint.h>

#include "egadrv_dos.h"
#include "egadrv_host.h"

namespace egadrv_host {

// Slot 0, RETF 10.
inline uint16_t OpenGraphics(Driver& driver, uint16_t* segmentOut, uint16_t maxScale, uint8_t* statusOut) {
    const uint16_t words[] = {OwnSegment(), NearOffset(segmentOut), maxScale, OwnSegment(), NearOffset(statusOut)};
    return Call(driver, 0, words, 5).ax;
}

// Slot 1, RETF 0.
inline void CloseGraphics(Driver& driver) {
    Call(driver, 1, nullptr, 0);
}

// Slot 2, RETF 10.
inline uint16_t AllocateBuffers(Driver& driver, uint16_t* segmentOut, uint16_t maxScale, uint8_t* statusOut) {
    const uint16_t words[] = {OwnSegment(), NearOffset(segmentOut), maxScale, OwnSegment(), NearOffset(statusOut)};
    return Call(driver, 2, words, 5).ax;
}

// Slot 3, RETF 0.
inline void ReleaseBuffers(Driver& driver) {
    Call(driver, 3, nullptr, 0);
}

// Slot 4, RETF 0.
inline FarPointer GetScratchBuffer(Driver& driver) {
    const CallOutcome out = Call(driver, 4, nullptr, 0);
    return {out.dx, out.ax};
}

// Slot 5, RETF 0.
inline void ShowBanner(Driver& driver) {
    Call(driver, 5, nullptr, 0);
}

// Slot 6, RETF 8.
inline void GetScreenExtent(Driver& driver, uint16_t* lastColumn, uint16_t* lastRow) {
    const uint16_t words[] = {OwnSegment(), NearOffset(lastColumn), OwnSegment(), NearOffset(lastRow)};
    Call(driver, 6, words, 4);
}

// Slot 7, RETF 0.
inline uint8_t GetColour(Driver& driver) {
    return static_cast<uint8_t>(Call(driver, 7, nullptr, 0).ax);
}

// Slot 8, RETF 2.
inline void SetColour(Driver& driver, uint8_t colour) {
    const uint16_t words[] = {colour};
    Call(driver, 8, words, 1);
}

// Slot 9, RETF 0.
inline uint16_t GetScale(Driver& driver) {
    return Call(driver, 9, nullptr, 0).ax;
}

// Slot 10, RETF 2.
inline void SetScale(Driver& driver, uint16_t scale) {
    const uint16_t words[] = {scale};
    Call(driver, 10, words, 1);
}

// Slot 11, RETF 8.
inline void SetClipWindow(Driver& driver, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom) {
    const uint16_t words[] = {left, top, right, bottom};
    Call(driver, 11, words, 4);
}

// Slot 12, RETF 4.
inline void SetOrigin(Driver& driver, uint16_t x, uint16_t y) {
    const uint16_t words[] = {x, y};
    Call(driver, 12, words, 2);
}

// Slot 13, RETF 6.
inline void PlaceCursor(Driver& driver, uint8_t show, uint16_t x, uint16_t y) {
    const uint16_t words[] = {show, x, y};
    Call(driver, 13, words, 3);
}

// Slot 14, RETF 4.
inline void SetCursorStyle(Driver& driver, uint8_t style, uint16_t size) {
    const uint16_t words[] = {style, size};
    Call(driver, 14, words, 2);
}

// Slot 15, RETF 0.
inline void SaveState(Driver& driver) {
    Call(driver, 15, nullptr, 0);
}

// Slot 16, RETF 0.
inline void RestoreState(Driver& driver) {
    Call(driver, 16, nullptr, 0);
}

// Slot 17, RETF 16.
inline void DrawThickArc(Driver& driver, uint16_t cx, uint16_t cy, uint16_t sx, uint16_t sy, uint16_t ex, uint16_t ey, uint16_t r, uint16_t width) {
    const uint16_t words[] = {cx, cy, sx, sy, ex, ey, r, width};
    Call(driver, 17, words, 8);
}

// Slot 18, RETF 6.
inline void Reserved18(Driver& driver, uint16_t ignored1, uint16_t ignored2, uint16_t ignored3) {
    const uint16_t words[] = {ignored1, ignored2, ignored3};
    Call(driver, 18, words, 3);
}

// Slot 19, RETF 8.
inline void DrawBoldLine(Driver& driver, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint16_t words[] = {x1, y1, x2, y2};
    Call(driver, 19, words, 4);
}

// Slot 20, RETF 4.
inline void DrawBoldLineRel(Driver& driver, uint16_t dx, uint16_t dy) {
    const uint16_t words[] = {dx, dy};
    Call(driver, 20, words, 2);
}

// Slot 21, RETF 10.
inline void DrawOval(Driver& driver, uint16_t cx, uint16_t cy, uint16_t rx, uint16_t ry, uint8_t fill) {
    const uint16_t words[] = {cx, cy, rx, ry, fill};
    Call(driver, 21, words, 5);
}

// Slot 22, RETF 10.
inline void DrawOvalRel(Driver& driver, uint16_t dx, uint16_t dy, uint16_t rx, uint16_t ry, uint8_t fill) {
    const uint16_t words[] = {dx, dy, rx, ry, fill};
    Call(driver, 22, words, 5);
}

// Slot 23, RETF 8.
inline void DrawDashedLine(Driver& driver, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint16_t words[] = {x1, y1, x2, y2};
    Call(driver, 23, words, 4);
}

// Slot 24, RETF 4.
inline void DrawDashedLineRel(Driver& driver, uint16_t dx, uint16_t dy) {
    const uint16_t words[] = {dx, dy};
    Call(driver, 24, words, 2);
}

// Slot 25, RETF 2.
inline void DrawGrid(Driver& driver, uint16_t spacing) {
    const uint16_t words[] = {spacing};
    Call(driver, 25, words, 1);
}

// Slot 26, RETF 6.
inline void DrawGridOffset(Driver& driver, uint16_t spacing, uint16_t xoff, uint16_t yoff) {
    const uint16_t words[] = {spacing, xoff, yoff};
    Call(driver, 26, words, 3);
}

// Slot 27, RETF 6.
inline void DrawDots(Driver& driver, uint16_t count, const Point* points) {
    const uint16_t words[] = {count, OwnSegment(), NearOffset(points)};
    Call(driver, 27, words, 3);
}

// Slot 28, RETF 8.
inline void DrawLine(Driver& driver, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint16_t words[] = {x1, y1, x2, y2};
    Call(driver, 28, words, 4);
}

// Slot 29, RETF 4.
inline void DrawLineRel(Driver& driver, uint16_t dx, uint16_t dy) {
    const uint16_t words[] = {dx, dy};
    Call(driver, 29, words, 2);
}

// Slot 30, RETF 4.
inline void MoveTo(Driver& driver, uint16_t x, uint16_t y) {
    const uint16_t words[] = {x, y};
    Call(driver, 30, words, 2);
}

// Slot 31, RETF 4.
inline void MoveRel(Driver& driver, uint16_t dx, uint16_t dy) {
    const uint16_t words[] = {dx, dy};
    Call(driver, 31, words, 2);
}

// Slot 32, RETF 18.
inline void DrawBitmap(Driver& driver, const uint8_t* bitmap, uint16_t rows, uint16_t bytesPerRow, uint16_t dx, uint16_t dy, uint16_t srcMaxX, uint16_t srcMaxY, uint8_t orientation) {
    const uint16_t words[] = {OwnSegment(), NearOffset(bitmap), rows, bytesPerRow, dx, dy, srcMaxX, srcMaxY, orientation};
    Call(driver, 32, words, 9);
}

// Slot 33, RETF 10.
inline void DrawTextC(Driver& driver, uint16_t maxLen, const char* text, uint16_t x, uint16_t y) {
    const uint16_t words[] = {maxLen, OwnSegment(), NearOffset(text), x, y};
    Call(driver, 33, words, 5);
}

// Slot 34, RETF 10.
inline void DrawTextCRel(Driver& driver, uint16_t maxLen, const char* text, uint16_t dx, uint16_t dy) {
    const uint16_t words[] = {maxLen, OwnSegment(), NearOffset(text), dx, dy};
    Call(driver, 34, words, 5);
}

// Slot 35, RETF 12.
inline void DrawStrokeTextC(Driver& driver, uint16_t maxLen, const char* text, uint16_t x, uint16_t y, uint16_t size) {
    const uint16_t words[] = {maxLen, OwnSegment(), NearOffset(text), x, y, size};
    Call(driver, 35, words, 6);
}

// Slot 36, RETF 12.
inline void DrawStrokeTextCRel(Driver& driver, uint16_t maxLen, const char* text, uint16_t dx, uint16_t dy, uint16_t size) {
    const uint16_t words[] = {maxLen, OwnSegment(), NearOffset(text), dx, dy, size};
    Call(driver, 36, words, 6);
}

// Slot 37, RETF 8.
inline void DrawText(Driver& driver, const char* text, uint16_t x, uint16_t y) {
    const uint16_t words[] = {OwnSegment(), NearOffset(text), x, y};
    Call(driver, 37, words, 4);
}

// Slot 38, RETF 8.
inline void DrawTextRel(Driver& driver, const char* text, uint16_t dx, uint16_t dy) {
    const uint16_t words[] = {OwnSegment(), NearOffset(text), dx, dy};
    Call(driver, 38, words, 4);
}

// Slot 39, RETF 10.
inline void DrawStrokeText(Driver& driver, const char* text, uint16_t x, uint16_t y, uint16_t size) {
    const uint16_t words[] = {OwnSegment(), NearOffset(text), x, y, size};
    Call(driver, 39, words, 5);
}

// Slot 40, RETF 10.
inline void DrawStrokeTextRel(Driver& driver, const char* text, uint16_t dx, uint16_t dy, uint16_t size) {
    const uint16_t words[] = {OwnSegment(), NearOffset(text), dx, dy, size};
    Call(driver, 40, words, 5);
}

// Slot 41, RETF 12.
inline void DrawWideLine(Driver& driver, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t width, uint8_t style) {
    const uint16_t words[] = {x1, y1, x2, y2, width, style};
    Call(driver, 41, words, 6);
}

// Slot 42, RETF 8.
inline void DrawWideLineRel(Driver& driver, uint16_t dx, uint16_t dy, uint16_t width, uint8_t style) {
    const uint16_t words[] = {dx, dy, width, style};
    Call(driver, 42, words, 4);
}

// Slot 43, RETF 8.
inline void EraseRect(Driver& driver, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint16_t words[] = {x1, y1, x2, y2};
    Call(driver, 43, words, 4);
}

// Slot 44, RETF 8.
inline void FillRect(Driver& driver, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint16_t words[] = {x1, y1, x2, y2};
    Call(driver, 44, words, 4);
}

// Slot 45, RETF 8.
inline void InvertRect(Driver& driver, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint16_t words[] = {x1, y1, x2, y2};
    Call(driver, 45, words, 4);
}

// Slot 46, RETF 0.
inline void SetHighlightMode(Driver& driver) {
    Call(driver, 46, nullptr, 0);
}

// Slot 47, RETF 0.
inline void SetOrMode(Driver& driver) {
    Call(driver, 47, nullptr, 0);
}

// Slot 48, RETF 0.
inline void SetXorMode(Driver& driver) {
    Call(driver, 48, nullptr, 0);
}

// Slot 49, RETF 8.
inline void SaveScreenArea(Driver& driver, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    const uint16_t words[] = {x1, y1, x2, y2};
    Call(driver, 49, words, 4);
}

// Slot 50, RETF 0.
inline void RestoreScreenArea(Driver& driver) {
    Call(driver, 50, nullptr, 0);
}

// Slot 51, RETF 8.
inline void CaptureScanlines(Driver& driver, uint16_t y, uint16_t rows, CaptureRecord* record) {
    const uint16_t words[] = {y, rows, OwnSegment(), NearOffset(record)};
    Call(driver, 51, words, 4);
}

}  // namespace egadrv_host
