// Text: 1,000 strings of 20 printable characters, one in twenty with the
// overbar bit, where the whole string fits on the screen. The driver gets each
// string placed in host memory first, as a host does; cairo draws the same
// glyphs, the 8x8 font as cached A1 masks a glyph or one A1 mask a string
// made from the font's rows, the stroke font as its strokes, a path a string or
// one for all.
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/family.h"
#include "driver/text/font8x8.h"
#include "driver/text/stroke_font.h"

namespace bench {
namespace {

constexpr int stringCount = 1000;
constexpr int stringLength = 20;
constexpr int strokeSize = 2;

struct Placed {
    std::string text;
    uint16_t x, y;
};

// Starts from (0, minY) to (maxX, maxY).
std::vector<Placed> Strings(int maxX, int minY, int maxY) {
    std::mt19937 random(1991);
    std::uniform_int_distribution<int> code(0x20, 0x7E), x(0, maxX), y(minY, maxY);
    std::vector<Placed> strings(stringCount);
    for (Placed& s : strings) {
        for (int i = 0; i < stringLength; ++i) s.text.push_back(static_cast<char>(code(random) | (i == 7 ? 0x80 : 0)));
        s.x = static_cast<uint16_t>(x(random));
        s.y = static_cast<uint16_t>(y(random));
    }
    return strings;
}

// A cell whose last column is the window's last ends the string, so the last
// cell must end one column short of it; the overbar sits up to 10 rows up.
const std::vector<Placed>& BitmapStrings() {
    static const std::vector<Placed> strings = Strings(639 - 8 * stringLength, 10, 199);
    return strings;
}

// Overbars 16 rows up, descenders 4 down.
const std::vector<Placed>& StrokeStrings() {
    static const std::vector<Placed> strings = Strings(639 - 8 * strokeSize * stringLength, 16, 195);
    return strings;
}

void DrawStrings(DriverScreen& s, const std::vector<Placed>& strings, const char* operation, bool sized) {
    const uint8_t slot = Slot(operation);
    for (const Placed& p : Batch(strings, s.shapes)) {
        const host::Far at = s.host().PlaceCountedString(p.text);
        if (sized)
            s.Call(slot, {at.segment, at.offset, p.x, p.y, strokeSize});
        else
            s.Call(slot, {at.segment, at.offset, p.x, p.y});
    }
}

// Cell rows top first, as the mask wants them; the font keeps the base row first.
const std::array<std::unique_ptr<A1Mask>, 96>& GlyphMasks() {
    static const auto masks = [] {
        std::array<std::unique_ptr<A1Mask>, 96> m;
        for (size_t g = 0; g < m.size(); ++g) {
            uint8_t rows[8];
            for (int k = 0; k < 8; ++k) rows[7 - k] = egadrv::font8x8[g][k];
            m[g] = std::make_unique<A1Mask>(8, 8, rows, 1);
        }
        return m;
    }();
    return masks;
}

// The steps of one stroke glyph from the pen, the drawn ones as segment ends.
void StrokeGlyph(const uint16_t* word, double& x, double& y, std::vector<Point>& ends) {
    for (; *word != egadrv::stroke::end; ++word) {
        const int dx = static_cast<int8_t>(*word & 0xFF);
        const int dy = ((((*word >> 8) & 0x7F) ^ 0x40) - 0x40);
        const double nx = x + strokeSize * dx, ny = y + strokeSize * dy;
        if (*word & 0x8000) {
            ends.push_back({x, y});
            ends.push_back({nx, ny});
        }
        x = nx;
        y = ny;
    }
}

// The overbar is a blank row above the cell, a row lower when the cell is not
// on a byte boundary, as the driver draws it.
long OverbarRow(long x, long y) { return y - (x % 8 == 0 ? 10 : 9); }

void StrokeText(CairoScreen& c, bool batched) {
    std::vector<Point> ends;
    const auto add = [&](const Placed& p) {
        ends.clear();
        double x = p.x + 0.5, y = p.y + 0.5;
        for (char ch : p.text) {
            const auto code = static_cast<uint8_t>(ch);
            if (code & 0x80) {
                ends.push_back({x, y - 8 * strokeSize});
                ends.push_back({x + 8 * strokeSize, y - 8 * strokeSize});
            }
            StrokeGlyph(&egadrv::stroke::glyphData[egadrv::stroke::glyphIndex.glyph[code & 0x7F]], x, y, ends);
        }
        c.AddSegments(ends);
    };
    DrawShapes(Batch(StrokeStrings(), c.shapes), batched, add, [&] { c.Stroke(); });
}

}  // namespace

void Text8x8Driver(DriverScreen& s) { DrawStrings(s, BitmapStrings(), "DrawText", false); }

void Text8x8GlyphsCairo(CairoScreen& c) {
    const auto& masks = GlyphMasks();
    for (const Placed& p : Batch(BitmapStrings(), c.shapes)) {
        for (size_t i = 0; i < p.text.size(); ++i) {
            const auto code = static_cast<uint8_t>(p.text[i]);
            const double x = p.x + 8.0 * static_cast<double>(i);
            c.MaskKept(*masks[(code & 0x7F) - egadrv::fontFirstCode], {1, 0, 0, 1, x, p.y - 7.0});
            if (code & 0x80) {
                const long bar = OverbarRow(static_cast<long>(x), p.y);
                c.Rect(static_cast<long>(x), bar, static_cast<long>(x) + 7, bar);
            }
        }
    }
}

// The string's mask covers the overbar's rows (from 10 above the base row)
// and the cells, a byte a cell; every cell of a string lies as far off a byte
// boundary as the first.
void Text8x8StringsCairo(CairoScreen& c) {
    constexpr int rows = 11;
    static A1Mask mask(8 * stringLength, rows, std::array<uint8_t, rows * stringLength>{}, stringLength);
    std::array<uint8_t, rows * stringLength> bits;
    for (const Placed& p : Batch(BitmapStrings(), c.shapes)) {
        bits.fill(0);
        const long bar = OverbarRow(p.x, p.y) - (p.y - 10);
        for (size_t i = 0; i < p.text.size(); ++i) {
            const auto code = static_cast<uint8_t>(p.text[i]);
            const uint8_t* glyph = egadrv::font8x8[(code & 0x7F) - egadrv::fontFirstCode];
            for (int k = 0; k < 8; ++k) bits[(rows - 1 - k) * stringLength + i] = glyph[k];
            if (code & 0x80) bits[bar * stringLength + i] = 0xFF;
        }
        mask.Write(bits, stringLength);
        c.MaskKept(mask, {1, 0, 0, 1, static_cast<double>(p.x), p.y - 10.0});
    }
}

void StrokeTextDriver(DriverScreen& s) { DrawStrings(s, StrokeStrings(), "DrawStrokeText", true); }
void StrokeTextEachCairo(CairoScreen& c) { StrokeText(c, false); }
void StrokeTextBatchedCairo(CairoScreen& c) { StrokeText(c, true); }

}  // namespace bench
