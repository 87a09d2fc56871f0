// Whole processes side by side: `egadrv run` (native) and egadrv_cairo_script,
// both of its ways, on the same scripts from egadrv_script_gen, run in turn so
// that all see the same machine, the fastest run of each kept.
#pragma once

#include <string>

#include "bench/table.h"

namespace bench {

// `runs` runs of each program on each script, `tool` the egadrv tool to run.
// Throws std::runtime_error when a script cannot be made or a run fails.
Section WholeProcessSection(int runs, const std::string& tool);

}  // namespace bench
