/*
 * Turns a Data value into a path by looking up its row in a table of two layouts, installed and
 * built, and choosing the layout from the environment or from where the executable lies.
 */
#include "tools/egadrv/data_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tool {

namespace fs = std::filesystem;

namespace {

struct Place {
    const char* installed;  // in share/egadrv, or $EGADRV_DATA_DIR
    const char* built;      // in the build tree; null: in the source tree
};
// clang-format off
constexpr Place places[] = {
    // installed          built
    {"egadrv.drv",        "egadrv.drv"},                  // Data::driver
    {"dos/egahost.com",   "dos/egahost.com"},             // Data::hostProgram
    {"dos/egademo.com",   "dos/egademo.com"},             // Data::demoProgram
    {"egadrv.map",        "driver/realmode/egadrv.map"},  // Data::linkMap
    {"examples",          nullptr},                       // Data::examples
};
// clang-format on

fs::path ToolFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : self.parent_path();
}

}  // namespace

std::string DataPath(Data data) {
    // The enum value is the index, so the rows of places must stay in the order of Data.
    const Place& place = places[static_cast<int>(data)];
    const char* dir = std::getenv("EGADRV_DATA_DIR");
    // An empty variable counts as unset.
    if (dir != nullptr && *dir != 0) return (fs::path(dir) / place.installed).string();
    const fs::path tool = ToolFolder();
    const fs::path share = (tool / ".." / "share" / "egadrv").lexically_normal();
    std::error_code error;
    const fs::path build = tool.parent_path();
    // An existing share folder wins over the build tree. With neither present the share path is
    // returned below.
    if (!fs::is_directory(share, error) && fs::exists(build / "CMakeCache.txt", error))
        return place.built ? (build / place.built).string() : (fs::path(EGADRV_SOURCE_DIR) / place.installed).string();
    // A tool in /usr/bin gives /usr/share/egadrv.
    return (share / place.installed).string();
}

}  // namespace tool
