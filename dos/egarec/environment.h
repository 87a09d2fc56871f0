// The host's DOS environment, where egarec finds the real driver's file
// (EGADRV) and the recording's (EGAREC).
#pragma once

namespace egarec {

// The value of the variable `name` in the environment of the program that
// called the driver (the current PSP's), at most 79 characters; or null.
const char* HostVariable(const char* name);

}  // namespace egarec
