// The DOS side of the seam (platform.h), and what the program's start and end
// need of it: the driver loaded by the host library, the mouse through int 33h
// or a recorded session, the shapes in a DOS block of their own.
#pragma once

#include <stdint.h>

#include "dos/draw/session.h"
#include "dos/host/egadrv_host.h"

namespace draw::dos {

extern egadrv_host::Driver driver;
extern Session session;
extern bool playing;   // events come from `session`, not the mouse and keys
extern bool handOver;  // at the session's end the mouse and keys take over

// Takes the shape block: up to 4,096 shapes (0x2000 paragraphs), fewer when
// DOS has less; false when it has not room for 64.
bool TakeShapeBlock();
void FreeShapeBlock();
// int 33h function 0, then the ranges of mode 0x0E; false without a mouse driver.
bool StartMouse();
// The four planes of the screen, 16,000 bytes each, plane 0 first.
bool WritePlanes(const char* name);

}  // namespace draw::dos
