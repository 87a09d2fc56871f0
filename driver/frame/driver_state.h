// The driver's state: one static record, as in any real driver.
//
// Every field starts with the value it has when the image is loaded; nothing
// resets it as a whole afterwards. The native target, which has no image to
// load afresh, puts the record back to these values when it places the driver.
#pragma once

#include "driver/types.h"

namespace egadrv {

constexpr uint16_t maxX = 639;  // last device column
constexpr uint16_t maxY = 199;  // last device row
constexpr uint16_t screenWidth = 640;
constexpr uint16_t colourCount = 16;
// No scale is 0 (SetScale refuses it), so no host scale can pass for a built table.
constexpr uint16_t noTableScale = 0;

// What the host sets for drawing: the colour, the scale, the pen, the clip
// window and the origin. SaveState keeps one copy of it whole.
struct View {
    uint8_t colour = 15;
    uint16_t scale = 1;
    int16_t penX = 0;
    int16_t penY = 0;
    int16_t clipLeft = 0;
    int16_t clipTop = 0;
    int16_t clipRight = 0;
    int16_t clipBottom = 0;
    int16_t originX = 0;
    int16_t originY = 0;
};

struct DriverState {
    int16_t cursorX = 0;
    int16_t cursorY = 0;
    uint8_t cursorShown = 0;
    uint8_t cursorStyle = 0;
    int16_t cursorSize = 10;
    View view;
    View saved;  // the copy SaveState made
    uint16_t tableScale = noTableScale;  // the divisor the ScaleTable holds
    uint16_t scaleTableSegment = 0;
    uint16_t scaleTableWords = 0;  // entries the table's block can hold within 64 KiB
    uint8_t graphicsActive = 0;
    uint8_t specialSymbolPending = 0;
    uint16_t savedAreaOffset = 0;
    uint16_t savedAreaWidth = 0;
    uint16_t savedAreaRows = 0;
    uint16_t arrowOffset = 0;
    uint8_t arrowWidth = 0;
    uint8_t arrowRows = 0;
    uint8_t arrowImage[32] = {};
    uint8_t arrowMask[32] = {};
    uint8_t savedVideoMode = 2;
    uint8_t savedVideoPage = 0;
    uint8_t areaSaved = 0;

    // Kept beside the tables: the colour state of the planar layer and the two
    // halves of the scratch buffer (segment 0 while there is none).
    uint8_t activeColourMap[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    uint8_t drawFunction = 0x10;
    uint8_t planeMask = 0xFF;
    FarPtr scratchHalfA = {0x0000, 0};
    FarPtr scratchHalfB = {0x2000, 0};

    // The span table of the shape being filled: its rows for the window in
    // force, whether there is a table to hold them, and the entries recorded.
    int32_t spanReachRows = 0;  // the rows down to the last span row
    uint16_t spanRows = 0;      // as many of them as the table holds
    bool spanStorage = false;   // a ScratchBuffer and a mapping to fill through
    uint16_t spanTouchedFirst = 0;  // entries spanTouchedFirst..spanTouchedEnd - 1 recorded
    uint16_t spanTouchedEnd = 0;
};

extern DriverState state;

}  // namespace egadrv
