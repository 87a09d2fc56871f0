// Where the tool finds its data: the driver file, the DOS programs, the
// driver's link map and the example scripts. Nothing is compiled in but the
// layouts, so the tool runs wherever it is moved or installed.
#pragma once

#include <string>

namespace tool {

enum class Data { driver, hostProgram, demoProgram, linkMap, examples };

// The path of `data`: in $EGADRV_DATA_DIR when it is set; else in
// ../share/egadrv from the tool's own folder (an installed prefix, or a copy
// laid out as one), else in the build tree the tool lies in (build/tools).
// A path that does not exist is returned all the same, for the message of
// the command that opens it.
std::string DataPath(Data data);

}  // namespace tool
