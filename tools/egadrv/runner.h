// Runs a parsed call script on a host, one statement at a time.
//
// The runner loads the driver (with the script's `load` magic or 0xA55A), then
// carries out each statement: a call pushes its pieces (host output filled with
// 0xFF first, so that a value the driver left alone shows as such), prints a line
// when the call returns a value or wrote host output, and checks the guard after
// it. Failed expectations are reported and the run goes on; a failed call or a
// guard record stops it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/host.h"
#include "tools/egadrv/script.h"

namespace tool {

// Exit codes of `egadrv run`.
constexpr int exitOk = 0;
constexpr int exitExpectFailed = 1;
constexpr int exitScriptError = 2;
constexpr int exitCallFailed = 3;

// Runs the script on a host that has not been loaded yet. Call lines go to
// `out`, failures as FILE:LINE: ... to `err`; returns one of the exit codes.
// `afterCall`, when given, hears of every call statement's slot once it returned.
int RunScript(const Script& script, host::Host& host, std::ostream& out, std::ostream& err,
              const std::function<void(uint8_t slot)>& afterCall = {});

// The line format a slot prints; empty when it prints nothing.
std::string OutputForm(uint8_t slot);

// `egadrv run --list`: every slot, the arguments a script writes for it and
// the line it prints, one slot a line.
std::string OperationListing();

// 640 x 200 bytes, row 0 first, each pixel's 4-bit value.
std::vector<uint8_t> ScreenPixels(const pc::Ega& ega);

}  // namespace tool
