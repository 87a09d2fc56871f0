#include "driver/cursor/arrow.h"

#include "driver/display/planar.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"

namespace egadrv {

namespace {

// The mask and image rows moved s pixels right over `width` bytes; the mask
// uncovers 1s (pixels kept), the image 0s.
void ShiftArrow(uint8_t rows, uint8_t s, uint8_t width) {
    for (uint8_t r = 0, k = 0; r < rows; ++r, k = static_cast<uint8_t>(k + width)) {
        uint8_t m = arrowMaskTable[r];
        uint8_t i = arrowImageTable[r];
        state.arrowMask[k] = static_cast<uint8_t>((m >> s) | (0xFF << (8 - s)));
        state.arrowImage[k] = static_cast<uint8_t>(i >> s);
        if (width == 1) continue;
        state.arrowMask[k + 1] = static_cast<uint8_t>((m << (8 - s)) | (0xFF >> s));
        state.arrowImage[k + 1] = static_cast<uint8_t>(i << (8 - s));
    }
}

enum class Pass : uint8_t { save, mask, image, restore };

// One pass over the arrow's bytes, row by row; k counts them as the save-under
// holds them. The copies run in write mode 1, where the latches are written
// and the CPU byte is ignored.
void ArrowPass(Pass pass) {
    uint8_t k = 0;
    for (uint8_t r = 0; r < state.arrowRows; ++r) {
        for (uint8_t j = 0; j < state.arrowWidth; ++j, ++k) {
            uint16_t at = static_cast<uint16_t>(state.arrowOffset + r * bytesPerRow + j);
            uint16_t under = static_cast<uint16_t>(saveUnderOffset + k);
            if (pass == Pass::save) {
                door::VideoRead(at);
                door::VideoWrite(under, 0);
            } else if (pass == Pass::restore) {
                door::VideoRead(under);
                door::VideoWrite(at, 0);
            } else {
                MaskWrite(at, pass == Pass::mask ? state.arrowMask[k] : state.arrowImage[k]);
            }
        }
    }
}

}  // namespace

// Write mode 1 copies all four planes of a byte at once, so the save-under
// needs one read and one write per byte and no plane loop.
void DrawArrow(uint8_t rows, uint16_t dx, uint16_t dy) {
    uint8_t s = dx & 7;
    state.arrowOffset = PixelAddress(dx, dy);
    state.arrowWidth = s == 0 ? 1 : 2;
    state.arrowRows = rows;
    ShiftArrow(rows, s, state.arrowWidth);
    PresetLatchCopy();
    ArrowPass(Pass::save);
    PresetErase();
    ArrowPass(Pass::mask);
    PresetNormal();
    ArrowPass(Pass::image);
}

void RemoveArrow() {
    PresetLatchCopy();
    ArrowPass(Pass::restore);
    PresetNormal();
}

}  // namespace egadrv
