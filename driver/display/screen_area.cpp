#include "driver/display/screen_area.h"

#include "driver/display/planar.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"

namespace egadrv {

namespace {

constexpr uint16_t scratchBytes = 16384;
constexpr uint16_t captureRowsMax = scratchBytes / bytesPerRow;  // 204
constexpr uint16_t screenRows = maxY + 1;

// The saved area between the screen and the ScratchBuffer, plane by plane from
// offset 0: a save selects the plane to read with Read Map Select, a restore
// the plane to write with the Map Mask.
void MoveArea(bool save) {
    uint16_t segment = state.scratchHalfA.segment;
    uint16_t at = 0;
    for (uint8_t plane = 0; plane < 4; ++plane) {
        if (save)
            WriteGraphics(gcReadMapSelect, plane);
        else
            WriteSequencer(seqMapMask, static_cast<uint8_t>(1 << plane));
        door::VideoFarCopy(save, state.savedAreaOffset, state.savedAreaWidth, state.savedAreaRows, segment, at);
    }
}

}  // namespace

// An area that cannot be saved whole (no ScratchBuffer, reversed corners, more
// than the buffer holds) leaves nothing held; corners past the screen's last
// column or row are cut to it.
void SaveScreenArea(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    state.areaSaved = 0xFF;
    if (x2 > maxX) x2 = maxX;
    if (y2 > maxY) y2 = maxY;
    bool reversed = x1 > x2 || y1 > y2;  // also within one byte, before x1 is rounded down
    x1 &= 0xFFF8;
    uint16_t width = static_cast<uint16_t>(((x2 - x1) >> 3) + 1);
    uint16_t rows = static_cast<uint16_t>(y2 - y1 + 1);
    if (state.scratchHalfA.segment == 0 || reversed || 4ul * width * rows > scratchBytes) {
        state.areaSaved = 0;
        return;
    }
    state.savedAreaOffset = PixelAddress(x1, y1);
    state.savedAreaWidth = width;
    state.savedAreaRows = rows;
    MoveArea(true);
}

// Written bytes replace the planes: write mode 0, Bit Mask 0xFF and no
// set/reset, as the mode set leaves them. The Map Mask stays at plane 3.
void RestoreScreenArea() {
    WriteGraphics(gcFunctionSelect, functionReplace);
    if (state.areaSaved != 0) {
        state.areaSaved = 0;
        if (state.scratchHalfA.segment != 0) MoveArea(false);
    }
    PresetNormal();
}

// Rows past the screen stay 0; a request for more rows than the buffer holds
// is cut to 204. Without a ScratchBuffer the record points at 0000:0000, as
// GetScratchBuffer does, and nothing is captured.
void CaptureScanlines(uint16_t y, uint16_t rows, FarPtr record) {
    PresetNormal();
    PresetAllPlanes();
    uint16_t segment = state.scratchHalfA.segment;
    door::FarWriteWord(record.segment, record.offset, 0);
    door::FarWriteWord(record.segment, static_cast<uint16_t>(record.offset + 2), segment);
    door::FarWriteWord(record.segment, static_cast<uint16_t>(record.offset + 4), bytesPerRow);
    if (segment == 0) return;
    if (rows > captureRowsMax) rows = captureRowsMax;
    uint16_t bytes = static_cast<uint16_t>(rows * bytesPerRow);
    for (uint16_t i = 0; i < bytes; ++i) door::FarWriteByte(segment, i, 0);
    if (y > maxY) return;
    if (rows > screenRows - y) rows = static_cast<uint16_t>(screenRows - y);
    uint16_t video = rowTable.offset[y];
    bytes = static_cast<uint16_t>(rows * bytesPerRow);
    for (uint16_t i = 0; i < bytes; ++i, ++video) {
        uint8_t bits = 0;
        for (uint8_t plane = 4; plane-- > 0;) {
            WriteGraphics(gcReadMapSelect, plane);
            bits = static_cast<uint8_t>(bits | door::VideoRead(video));
        }
        door::FarWriteByte(segment, i, bits);
    }
}

}  // namespace egadrv
