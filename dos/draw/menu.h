// The pop-up menu: every command with its key, over a screen area the driver
// saves first (SaveScreenArea) and writes back when the menu closes
// (RestoreScreenArea). Nothing that uses the ScratchBuffer may be drawn while
// it is open, so the menu's frame and bands are rectangles and its labels 8x8
// text.
#pragma once

#include <stdint.h>

#include "dos/draw/calls.h"
#include "dos/draw/shapes.h"

namespace draw {

enum class Command : uint8_t {
    none,
    tool,  // the item's Kind
    colour,
    grid,
    zoomIn,
    zoomOut,
    undo,
    save,
    open,
    hardcopy,
    quit,
    menu,
    panLeft,
    panRight,
    panUp,
    panDown,
};

struct Item {
    const char* label;  // as the menu shows it, the key at the right
    uint16_t key;
    Command command;
    Kind tool;
};

// The commands and their keys; those with a label are the menu's items, in
// its order.
extern const Item items[];
extern const uint8_t itemCount;
const Item* ItemForKey(uint16_t key);

struct Menu {
    bool open = false;
    int16_t left = 0;
    int16_t top = 0;
    int8_t highlight = -1;  // the item under the cursor, or -1

    int16_t Right() const;
    int16_t Bottom() const;
    // The item at device (x, y), or -1.
    int8_t ItemAt(int16_t x, int16_t y) const;
    const Item& Chosen() const;

    // Opens at device (x, y), moved to fit on the screen; the screen view is in
    // force and the cursor hidden.
    void Open(Calls& calls, int16_t x, int16_t y);
    void Close(Calls& calls);
    void Highlight(Calls& calls, int8_t item);
};

}  // namespace draw
