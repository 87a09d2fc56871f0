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
// RasterRow's mask writes, for a row the binding did not make itself.
void RasterRowMasks(uint16_t x1, uint16_t x2, uint16_t y);
// RasterLine(x1, y, x2, y) of each row, for the row loops of fills, discs and
// arcs: inline, so that where the binding makes a row in one go it costs no
// call. Its rows share the plane mask and draw function given, which no row
// changes, and nothing else makes port output while it lives: the binding
// may then make each row's preset again at little cost.
class RasterRows {
  public:
    [[gnu::always_inline]] explicit RasterRows(uint8_t planes = state.planeMask, uint8_t function = state.drawFunction)
        : rows_(PresetDrawRows(planes, function)) {}
    // Inline, the destructor too, or the rows' state would live in memory.
    [[gnu::always_inline]] ~RasterRows() {}
    [[gnu::always_inline]] void Row(int16_t x1, int16_t x2, int16_t y) {
        const uint16_t from = static_cast<uint16_t>(x1), to = static_cast<uint16_t>(x2), row = static_cast<uint16_t>(y);
        if (!rows_.Row(rowTable.offset[row], from, to)) RasterRowMasks(from, to, row);
    }

  private:
    door::PresetRows rows_;
};
// One row on its own: the preset and the row inline.
[[gnu::always_inline]] inline void RasterRow(int16_t x1, int16_t x2, int16_t y) {
    PresetDrawInline(state.planeMask, state.drawFunction);
    const uint16_t from = static_cast<uint16_t>(x1), to = static_cast<uint16_t>(x2), row = static_cast<uint16_t>(y);
    if (!door::VideoPixelRow(rowTable.offset[row], from, to)) RasterRowMasks(from, to, row);
}
void RasterDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void EraseDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void InvertDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void FillDeviceRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);

// One 8x8 character with base row y; code bit 7 adds an overbar.
void WriteGlyph(uint8_t code, uint16_t x, int16_t y);
// `rows` source rows of `bytesPerRow` bytes from the host's memory, downwards from
// device row y.
void WriteBitmapRows(FarPtr data, uint16_t rows, uint16_t bytesPerRow, uint16_t x, uint16_t y);

}  // namespace egadrv
