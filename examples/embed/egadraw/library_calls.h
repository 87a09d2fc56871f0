// The drawing program's driver (calls.h) over libegadrv: each operation the
// library's typed function of the same name, on one instance of the built-in
// PC model. A call that fails ends the program with the library's words.
#pragma once

#include <egadrv/egadrv.h>

#include "dos/draw/calls.h"

namespace draw::sdl {

// Any status but EGADRV_OK ends the program: "egadraw-sdl: WHAT: reason".
void Check(egadrv_instance* instance, egadrv_status status, const char* what);

// The driver on `instance`, loaded and with graphics open. `shown` hears of
// each PlaceCursor that shows the cursor, so that the mouse can follow it.
Calls& LibraryCalls(egadrv_instance* instance, void (*shown)(int16_t x, int16_t y));

}  // namespace draw::sdl
