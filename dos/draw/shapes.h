// The display list: the drawing as shapes in logical coordinates, in the order
// they were drawn, each a fixed record of 32 bytes that the platform keeps
// (platform.h: on DOS a block of its own, two paragraphs a shape).
#pragma once

#include <stdint.h>

#include "dos/draw/calls.h"

namespace draw {

enum class Kind : uint8_t {
    none,
    line,  // (x1, y1) to (x2, y2)
    dashed,
    bold,
    wide,       // `width`, filled with round caps
    rectangle,  // corners (x1, y1) and (x2, y2), outlined
    box,        // the same, filled
    circle,     // centre (x1, y1), through (x2, y2)
    disc,
    arc,         // centre (x1, y1), from straight above it round to (x2, y2), `width` thick
    text,        // `text` in the 8x8 font, base line at (x1, y1)
    strokeText,  // `text` in the stroke font, `size`
    symbol,      // text[1] is one of the special symbols, `size`
    last = symbol,
};

constexpr uint8_t textBytes = 20;  // a count byte and up to 19 characters

struct Shape {
    Kind kind = Kind::none;
    uint8_t colour = 15;
    uint8_t width = 0;
    int8_t size = 0;
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;
    char text[textBytes] = {};  // a counted string
};
static_assert(sizeof(Shape) == 32, "a shape is two paragraphs");

// Draws one shape in its colour, in the drawing mode and view in force.
void DrawShape(Calls& calls, const Shape& shape);

// The distance between two points, rounded down.
int16_t Distance(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Whether a record read from a file is a shape this program can draw.
bool Valid(const Shape& shape);

struct DisplayList {
    uint16_t count = 0;

    bool Full() const;
    bool Add(const Shape& shape);
    Shape At(uint16_t index) const;
};

}  // namespace draw
