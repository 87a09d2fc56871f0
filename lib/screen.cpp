/*
 * Stretches the screen to monitor height by repeating whole rows, without blending.
 */
#include "lib/screen.h"

#include <stdexcept>

namespace screen {

std::vector<uint8_t> AspectPixels(std::span<const uint8_t> screen) {
    if (screen.size() != size_t{width} * height) throw std::runtime_error("the screen is not 640 x 200 pixels");
    std::vector<uint8_t> picture;
    picture.reserve(size_t{width} * aspectHeight);
    for (int row = 0; row < aspectHeight; ++row) {
        // The last picture row, 479, gives 959 * 200 / 960 = 199, the last screen row.
        auto source = screen.subspan(static_cast<size_t>(AspectSourceRow(row)) * width, width);
        picture.insert(picture.end(), source.begin(), source.end());
    }
    return picture;
}

}  // namespace screen
