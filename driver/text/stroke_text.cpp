#include "driver/text/stroke_text.h"

#include "driver/frame/driver_state.h"
#include "driver/text/bitmap_text.h"
#include "driver/text/stroke_font.h"
#include "driver/vector/lines.h"

namespace egadrv {

namespace {

constexpr uint8_t overbarBit = 0x80;
constexpr uint8_t highestUnbitmapped = 0x20;  // single codes up to here have no bitmap glyph

// Steps are 16-bit products, as the pen arithmetic is 16-bit: a size out of
// range wraps, and the line clipper keeps whatever that draws on the screen.
int16_t Times(int16_t v, int16_t s) { return static_cast<int16_t>(Mul16x16(v, s)); }

// The next step's byte is read before this step's line is drawn, so that
// only one read waits after each line, as with a block of words.
void StrokeGlyph(const uint8_t* step, int16_t s) {
    uint16_t word;
    for (uint8_t next = *step; (word = stroke::packedGlyphs.step[next]) != stroke::end;) {
        next = *++step;
        int16_t dx = static_cast<int8_t>(Low8(word));
        int16_t dy = static_cast<int16_t>((((word >> 8) & 0x7F) ^ 0x40) - 0x40);  // 7-bit two's complement
        dx = Times(dx, s);
        dy = Times(dy, s);
        if (word & 0x8000)
            DrawLineRel(dx, dy);
        else
            MoveRel(dx, dy);
    }
}

// The glyphs of s from the pen, each step times |size|; the pen ends at the
// start of the string again.
void StrokeCharacters(const CountedString& s, int16_t size) {
    int16_t startX = state.view.penX, startY = state.view.penY;
    uint8_t n = s.Byte(0);
    if (n != 0 && size != 0) {
        int16_t factor = Abs16(size);
        int16_t bar = Times(8, factor);
        int16_t stepX = size < 0 ? Neg16(bar) : 0;
        int16_t stepY = size < 0 ? Times(10, factor) : 0;
        for (uint8_t i = 0; i < n; ++i) {
            uint8_t code = s.Byte(static_cast<uint16_t>(i + 1));
            int16_t originX = state.view.penX, originY = state.view.penY;
            if (code & overbarBit) {
                MoveRel(0, Neg16(bar));
                DrawLineRel(bar, 0);
                MoveTo(originX, originY);
            }
            uint8_t k = code & 0x7F;
            uint16_t first = stroke::glyphIndex.glyph[k];
            if (state.specialSymbolPending) {  // the first character clears it
                state.specialSymbolPending = 0;
                if (k < stroke::specialGlyphs) first = stroke::glyphIndex.special[k];
            }
            StrokeGlyph(&stroke::packedGlyphs.block[first], factor);
            MoveRel(stepX, stepY);
        }
    }
    MoveTo(startX, startY);
    state.specialSymbolPending = 0;
}

// Everything after the symbol escape, for all four forms, from the string's
// start point.
void StrokeString(const CountedString& s, int16_t x, int16_t y, int16_t size) {
    if (size == 1 && state.view.scale == 1 && !(s.Byte(0) == 1 && s.Byte(1) <= highestUnbitmapped)) {
        PlaceText(s, x, y);
        state.specialSymbolPending = 0;  // a pending symbol is dropped
        return;
    }
    MoveTo(x, y);
    StrokeCharacters(s, size);
}

}  // namespace

void DrawStrokeText(FarPtr s, int16_t x, int16_t y, int16_t size) {
    CountedString string = HostString(s);
    if (string.Byte(0) == 0 && string.Byte(1) == 0xFF) {
        state.specialSymbolPending = 1;
        return;
    }
    StrokeString(string, x, y, size);
}

void DrawStrokeTextRel(FarPtr s, int16_t dx, int16_t dy, int16_t size) {
    StrokeString(HostString(s), Add16(state.view.penX, dx), Add16(state.view.penY, dy), size);
}

// Both forms convert at every scale and go on as the absolute DrawStrokeText
// would after its escape test, from the pen they set: an empty string is empty
// whatever an earlier conversion left behind its count.
void DrawStrokeTextC(int16_t maxLen, FarPtr s, int16_t x, int16_t y, int16_t size) {
    StrokeString(ConvertString(maxLen, s), x, y, size);
}

void DrawStrokeTextCRel(int16_t maxLen, FarPtr s, int16_t dx, int16_t dy, int16_t size) {
    StrokeString(ConvertString(maxLen, s), Add16(state.view.penX, dx), Add16(state.view.penY, dy), size);
}

}  // namespace egadrv
