#include "driver/text/bitmap_text.h"

#include "driver/display/raster.h"
#include "driver/frame/driver_state.h"
#include "driver/frame/notice.h"
#include "driver/platform.h"
#include "driver/text/font8x8.h"
#include "driver/vector/lines.h"

namespace egadrv {

namespace {

constexpr uint8_t cellWidth = 8;
constexpr uint8_t cellTop = 7;                            // rows above the base row
constexpr int16_t lastCellColumn = maxX - cellWidth + 1;  // where a cell's 8 columns still fit
constexpr int16_t bannerBaseRow = 28;  // cell rows 21..28
constexpr char versionString[] = "   V4.02   12-FEB-91\r\n";

// A count byte and room for 255 characters; it holds one call's string.
uint8_t conversionBuffer[256];

// A cell's code: bit 7 adds an overbar; a code below the font's first has no
// glyph.
void WriteCell(uint8_t code, uint16_t x, int16_t y) {
    const uint8_t ch = code & 0x7F;
    WriteGlyph(ch < fontFirstCode ? nullptr : font8x8[ch - fontFirstCode], (code & 0x80) != 0, x, y);
}

// The window tests are meant in exact integers, so they are made in 32 bits: a
// string near the 16-bit limits must not wrap round into the window.
void WriteText(const CountedString& s, int16_t x, int16_t y) {
    if (state.view.scale != 1) return;
    uint8_t n = s.Byte(0);
    if (n == 0) return;
    if (int32_t{y} - cellTop < state.view.clipTop || y > state.view.clipBottom) return;
    int32_t left = x;
    if (left + cellWidth * n < state.view.clipLeft || x > state.view.clipRight) return;
    int32_t column = left - state.view.clipLeft + state.view.originX;
    int32_t row = int32_t{y} - state.view.clipTop + state.view.originY;
    // Only a window that does not map onto the screen puts a cell off it; such
    // cells are not drawn.
    if (row < cellTop || row > maxY) return;
    for (uint8_t i = 0; i < n; ++i, left += cellWidth, column += cellWidth) {
        if (left < state.view.clipLeft) continue;
        // xi + 8, not xi + 7: a cell whose last column is clipRight ends the string.
        if (left + cellWidth > state.view.clipRight) break;
        if (column >= 0 && column <= lastCellColumn)
            WriteCell(s.Byte(static_cast<uint16_t>(i + 1)), static_cast<uint16_t>(column), static_cast<int16_t>(row));
    }
}

// Bit 7 cleared, a 0 ends the text, control bytes take their cell blank.
uint16_t WriteBannerText(const char* text, uint16_t column) {
    for (;; ++text, column = static_cast<uint16_t>(column + cellWidth)) {
        uint8_t ch = static_cast<uint8_t>(*text) & 0x7F;
        if (ch == 0) return column;
        if (ch >= fontFirstCode) WriteCell(ch, column, bannerBaseRow);
    }
}

}  // namespace

uint8_t CountedString::Byte(uint16_t i) const {
    return local ? local[i] : door::FarReadByte(host.segment, AddU16(host.offset, i));
}

CountedString ConvertString(int16_t maxLen, FarPtr s) {
    // A negative maxLen converts nothing; 32767, whose maxLen + 1 leaves the
    // 16-bit range, is as long as any other large maxLen.
    uint8_t limit = maxLen < 0 ? 0 : maxLen >= 254 ? 255 : static_cast<uint8_t>(maxLen + 1);
    uint8_t k = 0;
    for (; k < limit; ++k) {
        uint8_t b = door::FarReadByte(s.segment, AddU16(s.offset, k));
        if (b == 0) break;
        conversionBuffer[k + 1] = b;
    }
    conversionBuffer[0] = k;
    return {{0, 0}, conversionBuffer};
}

void PlaceText(const CountedString& s, int16_t x, int16_t y) {
    MoveTo(x, y);
    WriteText(s, x, y);
}

void ShowBanner() { WriteBannerText(versionString, WriteBannerText(description, 0)); }

void DrawText(FarPtr s, int16_t x, int16_t y) { PlaceText(HostString(s), x, y); }

void DrawTextRel(FarPtr s, int16_t dx, int16_t dy) {
    PlaceText(HostString(s), Add16(state.view.penX, dx), Add16(state.view.penY, dy));
}

// Off scale 1 the pen moves and the string is not even converted.
void DrawTextC(int16_t maxLen, FarPtr s, int16_t x, int16_t y) {
    MoveTo(x, y);
    if (state.view.scale == 1) WriteText(ConvertString(maxLen, s), x, y);
}

void DrawTextCRel(int16_t maxLen, FarPtr s, int16_t dx, int16_t dy) {
    MoveRel(dx, dy);
    if (state.view.scale == 1) WriteText(ConvertString(maxLen, s), state.view.penX, state.view.penY);
}

}  // namespace egadrv
