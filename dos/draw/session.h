// A recorded session: a text file of mouse and key events that stands in for
// the mouse and the keyboard (`EGADRAW /PLAY FILE`), one event a line:
//
//   move X Y          the mouse to device (X, Y), 0..639 and 0..199
//   press [right]     a button down (the left one unless named)
//   release [right]   the button up
//   click [right]     press and release
//   key K             a key: one character, ^X for Ctrl+X, or a name: enter,
//                     space, esc, backspace, tab, up, down, left, right,
//                     pgup, pgdn, home, end
//   type TEXT         one key for each character of TEXT
//
// `#` starts a comment line; blank lines are passed over. The file is read
// whole before the program starts, and a line it cannot read is an error
// with its number.
#pragma once

#include <stdint.h>

#include "dos/draw/platform.h"
#include "dos/draw/text.h"

namespace draw {

struct Session {
    static constexpr uint16_t capacity = 1200;
    Event events[capacity];
    uint16_t count = 0;
    uint16_t next = 0;

    // The next event; the end event once all are given.
    Event Next();
};

// Reads `name` into `session`; false with "NAME:LINE: what is wrong" in
// `error`.
bool ReadSession(const char* name, Session& session, Line& error);

}  // namespace draw
