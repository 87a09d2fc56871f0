#include "driver/frame/state_operations.h"

#include "driver/display/planar.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"
#include "driver/vector/pipeline.h"

namespace egadrv {

void GetScreenExtent(FarPtr lastColumn, FarPtr lastRow) {
    door::FarWriteWord(lastColumn.segment, lastColumn.offset, maxX);
    door::FarWriteWord(lastRow.segment, lastRow.offset, maxY);
}

void SaveState() { state.saved = state.view; }

// The saved colour goes through SetColour, so that it comes back through the
// colour map in force, and the saved scale through SetScale, so that the table
// is rebuilt when another divisor was set since SaveState; the scale is then
// copied as it stands with the rest. Where no table can hold it, drawing maps
// nothing.
void RestoreState() {
    SetColour(state.saved.colour);
    SetScale(state.saved.scale);
    const uint8_t colour = state.view.colour;
    state.view = state.saved;
    state.view.colour = colour;
}

}  // namespace egadrv
