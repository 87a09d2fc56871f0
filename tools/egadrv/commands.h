// The subcommands of `egadrv`, each with its table of options; each returns
// the process exit code.
#pragma once

#include <string>

#include "tools/egadrv/options.h"

namespace tool {

extern const Command runCommand;         // egadrv run SCRIPT [options]
extern const Command demoCommand;        // egadrv demo [EXAMPLES_DIR OUT_DIR]
extern const Command dosboxDemoCommand;  // egadrv dosbox-demo [EXAMPLES_DIR] [options]
extern const Command infoCommand;        // egadrv info [FILE] [--cost [SCRIPT] | --sizes [MAP]], or a generated file

// egadrv info --cost [SCRIPT]: instructions per pixel and byte, and per call of a script.
int CostCommand(const std::string& driverPath, const std::string& scriptPath);

// egadrv info --sizes [MAP]: bytes of the image by subsystem, from the linker map.
int SizesCommand(const std::string& driverPath, const std::string& mapPath);

// egadrv info --operations-markdown: the operation table of docs/host-interface.md.
int OperationsMarkdownCommand();

// egadrv info --host-header: the host library's typed functions, dos/host/egadrv_operations.h.
int HostHeaderCommand();

// egadrv info --nasm-include: the interface for a NASM host, dos/host/egadrv.inc.
int NasmIncludeCommand();

}  // namespace tool
