// The screen as people see it: the adapter's default palette, and the rows
// of a 4:3 monitor. The library's RGBA forms and the tool's PNG pictures
// both come from here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace screen {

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

constexpr int width = 640;
constexpr int height = 200;

// The screen as a 4:3 monitor shows it: the 200 rows stretched to 480, each
// picture row taking the screen row whose centre lies nearest its own, so that
// circles come out round. Rows repeat two or three times, five rows in twelve.
constexpr int aspectHeight = 480;
constexpr int AspectSourceRow(int row) { return (2 * row + 1) * height / (2 * aspectHeight); }
// 640 x 200 pixels in, 640 x 480 out; throws std::runtime_error for another size.
std::vector<uint8_t> AspectPixels(std::span<const uint8_t> screen);

}  // namespace screen
