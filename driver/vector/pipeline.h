// The coordinate pipeline: clip window, scale and origin.
//
// Shapes clip in logical coordinates first, then map: a logical point inside the
// window lands on device (originX + M(x - clipLeft), originY + M(y - clipTop)),
// where M is the identity at scale 1 and a ScaleTable look-up otherwise. The
// divisions are paid once, when SetScale builds the table.
#pragma once

#include "driver/frame/driver_state.h"
#include "driver/types.h"

namespace egadrv {

void SetClipWindow(int16_t left, int16_t top, int16_t right, int16_t bottom);
void SetOrigin(int16_t x, int16_t y);
void SetScale(uint16_t s);
uint16_t GetScale();

void EraseRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void InvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Whether the mapping can be trusted: scale 1, or a ScaleTable built for the
// scale in force. Drawing with anything else draws nothing.
inline bool MappingReady() {
    return state.view.scale == 1 || (state.view.scale == state.tableScale && state.scaleTableSegment != 0);
}
// M(v) for an offset from the window's left or top edge.
uint16_t MapOffset(uint16_t v);
// Whether M(v) is one of the entries SetScale filled (always at scale 1): the
// table's block holds more words than the divisor fills, and those say nothing.
bool InScaleTable(uint16_t v);

struct DevicePoint {
    int16_t x;
    int16_t y;
};
// Offsets from the window's top-left corner, and clipped logical points, to the
// device.
inline DevicePoint MapOffsets(int16_t dx, int16_t dy) {
    if (state.view.scale != 1) {
        dx = static_cast<int16_t>(MapOffset(static_cast<uint16_t>(dx)));
        dy = static_cast<int16_t>(MapOffset(static_cast<uint16_t>(dy)));
    }
    return {Add16(state.view.originX, dx), Add16(state.view.originY, dy)};
}
inline DevicePoint MapPoint(int16_t x, int16_t y) {
    return MapOffsets(Sub16(x, state.view.clipLeft), Sub16(y, state.view.clipTop));
}
inline bool OnScreenX(int16_t x) { return x >= 0 && x <= static_cast<int16_t>(maxX); }
inline bool OnScreenY(int16_t y) { return y >= 0 && y <= static_cast<int16_t>(maxY); }
inline bool OnScreen(DevicePoint p) { return OnScreenX(p.x) && OnScreenY(p.y); }

}  // namespace egadrv
