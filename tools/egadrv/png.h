// The screen as a PNG picture in the adapter's default 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lib/screen.h"

namespace tool {

using screen::defaultPalette;
using screen::Rgb;

// Writes `pixels` (width x height bytes, row 0 first, values 0..15) as an
// indexed PNG; throws std::runtime_error naming the file when it cannot.
void WritePng(const std::string& path, std::span<const uint8_t> pixels, int width, int height);

// Writes a one-bit image (rows of width / 8 bytes, bit 7 the leftmost pixel)
// as a 1-bit PNG, set bits black on white as on paper.
void WriteOneBitPng(const std::string& path, std::span<const uint8_t> bits, int width, int height);
// The screen as a 4:3 monitor shows it (lib/screen.h).
using screen::AspectPixels;
using screen::AspectSourceRow;
using screen::aspectHeight;
void WriteAspectPng(const std::string& path, std::span<const uint8_t> screen);

}  // namespace tool
