// egadrv info [FILE]: what a driver file holds (host/driver_file_info.h).
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "host/driver_file_info.h"
#include "host/host.h"
#include "mz/mz_file.h"
#include "tools/egadrv/commands.h"
#include "tools/egadrv/data_path.h"

namespace tool {

namespace {

// InfoCommand picks its branch by comparing these names as text, so a renamed or added option must
// be changed there too.
const Option infoOptions[] = {
    {"--cost", "", "counts the instructions the file executes per pixel, byte and row, and per call of SCRIPT"},
    {"--sizes", "", "the image's bytes by subsystem, from MAP (default: the build's linker map)"},
    {"--operations-markdown", "", "the operation table as the markdown table of docs/host-interface.md"},
    {"--host-header", "", "the host library's typed functions, dos/host/egadrv_operations.h"},
    {"--nasm-include", "", "the interface for a NASM host, dos/host/egadrv.inc"},
};

}  // namespace

// Reads the arguments in order: a word before the option fills path, one after it fills after.
// `info a.drv --sizes b.map` gives path a.drv, mode --sizes and after b.map. Returns 2 for wrong
// usage or a driver file that cannot be read; otherwise the result is that of the branch taken.
int InfoCommand(const std::vector<Argument>& arguments) {
    std::string path;
    std::string after;  // SCRIPT after --cost, MAP after --sizes
    std::string mode;
    bool usage = false;
    for (const Argument& argument : arguments) {
        // FILE comes before the option, its argument after it.
        std::string& positional = mode.empty() ? path : after;
        // Only the first option is accepted. A second option, or a second word on the same side of
        // it, ends in the usage message.
        if (argument.option && mode.empty()) {
            mode = argument.option->name;
        } else if (argument.option || !positional.empty()) {
            usage = true;
        } else {
            positional = argument.value;
        }
    }
    // These come from this program's own operation table, not from a file.
    const bool fromTable = mode == "--operations-markdown" || mode == "--host-header" || mode == "--nasm-include";
    // The table modes read no file, so a word on either side of the option is refused rather than
    // ignored.
    if (fromTable && !(path.empty() && after.empty())) usage = true;
    if (usage) {
        std::cerr << "usage: egadrv " << infoCommand.name << " " << infoCommand.synopsis << "\n";
        return 2;
    }
    if (mode == "--operations-markdown") return OperationsMarkdownCommand();
    if (mode == "--host-header") return HostHeaderCommand();
    if (mode == "--nasm-include") return NasmIncludeCommand();
    // The default path is looked up only after the table modes have returned, so they do not
    // depend on the build's driver file. The modes below share it.
    if (path.empty()) path = DataPath(Data::driver);
    if (mode == "--cost") return CostCommand(path, after);
    // The linker map's default is filled in here, whereas --cost hands an absent SCRIPT on as an
    // empty string.
    if (mode == "--sizes") return SizesCommand(path, after.empty() ? DataPath(Data::linkMap) : after);
    mz::DriverFile file;
    try {
        file = mz::ReadFile(path);
    } catch (const std::exception& e) {
        std::cerr << "egadrv info: " << e.what() << "\n";
        return 2;
    }
    std::printf("driver file        %s\n", path.c_str());
    return host::PrintDriverFile(stdout, file);
}

// InfoCommand takes the name and synopsis of its usage line from here, so editing the synopsis
// changes that message as well as the program's usage list.
const Command infoCommand{
    "info", "[FILE] [--cost [SCRIPT] | --sizes [MAP]] | --operations-markdown | --host-header | --nasm-include",
    "shows a driver file's header, relocations, notice, description string, operation table\n"
    "and memory need (default FILE: the egadrv.drv of the build)",
    infoOptions, InfoCommand};

}  // namespace tool
