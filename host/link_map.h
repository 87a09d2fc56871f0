// What the real-mode link's map says of egadrv.drv's image: where a symbol
// lies, and from the linker script's symbols the parts of the image the
// driver may read but never write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The image offset of a symbol (a linker-script assignment or a function or
// object, demangled as the map lists it); none when the map has no such line.
std::optional<uint32_t> MapSymbol(const std::string& mapPath, std::string_view name);

// Image offsets: code and constants from 0 to constantsEnd
// (egadrvConstantsEnd), the guard zone below the stack from stackGuard to
// stackBottom (egadrvStackGuard, egadrvStackBottom).
struct ImageLayout {
    uint32_t constantsEnd;
    uint32_t stackGuard;
    uint32_t stackBottom;
};
// None when the map cannot be read or lacks one of the three.
std::optional<ImageLayout> ReadImageLayout(const std::string& mapPath);

// The map of this build's egadrv.drv.
std::string DefaultLinkMap();

}  // namespace host
