// The subcommands of `egadrv`; each returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace tool {

int RunCommand(const std::vector<std::string>& args);   // egadrv run SCRIPT [options]
int DemoCommand(const std::vector<std::string>& args);  // egadrv demo [EXAMPLES_DIR OUT_DIR]
int DosboxDemoCommand(const std::vector<std::string>& args);  // egadrv dosbox-demo [EXAMPLES_DIR] [options]
int InfoCommand(const std::vector<std::string>& args);  // egadrv info [FILE]

}  // namespace tool
