// The data behind a far pointer, written as a call script writes it: as much
// as the driver reads for the call, so that a replay reads the same bytes.
//
//   counted string  its count byte and that many characters, as a string;
//                   the stroke forms read one byte more after a count of 0
//                   (the symbol escape, 00 FF), written as the byte list [0 b]
//   C string        up to its NUL or maxLen + 1 characters (never more than
//                   255; none for a negative maxLen): a string when the NUL
//                   came first, else the bytes read as a list
//   point list      pair 0, then up to count pairs (at most 8,190) to the
//                   first later (0, 0), which is written too
//   bitmap          orientation 0: rows x bytesPerRow bytes; 1 to 7: the
//                   source of srcMaxY + 1 rows of srcMaxX / 8 + 1 bytes;
//                   never more than the script's data area holds
#pragma once

#include <stdint.h>

namespace egarec {

struct BitmapShape {
    int16_t rows;
    uint16_t bytesPerRow;
    uint16_t srcMaxX;
    uint16_t srcMaxY;
    uint8_t orientation;
};

void WriteCountedString(uint8_t slot, uint16_t segment, uint16_t offset);
void WriteCString(int16_t maxLen, uint16_t segment, uint16_t offset);
void WritePointList(uint16_t count, uint16_t segment, uint16_t offset);
void WriteBitmap(uint16_t segment, uint16_t offset, const BitmapShape& shape);

}  // namespace egarec
