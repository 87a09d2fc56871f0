// The subcommands of `egadrv`; each returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace tool {

int RunCommand(const std::vector<std::string>& args);   // egadrv run SCRIPT [options]
int DemoCommand(const std::vector<std::string>& args);  // egadrv demo [EXAMPLES_DIR OUT_DIR]
int DosboxDemoCommand(const std::vector<std::string>& args);  // egadrv dosbox-demo [EXAMPLES_DIR] [options]
int InfoCommand(const std::vector<std::string>& args);  // egadrv info [FILE] [--cost [SCRIPT] | --sizes]

// egadrv info --cost [SCRIPT]: instructions per pixel and byte, and per call of a script.
int CostCommand(const std::string& driverPath, const std::string& scriptPath);

// egadrv info --sizes [MAP]: bytes of the image by subsystem, from the linker map.
int SizesCommand(const std::string& driverPath, const std::string& mapPath);

}  // namespace tool
