#include "driver/vector/pipeline.h"

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"

namespace egadrv {

void SetClipWindow(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    state.view.clipLeft = left;
    state.view.clipTop = top;
    state.view.clipRight = right;
    state.view.clipBottom = bottom;
}

void SetOrigin(int16_t x, int16_t y) {
    state.view.originX = x;
    state.view.originY = y;
}

uint16_t GetScale() { return state.view.scale; }

namespace {

// Entry i = i div s in G groups of s entries; G is 640, or fewer where 640 * s
// would pass 32767 entries.
uint16_t ScaleGroups(uint16_t s) {
    uint16_t limit = static_cast<uint16_t>(32767 / s);
    return limit < screenWidth ? limit : screenWidth;
}

void BuildScaleTable(uint16_t s) {
    uint16_t groups = ScaleGroups(s);
    uint16_t offset = 0;
    for (uint16_t k = 0; k < groups; ++k)
        for (uint16_t i = 0; i < s; ++i, offset = static_cast<uint16_t>(offset + 2))
            door::FarWriteWord(state.scaleTableSegment, offset, k);
}

}  // namespace

// A table that cannot hold the entries for s (none allocated, allocated for a
// smaller largest scale, or s so large that no group fits) leaves the scale as
// it was, and scale 0 is refused: nothing may be written outside the table.
void SetScale(uint16_t s) {
    if (s == 1) {
        state.view.scale = 1;
        return;
    }
    if (s == 0) return;
    if (s == state.tableScale) {
        state.view.scale = s;
        return;
    }
    if (state.scaleTableSegment == 0) return;
    uint16_t groups = ScaleGroups(s);
    if (groups == 0 || static_cast<uint32_t>(groups) * s > state.scaleTableWords) return;
    BuildScaleTable(s);
    state.tableScale = s;
    state.view.scale = s;
}

// The table holds s x G entries, at least 1280 (s = 2). An offset past them
// comes from a window wider than the screen at this scale: it is divided
// instead, for the same i div s, since the words beyond lie outside the block
// or hold another scale's entries.
constexpr uint16_t fewestTableEntries = 2 * screenWidth;

uint16_t MapOffset(uint16_t v) {
    const uint16_t s = state.view.scale;
    if (s == 1) return v;
    if (v >= fewestTableEntries && v >= static_cast<uint16_t>(s * ScaleGroups(s))) return static_cast<uint16_t>(v / s);
    return door::FarReadWord(state.scaleTableSegment, static_cast<uint16_t>(v << 1));
}

bool InScaleTable(uint16_t v) { return state.view.scale == 1 || v < ScaleGroups(state.view.scale) * state.view.scale; }

namespace {

using DeviceRectOp = void (*)(uint16_t, uint16_t, uint16_t, uint16_t);

// Clips against the window, maps and hands the device corners on. Reversed
// corners are rejected, not swapped.
void ClipAndMapRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, DeviceRectOp op) {
    if (x1 > x2 || x1 > state.view.clipRight || x2 < state.view.clipLeft) return;
    int16_t xa = x1 > state.view.clipLeft ? Sub16(x1, state.view.clipLeft) : 0;
    int16_t xb = Sub16(x2 < state.view.clipRight ? x2 : state.view.clipRight, state.view.clipLeft);
    if (y1 > y2 || y1 > state.view.clipBottom || y2 < state.view.clipTop) return;
    int16_t ya = y1 > state.view.clipTop ? Sub16(y1, state.view.clipTop) : 0;
    int16_t yb = Sub16(y2 < state.view.clipBottom ? y2 : state.view.clipBottom, state.view.clipTop);
    if (!MappingReady()) return;
    DevicePoint a = MapOffsets(xa, ya);
    DevicePoint b = MapOffsets(xb, yb);
    // A window that does not map onto the screen is the host's fault; what would
    // fall off the screen is cut away rather than written.
    if (a.x < 0) a.x = 0;
    if (a.y < 0) a.y = 0;
    if (b.x > static_cast<int16_t>(maxX)) b.x = static_cast<int16_t>(maxX);
    if (b.y > static_cast<int16_t>(maxY)) b.y = static_cast<int16_t>(maxY);
    if (a.x > b.x || a.y > b.y) return;
    op(static_cast<uint16_t>(a.x), static_cast<uint16_t>(a.y), static_cast<uint16_t>(b.x), static_cast<uint16_t>(b.y));
}

}  // namespace

void EraseRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { ClipAndMapRect(x1, y1, x2, y2, EraseDeviceRect); }
void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { ClipAndMapRect(x1, y1, x2, y2, FillDeviceRect); }
void InvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { ClipAndMapRect(x1, y1, x2, y2, InvertDeviceRect); }

}  // namespace egadrv
