// The planar layer: byte and bit of a device pixel, the adapter presets, and the
// plane mask and draw function that carry the colour and drawing mode into the
// adapter.
//
// Every change to video memory is a mask write: a read of the byte loads the four
// latches, and the write of the mask combines with them under the current preset.
#pragma once

#include "driver/display/adapter.h"
#include "driver/frame/driver_state.h"
#include "driver/types.h"

namespace egadrv {

constexpr uint16_t bytesPerRow = 80;

struct RowTable {
    uint16_t offset[200];
    constexpr RowTable() : offset() {
        for (uint16_t y = 0; y < 200; ++y) offset[y] = static_cast<uint16_t>(y * bytesPerRow);
    }
};
inline constexpr RowTable rowTable{};

inline constexpr uint8_t pixelMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
inline constexpr uint8_t dashPattern[4] = {0xFF, 0xFF, 0x00, 0x00};

inline constexpr uint8_t defaultColourMap[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Stored colour to planes: the identity, but 7 and 8 change places.
inline constexpr uint8_t hardwareColourMap[16] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 12, 13, 14, 15};

inline uint16_t PixelAddress(uint16_t x, uint16_t y) { return static_cast<uint16_t>(rowTable.offset[y] + (x >> 3)); }

// Inlined into every drawing loop: it is their whole body on the bus.
[[gnu::always_inline]] inline void MaskWrite(uint16_t offset, uint8_t mask) { door::MaskWrite(offset, mask); }

// The colour's planes and the drawing mode's function.
inline void PresetDraw() {
    WriteSequencer(seqMapMask, state.planeMask);
    WriteGraphics(gcFunctionSelect, state.drawFunction);
}
void PresetXor();
void PresetAllPlanes();
void PresetErase();
void PresetNormal();
void PresetLatchCopy();

// Host operations.
uint8_t GetColour();
void SetColour(uint16_t n);
void SetHighlightMode();
void SetOrMode();
void SetXorMode();

}  // namespace egadrv
