// The screen as a PNG picture in the adapter's default 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tool {

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The palette the EGA's attribute controller holds after a mode set.
constexpr std::array<Rgb, 16> defaultPalette = {{
    {0x00, 0x00, 0x00},  //  0 black
    {0x00, 0x00, 0xAA},  //  1 blue
    {0x00, 0xAA, 0x00},  //  2 green
    {0x00, 0xAA, 0xAA},  //  3 cyan
    {0xAA, 0x00, 0x00},  //  4 red
    {0xAA, 0x00, 0xAA},  //  5 magenta
    {0xAA, 0x55, 0x00},  //  6 brown
    {0xAA, 0xAA, 0xAA},  //  7 light grey
    {0x55, 0x55, 0x55},  //  8 dark grey
    {0x55, 0x55, 0xFF},  //  9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// Writes `pixels` (width x height bytes, row 0 first, values 0..15) as an
// indexed PNG; throws std::runtime_error naming the file when it cannot.
void WritePng(const std::string& path, std::span<const uint8_t> pixels, int width, int height);

// Writes a one-bit image (rows of width / 8 bytes, bit 7 the leftmost pixel)
// as a 1-bit PNG, set bits black on white as on paper.
void WriteOneBitPng(const std::string& path, std::span<const uint8_t> bits, int width, int height);
// The screen as a 4:3 monitor shows it: the 200 rows stretched to 480, each
// picture row taking the screen row whose centre lies nearest its own, so that
// circles come out round. Rows repeat two or three times, five rows in twelve.
constexpr int aspectHeight = 480;
constexpr int AspectSourceRow(int row) { return (2 * row + 1) * 200 / (2 * aspectHeight); }
std::vector<uint8_t> AspectPixels(std::span<const uint8_t> screen);  // 640 x 200 in, 640 x 480 out
void WriteAspectPng(const std::string& path, std::span<const uint8_t> screen);

}  // namespace tool
