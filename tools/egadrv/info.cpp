// egadrv info [FILE]: what a driver file holds (host/driver_file_info.h).
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "host/driver_file_info.h"
#include "host/host.h"
#include "mz/mz_file.h"
#include "tools/egadrv/commands.h"

namespace tool {

int InfoCommand(const std::vector<std::string>& args) {
    std::string path;
    std::string after;  // SCRIPT after --cost, MAP after --sizes
    std::string mode;
    bool usage = false;
    for (const std::string& arg : args) {
        // FILE comes before the option, its argument after it.
        std::string& positional = mode.empty() ? path : after;
        if ((arg == "--cost" || arg == "--sizes") && mode.empty()) {
            mode = arg;
        } else if (arg.rfind("--", 0) == 0 || !positional.empty()) {
            usage = true;
        } else {
            positional = arg;
        }
    }
    if (usage) {
        std::cerr << "usage: egadrv info [FILE] [--cost [SCRIPT] | --sizes [MAP]]\n";
        return 2;
    }
    if (path.empty()) path = host::DefaultDriverFile();
    if (mode == "--cost") return CostCommand(path, after);
    if (mode == "--sizes") return SizesCommand(path, after.empty() ? EGADRV_MAP_FILE : after);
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

}  // namespace tool
