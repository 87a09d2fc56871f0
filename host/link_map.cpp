/*
 * Scans the text of a linker map for symbol addresses and builds the image layout from three of
 * them. Each lookup opens the map afresh and reads from the top, so the first matching line
 * decides. A map that cannot be opened gives none, like an absent symbol.
 */
#include "host/link_map.h"

#include <fstream>
#include <sstream>

namespace host {

// A map line is "VMA LMA Size Align" in hex and decimal, then the section,
// input or symbol; an assignment ends in " = .".
std::optional<uint32_t> MapSymbol(const std::string& mapPath, std::string_view name) {
    std::ifstream in(mapPath);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string vma, lma, size, align;
        if (!(fields >> vma >> lma >> size >> align)) continue;
        std::string rest;
        std::getline(fields >> std::ws, rest);
        if (rest.ends_with(" = .")) rest.resize(rest.size() - 4);
        if (rest != name) continue;
        try {
            return static_cast<uint32_t>(std::stoul(vma, nullptr, 16));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ImageLayout> ReadImageLayout(const std::string& mapPath) {
    const auto constantsEnd = MapSymbol(mapPath, "egadrvConstantsEnd");
    const auto stackGuard = MapSymbol(mapPath, "egadrvStackGuard");
    const auto stackBottom = MapSymbol(mapPath, "egadrvStackBottom");
    // The real-mode binding takes stackBottom - stackGuard as an unsigned length, so a guard above
    // the bottom would wrap to a huge zone.
    if (!constantsEnd || !stackGuard || !stackBottom || *stackGuard > *stackBottom) return std::nullopt;
    return ImageLayout{*constantsEnd, *stackGuard, *stackBottom};
}

std::string DefaultLinkMap() { return EGADRV_MAP_FILE; }

}  // namespace host
