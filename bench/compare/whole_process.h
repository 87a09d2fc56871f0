// Whole processes side by side: `egadrv run` (native) and egadrv_cairo_script,
// both of its ways, on the same scripts from egadrv_script_gen, run in turn so
// that all see the same machine, the fastest run of each kept.
#pragma once

#include <string>
#include <vector>

#include "bench/table.h"

namespace bench {

// `runs` runs of each program on each script, `tool` the egadrv tool to run;
// then the share of each run that its script reader takes.
// Throws std::runtime_error when a script cannot be made or a run fails.
std::vector<Section> WholeProcessSections(int runs, const std::string& tool);

}  // namespace bench
