// Stands in for `egadrv info` until its source is in the tree.
#include <iostream>

#include "tools/egadrv/commands.h"

namespace tool {

int InfoCommand(const std::vector<std::string>&) {
    std::cerr << "egadrv info: not built yet\n";
    return 2;
}

}  // namespace tool
