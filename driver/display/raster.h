// Raster primitives: pixels, lines, rectangles, glyphs and bitmap rows in device
// coordinates (x 0..639, y 0..199).
//
// Callers must clip: the primitives trust their arguments, make no range test and
// map nothing. Each loads the registers it needs through a preset and then changes
// video memory only by mask writes. Rectangles want x1 <= x2 and y1 <= y2; a
// horizontal RasterLine wants x1 <= x2 and a vertical one y1 < y2.
#pragma once

#include "driver/display/planar.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"
#include "driver/types.h"

namespace egadrv {

void PlotPixel(uint16_t x, uint16_t y);
void BeginPixelRun();
void RunPixel(uint16_t x, uint16_t y);
void RasterLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// RasterLine(x1, y, x2, y) for x1 <= x2: the fills' and arcs' rows. Inline:
// a row costs little more than its call.
inline void RasterRow(int16_t x1, int16_t x2, int16_t y) {
    PresetDraw();
    const uint16_t from = static_cast<uint16_t>(x1), to = static_cast<uint16_t>(x2);
    door::MaskRows(PixelAddress(from, static_cast<uint16_t>(y)), from, to, 1, 0);
}
void RasterDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void EraseDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void InvertDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void FillDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);

// A glyph's eight rows (byte 0 the base row y, bit 7 the left column), and an
// overbar above them when asked. No glyph (nullptr) draws nothing, but the
// adapter is preset all the same, as for a code the font has no glyph for.
void WriteGlyph(const uint8_t* glyph, bool overbar, uint16_t x, int16_t y);
// `rows` source rows of `bytesPerRow` bytes from the host's memory, downwards from
// device row y.
void WriteBitmapRows(FarPtr data, uint16_t rows, uint16_t bytesPerRow, uint16_t x, uint16_t y);

}  // namespace egadrv
