// The drawing file: the display list as it is kept, behind a header.
//
//   bytes 0..7   "EGADRAW" and 0x1A
//   bytes 8..9   the shape count, little-endian
//   then         the shapes, 32 bytes each (shapes.h)
//
// Opening checks the whole file before it replaces the display list: a file
// cut short, with more shapes than the list holds, or with a record that is no
// shape leaves the drawing as it was.
#pragma once

#include "dos/draw/shapes.h"

namespace draw {

// What went wrong, or null.
const char* SaveDrawing(const char* name, const DisplayList& list);
const char* OpenDrawing(const char* name, DisplayList& list);

}  // namespace draw
