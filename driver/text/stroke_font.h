// The stroke font: glyphs as lists of relative pen steps in glyph units.
//
// A stroke word holds dx as a signed byte in its low byte; the high byte holds
// the draw flag in bit 7 (1 draws a line by the step, 0 only moves the pen) and
// dy as a 7-bit two's-complement number in bits 0..6. The word 0 ends a glyph.
// x grows to the right and y downward; a glyph's origin is the left end of its
// base line. Printable glyphs fit x 0..4, y -7..0 (descenders to y 2) and end
// at (8, 0); control glyphs and special symbols end where their last step
// leaves the pen.
//
// All glyphs lie end to end in one block of words; the glyph index (codes
// 0..127) and the special-symbol index (codes 0..26) hold the word offset of
// each code's first step, found at compile time from the order of the block.
// Codes 27..31 have no special symbol: they keep their glyph index entry, the
// blank glyph.
// The driver keeps the block packed, a byte a step (see PackedGlyphs).
#pragma once

#include "driver/types.h"

namespace egadrv {
namespace stroke {

constexpr uint16_t Step(bool draw, int dx, int dy) {
    return static_cast<uint16_t>((draw ? 0x8000 : 0) | ((dy & 0x7F) << 8) | (dx & 0xFF));
}
constexpr uint16_t D(int dx, int dy) { return Step(true, dx, dy); }
constexpr uint16_t M(int dx, int dy) { return Step(false, dx, dy); }
constexpr uint16_t end = 0;

// clang-format off
inline constexpr uint16_t glyphData[] = {
    // Control glyphs, glyph index 0x00..0x15.
    D(8,0), D(-8,-3), D(0,3), end,  // 0x00 right triangle, upright side at the left
    D(8,0), D(0,-3), D(-8,3), end,  // 0x01 right triangle, upright side at the right
    D(8,-3), D(-8,-3), M(0,3), D(8,0), end,  // 0x02 wedge pointing right, with centre line
    M(8,0), D(-8,-3), D(8,-3), M(0,3), D(-8,0), end,  // 0x03 wedge pointing left, with centre line
    M(8,0), D(-8,-3), D(8,-3), M(2,0), D(8,3), D(-8,3), M(8,-3), D(-18,0), end,  // 0x04 wedges pointing left and right, joined by a centre line
    D(8,-3), D(-8,-3), end,  // 0x05 wedge pointing right
    M(8,0), D(-8,-3), D(8,-3), end,  // 0x06 wedge pointing left
    D(6,-6), M(-6,0), D(6,6), end,  // 0x07 cross (X)
    D(0,-5), D(1,-1), D(2,0), D(1,1), D(0,5), end,  // 0x08 arch
    M(0,-6), D(6,0), D(-3,6), D(-3,-6), end,  // 0x09 triangle pointing down
    D(0,-6), D(6,3), D(-6,3), end,  // 0x0A triangle pointing right
    M(0,-3), D(6,-3), D(0,6), D(-6,-3), end,  // 0x0B triangle pointing left
    D(6,0), M(-3,0), D(-3,-3), D(3,-3), D(3,3), D(-3,3), M(-3,-3), D(6,0), end,  // 0x0C diamond with centre line and base line
    M(0,-6), D(6,0), M(-3,6), D(-3,-3), D(3,-3), D(3,3), D(-3,3), M(-3,-3), D(6,0), end,  // 0x0D diamond with centre line and top line
    M(3,0), D(-3,-3), D(3,-3), D(3,3), D(-3,3), end,  // 0x0E diamond
    M(0,-6), D(6,0), M(-3,6), D(-3,-3), D(3,-3), D(3,3), D(-3,3), end,  // 0x0F diamond with top line
    D(6,0), M(-3,0), D(-3,-3), D(3,-3), D(3,3), D(-3,3), end,  // 0x10 diamond with base line
    M(0,-6), D(6,0), D(0,6), end,  // 0x11 top line and right side
    D(8,0), D(0,-6), M(-6,6), D(0,-6), D(8,0), end,  // 0x12 two overlapping steps
    D(6,0), D(0,-6), D(6,0), D(0,6), D(6,0), end,  // 0x13 pulse
    D(10,0), D(-4,-2), D(0,4), D(4,-2), end,  // 0x14 arrow pointing right
    M(10,0), D(-10,0), D(4,-2), D(0,4), D(-4,-2), end,  // 0x15 arrow pointing left
    // The blank glyph: glyph index 0x16..0x20, special symbols 27..31.
    M(8,0), end,  // blank
    // Printable glyphs, glyph index 0x21..0x7F.
    M(2,0), D(0,-1), M(0,-1), D(0,-5), M(6,7), end,  // 0x21 exclamation mark
    M(1,-5), D(0,-2), M(2,0), D(0,2), M(5,5), end,  // 0x22 double quotation mark
    M(0,-2), D(4,0), M(-1,1), D(0,-4), M(1,1), D(-4,0), M(1,-1), D(0,4), M(7,1), end,  // 0x23 number sign
    M(0,-1), D(3,0), D(1,-1), D(0,-1), D(-1,-1), D(-2,0), D(-1,-1), D(1,-1), D(3,0), M(-2,-1), D(0,7), M(6,0), end,  // 0x24 dollar sign
    D(4,-7), D(-4,0), D(0,2), D(2,0), D(0,-2), M(0,5), D(2,0), D(0,2), D(-2,0), D(0,-2), M(6,2), end,  // 0x25 percent sign
    M(4,0), D(-4,-5), D(0,-1), D(1,-1), D(1,1), D(0,1), D(-2,2), D(0,2), D(1,1), D(1,0), D(1,-1), D(0,-1), D(1,-1), M(4,3), end,  // 0x26 ampersand
    M(1,-5), D(2,-2), D(-1,0), D(0,1), M(6,6), end,  // 0x27 apostrophe
    M(3,0), D(-1,-1), D(0,-5), D(1,-1), M(5,7), end,  // 0x28 left parenthesis
    M(1,0), D(1,-1), D(0,-5), D(-1,-1), M(7,7), end,  // 0x29 right parenthesis
    M(0,-1), D(4,-4), M(-2,0), D(0,4), M(2,0), D(-4,-4), M(0,2), D(4,0), M(4,3), end,  // 0x2A asterisk
    M(0,-3), D(4,0), M(-2,-2), D(0,4), M(6,1), end,  // 0x2B plus sign
    M(2,0), D(2,-2), D(-1,0), D(0,1), M(5,1), end,  // 0x2C comma
    M(0,-3), D(4,0), M(4,3), end,  // 0x2D hyphen-minus
    M(1,0), D(1,0), D(0,-1), D(-1,0), D(0,1), M(7,0), end,  // 0x2E full stop
    D(4,-7), M(4,7), end,  // 0x2F solidus
    D(4,-7), M(-1,0), D(-2,0), D(-1,1), D(0,5), D(1,1), D(2,0), D(1,-1), D(0,-5), D(-1,-1), M(5,7), end,  // 0x30 0
    M(1,0), D(2,0), M(-1,0), D(0,-7), D(-1,1), M(7,6), end,  // 0x31 1
    M(0,-6), D(1,-1), D(2,0), D(1,1), D(0,2), D(-4,4), D(4,0), M(4,0), end,  // 0x32 2
    M(0,-1), D(1,1), D(2,0), D(1,-1), D(0,-2), D(-1,-1), D(-2,0), M(2,0), D(1,-1), D(0,-1), D(-1,-1), D(-2,0), D(-1,1), M(8,6), end,  // 0x33 3
    M(3,0), D(0,-7), D(-3,5), D(4,0), M(4,2), end,  // 0x34 4
    M(0,-1), D(1,1), D(2,0), D(1,-1), D(0,-2), D(-1,-1), D(-3,0), D(0,-3), D(4,0), M(4,7), end,  // 0x35 5
    M(0,-4), D(3,0), D(1,1), D(0,2), D(-1,1), D(-2,0), D(-1,-1), D(0,-5), D(1,-1), D(2,0), D(1,1), M(4,6), end,  // 0x36 6
    M(1,0), D(3,-7), D(-4,0), M(8,7), end,  // 0x37 7
    M(1,-4), D(-1,1), D(0,2), D(1,1), D(2,0), D(1,-1), D(0,-2), D(-1,-1), D(-2,0), D(-1,-1), D(0,-1), D(1,-1), D(2,0), D(1,1), D(0,1), D(-1,1), M(5,4), end,  // 0x38 8
    M(1,0), D(2,0), D(1,-1), D(0,-5), D(-1,-1), D(-2,0), D(-1,1), D(0,2), D(1,1), D(3,0), M(4,3), end,  // 0x39 9
    M(2,-1), D(0,-1), D(1,0), D(0,1), D(-1,0), M(0,-3), D(0,-1), D(1,0), D(0,1), D(-1,0), M(6,4), end,  // 0x3A colon
    M(2,0), D(2,-2), D(-1,0), D(0,1), M(0,-3), D(0,-1), D(1,0), D(0,1), D(-1,0), M(5,4), end,  // 0x3B semicolon
    M(3,-5), D(-2,2), D(2,2), M(5,1), end,  // 0x3C less-than sign
    M(0,-2), D(4,0), M(0,-2), D(-4,0), M(8,4), end,  // 0x3D equals sign
    M(1,-1), D(2,-2), D(-2,-2), M(7,5), end,  // 0x3E greater-than sign
    M(0,-7), D(2,0), D(1,1), D(-2,2), D(0,2), M(0,1), D(0,1), M(7,0), end,  // 0x3F question mark
    M(3,-1), D(-2,0), D(-1,-1), D(0,-3), D(1,-1), D(2,0), D(1,1), D(0,2), D(-1,1), D(-1,0), D(-1,-1), D(0,-1), D(1,-1), D(1,0), D(0,3), M(5,2), end,  // 0x40 commercial at
    D(0,-6), D(1,-1), D(2,0), D(1,1), D(0,6), M(0,-3), D(-4,0), M(8,3), end,  // 0x41 A
    D(0,-7), D(3,0), D(1,1), D(0,1), D(-1,1), D(1,1), D(0,2), D(-1,1), D(-3,0), M(0,-4), D(3,0), M(5,4), end,  // 0x42 B
    M(4,0), D(-3,0), D(-1,-1), D(0,-5), D(1,-1), D(3,0), M(4,7), end,  // 0x43 C
    D(0,-7), D(3,0), D(1,1), D(0,5), D(-1,1), D(-3,0), M(8,0), end,  // 0x44 D
    M(4,0), D(-4,0), D(0,-7), D(4,0), M(-4,3), D(3,0), M(5,4), end,  // 0x45 E
    D(0,-7), D(4,0), M(-4,3), D(3,0), M(5,4), end,  // 0x46 F
    M(2,-3), D(2,0), D(0,3), D(-3,0), D(-1,-1), D(0,-5), D(1,-1), D(3,0), M(4,7), end,  // 0x47 G
    D(0,-7), M(0,3), D(4,0), M(0,-3), D(0,7), M(4,0), end,  // 0x48 H
    M(1,0), D(2,0), M(-1,0), D(0,-7), M(-1,0), D(2,0), M(5,7), end,  // 0x49 I
    M(0,-1), D(1,1), D(2,0), D(1,-1), D(0,-6), M(4,7), end,  // 0x4A J
    D(0,-7), M(4,0), D(-4,3), D(4,4), M(4,0), end,  // 0x4B K
    M(0,-7), D(0,7), D(4,0), M(4,0), end,  // 0x4C L
    D(0,-7), D(2,4), D(2,-4), D(0,7), M(4,0), end,  // 0x4D M
    D(0,-7), D(4,7), D(0,-7), M(4,7), end,  // 0x4E N
    M(1,0), D(2,0), D(1,-1), D(0,-5), D(-1,-1), D(-2,0), D(-1,1), D(0,5), D(1,1), M(7,0), end,  // 0x4F O
    D(0,-7), D(3,0), D(1,1), D(0,1), D(-1,1), D(-3,0), M(8,4), end,  // 0x50 P
    M(1,0), D(2,0), D(1,-1), D(0,-5), D(-1,-1), D(-2,0), D(-1,1), D(0,5), D(1,1), M(1,-2), D(2,2), M(4,0), end,  // 0x51 Q
    D(0,-7), D(3,0), D(1,1), D(0,1), D(-1,1), D(-3,0), M(2,0), D(2,4), M(4,0), end,  // 0x52 R
    D(3,0), D(1,-1), D(0,-2), D(-1,-1), D(-2,0), D(-1,-1), D(0,-1), D(1,-1), D(3,0), M(4,7), end,  // 0x53 S
    M(2,0), D(0,-7), M(-2,0), D(4,0), M(4,7), end,  // 0x54 T
    M(0,-7), D(0,6), D(1,1), D(2,0), D(1,-1), D(0,-6), M(4,7), end,  // 0x55 U
    M(0,-7), D(2,7), D(2,-7), M(4,7), end,  // 0x56 V
    M(0,-7), D(1,7), D(1,-4), D(1,4), D(1,-7), M(4,7), end,  // 0x57 W
    D(4,-7), M(-4,0), D(4,7), M(4,0), end,  // 0x58 X
    M(0,-7), D(2,3), D(2,-3), M(-2,3), D(0,4), M(6,0), end,  // 0x59 Y
    M(0,-7), D(4,0), D(-4,7), D(4,0), M(4,0), end,  // 0x5A Z
    M(3,0), D(-1,0), D(0,-7), D(1,0), M(5,7), end,  // 0x5B left square bracket
    M(0,-7), D(4,7), M(4,0), end,  // 0x5C reverse solidus
    M(1,0), D(1,0), D(0,-7), D(-1,0), M(7,7), end,  // 0x5D right square bracket
    M(0,-5), D(2,-2), D(2,2), M(4,5), end,  // 0x5E circumflex accent
    D(8,0), end,  // 0x5F low line
    M(1,-6), D(-1,0), D(0,-1), D(2,2), M(6,5), end,  // 0x60 grave accent
    M(1,-4), D(2,0), D(1,1), D(0,3), D(-3,0), D(-1,-1), D(0,-1), D(1,-1), D(3,0), M(4,3), end,  // 0x61 a
    M(0,-7), D(0,7), D(3,0), D(1,-1), D(0,-2), D(-1,-1), D(-3,0), M(8,4), end,  // 0x62 b
    M(4,-4), D(-3,0), D(-1,1), D(0,2), D(1,1), D(3,0), M(4,0), end,  // 0x63 c
    M(4,-4), D(-3,0), D(-1,1), D(0,2), D(1,1), D(3,0), D(0,-7), M(4,7), end,  // 0x64 d
    M(0,-2), D(4,0), D(0,-1), D(-1,-1), D(-2,0), D(-1,1), D(0,2), D(1,1), D(3,0), M(4,0), end,  // 0x65 e
    M(1,0), D(0,-6), D(1,-1), D(2,0), M(-1,3), D(-3,0), M(8,4), end,  // 0x66 f
    M(1,2), D(2,0), D(1,-1), D(0,-5), D(-3,0), D(-1,1), D(0,2), D(1,1), D(3,0), M(4,0), end,  // 0x67 g
    D(0,-7), M(0,3), D(3,0), D(1,1), D(0,3), M(4,0), end,  // 0x68 h
    M(2,0), D(0,-4), M(0,-1), D(0,-1), M(6,6), end,  // 0x69 i
    M(0,2), D(1,0), D(1,-1), D(0,-5), M(0,-1), D(0,-1), M(6,6), end,  // 0x6A j
    D(0,-7), M(4,3), D(-4,2), D(4,2), M(4,0), end,  // 0x6B k
    M(2,0), D(0,-6), D(-1,-1), M(7,7), end,  // 0x6C l
    D(0,-4), M(0,1), D(1,-1), D(1,1), D(0,3), M(0,-3), D(1,-1), D(1,1), D(0,3), M(4,0), end,  // 0x6D m
    D(0,-4), M(0,1), D(1,-1), D(2,0), D(1,1), D(0,3), M(4,0), end,  // 0x6E n
    M(1,0), D(2,0), D(1,-1), D(0,-2), D(-1,-1), D(-2,0), D(-1,1), D(0,2), D(1,1), M(7,0), end,  // 0x6F o
    M(0,2), D(0,-6), D(3,0), D(1,1), D(0,2), D(-1,1), D(-3,0), M(8,0), end,  // 0x70 p
    M(4,2), D(0,-6), D(-3,0), D(-1,1), D(0,2), D(1,1), D(3,0), M(4,0), end,  // 0x71 q
    D(0,-4), M(0,2), D(1,-2), D(3,0), M(4,4), end,  // 0x72 r
    D(3,0), D(1,-1), D(-1,-1), D(-2,0), D(-1,-1), D(1,-1), D(3,0), M(4,4), end,  // 0x73 s
    M(0,-4), D(4,0), M(-2,-2), D(0,5), D(1,1), M(5,0), end,  // 0x74 t
    M(0,-4), D(0,3), D(1,1), D(2,0), D(1,-1), M(0,1), D(0,-4), M(4,4), end,  // 0x75 u
    M(0,-4), D(2,4), D(2,-4), M(4,4), end,  // 0x76 v
    M(0,-4), D(1,4), D(1,-2), D(1,2), D(1,-4), M(4,4), end,  // 0x77 w
    D(4,-4), M(-4,0), D(4,4), M(4,0), end,  // 0x78 x
    M(1,2), D(2,0), D(1,-1), D(0,-5), M(0,4), D(-3,0), D(-1,-1), D(0,-3), M(8,4), end,  // 0x79 y
    M(0,-4), D(4,0), D(-4,4), D(4,0), M(4,0), end,  // 0x7A z
    M(3,0), D(-1,-1), D(0,-1), D(-1,-1), D(1,-1), D(0,-1), D(1,-1), M(5,6), end,  // 0x7B left curly bracket
    M(2,0), D(0,-7), M(6,7), end,  // 0x7C vertical line
    M(1,0), D(1,-1), D(0,-1), D(1,-1), D(-1,-1), D(0,-1), D(-1,-1), M(7,6), end,  // 0x7D right curly bracket
    M(0,-3), D(1,-1), D(2,2), D(1,-1), M(4,3), end,  // 0x7E tilde
    D(0,-7), D(6,0), D(0,7), D(-5,0), D(0,-6), D(4,0), D(0,5), D(-3,0), D(0,-4), D(2,0), D(0,3), D(-1,0), D(0,-2), M(5,4), end,  // 0x7F solid block
    // Special symbols 0..26; 0..21 are the control glyphs drawn larger.
    D(12,0), D(-12,-6), D(0,6), end,  // special 0 right triangle, upright side at the left
    D(12,0), D(0,-6), D(-12,6), end,  // special 1 right triangle, upright side at the right
    D(12,-4), D(-12,-4), M(0,4), D(12,0), end,  // special 2 wedge pointing right, with centre line
    M(12,0), D(-12,-4), D(12,-4), M(0,4), D(-12,0), end,  // special 3 wedge pointing left, with centre line
    M(12,0), D(-12,-4), D(12,-4), M(2,0), D(12,4), D(-12,4), M(12,-4), D(-26,0), end,  // special 4 wedges pointing left and right, joined by a centre line
    D(12,-4), D(-12,-4), end,  // special 5 wedge pointing right
    M(12,0), D(-12,-4), D(12,-4), end,  // special 6 wedge pointing left
    D(8,-8), M(-8,0), D(8,8), end,  // special 7 cross (X)
    D(0,-6), D(2,-2), D(2,0), D(2,2), D(0,6), end,  // special 8 arch
    M(0,-8), D(8,0), D(-4,8), D(-4,-8), end,  // special 9 triangle pointing down
    D(0,-8), D(8,4), D(-8,4), end,  // special 10 triangle pointing right
    M(0,-4), D(8,-4), D(0,8), D(-8,-4), end,  // special 11 triangle pointing left
    D(8,0), M(-4,0), D(-4,-4), D(4,-4), D(4,4), D(-4,4), M(-4,-4), D(8,0), end,  // special 12 diamond with centre line and base line
    M(0,-8), D(8,0), M(-4,8), D(-4,-4), D(4,-4), D(4,4), D(-4,4), M(-4,-4), D(8,0), end,  // special 13 diamond with centre line and top line
    M(4,0), D(-4,-4), D(4,-4), D(4,4), D(-4,4), end,  // special 14 diamond
    M(0,-8), D(8,0), M(-4,8), D(-4,-4), D(4,-4), D(4,4), D(-4,4), end,  // special 15 diamond with top line
    D(8,0), M(-4,0), D(-4,-4), D(4,-4), D(4,4), D(-4,4), end,  // special 16 diamond with base line
    M(0,-8), D(8,0), D(0,8), end,  // special 17 top line and right side
    D(12,0), D(0,-8), M(-8,8), D(0,-8), D(12,0), end,  // special 18 two overlapping steps
    D(8,0), D(0,-8), D(8,0), D(0,8), D(8,0), end,  // special 19 pulse
    D(12,0), D(-6,-2), D(0,4), D(6,-2), end,  // special 20 arrow pointing right
    M(12,0), D(-12,0), D(6,-2), D(0,4), D(-6,-2), end,  // special 21 arrow pointing left
    M(0,-1), D(4,0), M(0,-1), D(-4,-2), D(4,-2), end,  // special 22 less-than-or-equal sign
    M(0,-1), D(4,0), M(-4,-1), D(4,-2), D(-4,-2), end,  // special 23 greater-than-or-equal sign
    M(0,-2), D(6,0), M(0,-2), D(-6,0), M(5,-2), D(-4,6), end,  // special 24 not-equal sign
    M(7,-1), D(0,1), D(-7,0), D(3,-3), D(-3,-3), D(7,0), D(0,1), end,  // special 25 capital sigma
    M(2,0), D(0,-6), M(-2,0), D(7,0), D(-2,0), D(0,6), end,  // special 26 pi
};
// clang-format on

constexpr uint8_t controlGlyphs = 22;  // glyph index 0..21, each its own glyph
constexpr uint8_t firstPrintable = 0x21;
constexpr uint8_t printableGlyphs = 95;  // 0x21..0x7F
constexpr uint8_t specialGlyphs = 27;    // special symbols 0..26
constexpr uint8_t blankGlyph = controlGlyphs;
constexpr uint8_t glyphCount = controlGlyphs + 1 + printableGlyphs + specialGlyphs;

struct GlyphIndex {
    uint16_t glyph[128];
    uint16_t special[specialGlyphs];

    constexpr GlyphIndex() : glyph(), special() {
        uint16_t start[glyphCount] = {};
        uint16_t word = 0;
        for (uint8_t g = 0; g < glyphCount; ++g) {
            start[g] = word;
            while (glyphData[word] != end) ++word;
            ++word;
        }
        for (uint8_t code = 0; code < 128; ++code) {
            if (code < controlGlyphs) glyph[code] = start[code];
            else if (code < firstPrintable) glyph[code] = start[blankGlyph];
            else glyph[code] = start[blankGlyph + 1 + code - firstPrintable];
        }
        for (uint8_t code = 0; code < specialGlyphs; ++code)
            special[code] = start[blankGlyph + 1 + printableGlyphs + code];
    }
};

// The block holds exactly the glyphs the index is built over.
constexpr uint16_t CountGlyphs() {
    uint16_t n = 0;
    for (uint16_t w : glyphData) n = static_cast<uint16_t>(n + (w == end));
    return n;
}
static_assert(CountGlyphs() == glyphCount);
static_assert(glyphData[sizeof(glyphData) / sizeof(glyphData[0]) - 1] == end);

inline constexpr GlyphIndex glyphIndex;

// The block as the driver holds it: byte i is word i's place in a table of the
// block's distinct words, the end first. Only 189 words are distinct, so the
// glyphs take 1,063 bytes and the table 378 instead of the block's 2,126, and
// the glyph index serves both forms.
constexpr uint16_t blockWords = sizeof(glyphData) / sizeof(glyphData[0]);

constexpr uint16_t CountStepWords() {
    uint16_t word[blockWords] = {};
    uint16_t n = 1;
    for (uint16_t w : glyphData) {
        uint16_t k = 0;
        while (k < n && word[k] != w) ++k;
        if (k == n) word[n++] = w;
    }
    return n;
}
constexpr uint16_t stepWords = CountStepWords();
static_assert(stepWords <= 256, "a step's place in the step table must fit a byte");

struct PackedGlyphs {
    uint16_t step[stepWords];  // step[0] is the end
    uint8_t block[blockWords];

    constexpr PackedGlyphs() : step(), block() {
        uint16_t n = 1;
        for (uint16_t i = 0; i < blockWords; ++i) {
            uint16_t k = 0;
            while (k < n && step[k] != glyphData[i]) ++k;
            if (k == n) step[n++] = glyphData[i];
            block[i] = static_cast<uint8_t>(k);
        }
    }
};

inline constexpr PackedGlyphs packedGlyphs;

}  // namespace stroke
}  // namespace egadrv
