#include "driver/frame/driver_state.h"

#include "driver/display/planar.h"
#include "driver/platform.h"
#include "driver/vector/pipeline.h"

namespace egadrv {

constinit DriverState state;

void GetScreenExtent(FarPtr lastColumn, FarPtr lastRow) {
    door::FarWriteWord(lastColumn.segment, lastColumn.offset, maxX);
    door::FarWriteWord(lastRow.segment, lastRow.offset, maxY);
}

void SaveState() {
    SavedState& s = state.saved;
    s.colour = state.colour;
    s.scale = state.scale;
    s.penX = state.penX;
    s.penY = state.penY;
    s.clipLeft = state.clipLeft;
    s.clipTop = state.clipTop;
    s.clipRight = state.clipRight;
    s.clipBottom = state.clipBottom;
    s.originX = state.originX;
    s.originY = state.originY;
}

// The saved scale is copied as it stands, but first goes through SetScale so
// that the table is rebuilt when another divisor was set since SaveState. Where
// no table can hold it, drawing maps nothing.
void RestoreState() {
    const SavedState& s = state.saved;
    SetColour(s.colour);
    SetScale(s.scale);
    state.scale = s.scale;
    state.penX = s.penX;
    state.penY = s.penY;
    state.clipLeft = s.clipLeft;
    state.clipTop = s.clipTop;
    state.clipRight = s.clipRight;
    state.clipBottom = s.clipBottom;
    state.originX = s.originX;
    state.originY = s.originY;
}

}  // namespace egadrv
