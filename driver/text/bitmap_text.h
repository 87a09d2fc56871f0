// Bitmap-font text: counted strings in the 8x8 font on a grid of 8-pixel cells.
//
// Text is drawn only at scale 1 and clipped a whole character at a time; at any
// other scale the operations move the pen and draw nothing. Every operation
// moves the pen first and leaves it at the start of the string. The forms that
// take a NUL-terminated string copy it into the one conversion buffer as a
// counted string first; stroke text shares that buffer and the text writer.
#pragma once

#include "driver/types.h"

namespace egadrv {

// A counted string to read: the host's at `host`, or the conversion buffer when
// `local` is set. Byte 0 is the count.
struct CountedString {
    FarPtr host;
    const uint8_t* local;

    uint8_t Byte(uint16_t i) const;
};

inline CountedString HostString(FarPtr s) { return {s, nullptr}; }
// The NUL-terminated string at `s`, cut to maxLen + 1 characters and never to
// more than 255, copied into the conversion buffer.
CountedString ConvertString(int16_t maxLen, FarPtr s);

// The pen to (x, y), then the string there.
void PlaceText(const CountedString& s, int16_t x, int16_t y);

void ShowBanner();
void DrawText(FarPtr s, int16_t x, int16_t y);
void DrawTextRel(FarPtr s, int16_t dx, int16_t dy);
void DrawTextC(int16_t maxLen, FarPtr s, int16_t x, int16_t y);
void DrawTextCRel(int16_t maxLen, FarPtr s, int16_t dx, int16_t dy);

}  // namespace egadrv
