/*
 * Prepares the adapter for mask writes and keeps the colour state that PresetDraw loads. The
 * presets write registers at once. The colour and mode setters change only state, which reaches
 * the adapter at the next PresetDraw.
 */
#include "driver/display/planar.h"

#include "driver/frame/driver_state.h"

namespace egadrv {

void PresetXor() { WriteGraphics(gcFunctionSelect, functionXor); }

void PresetAllPlanes() { WriteSequencer(seqMapMask, 0x0F); }

void PresetErase() {
    WriteGraphics(gcMode, 0);
    WriteGraphics(gcFunctionSelect, functionAnd);
    WriteSequencer(seqMapMask, 0x0F);
}

// The Map Mask stays as the last preset left it.
void PresetNormal() {
    WriteGraphics(gcMode, 0);
    WriteGraphics(gcFunctionSelect, functionOr);
}

void PresetLatchCopy() {
    WriteGraphics(gcMode, 1);
    WriteSequencer(seqMapMask, 0x0F);
}

uint8_t GetColour() { return state.view.colour; }

void SetColour(uint16_t n) {
    uint8_t c = Low8(n);
    if (c > 15) return;
    state.view.colour = state.activeColourMap[c];
    // With the default map, n = 7 is stored as 7 but gives plane mask 8.
    state.planeMask = hardwareColourMap[state.view.colour];
}

static void UseColourMap(const uint8_t* map) {
    for (int i = 0; i < 16; ++i) state.activeColourMap[i] = map[i];
}

void SetHighlightMode() {
    // Entry 0 is left alone, and GetColour still returns the earlier colour.
    for (int i = 1; i < 16; ++i) state.activeColourMap[i] = defaultColourMap[15];
    state.planeMask = hardwareColourMap[defaultColourMap[15]];
    state.drawFunction = functionXor;
}

void SetOrMode() {
    state.drawFunction = functionOr;
    UseColourMap(defaultColourMap);
}

void SetXorMode() {
    state.drawFunction = functionXor;
    UseColourMap(defaultColourMap);
}

}  // namespace egadrv
