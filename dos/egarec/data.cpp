/*
 * Converts the memory behind a call's pointers into script arguments: quoted strings, bracketed
 * bytes or bracketed decimal pairs. Each writer first settles how far to read, from the arguments
 * or from the data itself, and then puts out one argument with its leading space. The line end is
 * left to the caller.
 */
#include "dos/egarec/data.h"

#include "dos/egarec/recording.h"
#include "dos/services.h"

namespace egarec {
namespace {

constexpr uint8_t strokeTextSlot = 39;     // DrawStrokeText
constexpr uint8_t strokeTextRelSlot = 40;  // DrawStrokeTextRel
constexpr uint16_t maxDotPairs = 8190;
// The host's data area of `egadrv run`: a call's data cannot be more.
constexpr uint32_t scriptDataBytes = 57088;

// The sum is cut to 16 bits, so a read past offset 0xFFFF goes on at the start of the same
// segment.
uint8_t Byte(uint16_t segment, uint16_t offset, uint32_t i) {
    return dos::PeekByte(segment, static_cast<uint16_t>(offset + i));
}

void String(uint16_t segment, uint16_t offset, uint32_t from, uint32_t count) {
    recording::Text(" \"");
    for (uint32_t i = from; i < from + count; ++i) {
        const uint8_t c = Byte(segment, offset, i);
        if (c == '"' || c == '\\') {
            recording::Put('\\');
            recording::Put(static_cast<char>(c));
        } else if (c >= 0x20 && c < 0x7F) {
            recording::Put(static_cast<char>(c));
        } else {
            recording::Text("\\x");
            recording::Put("0123456789ABCDEF"[c >> 4]);
            recording::Put("0123456789ABCDEF"[c & 15]);
        }
    }
    recording::Put('"');
}

void ByteList(uint16_t segment, uint16_t offset, uint32_t count) {
    recording::Text(" [");
    for (uint32_t i = 0; i < count; ++i) {
        if (i) recording::Put(' ');
        recording::Hex(Byte(segment, offset, i), 2);
    }
    recording::Put(']');
}

}  // namespace

void WriteCountedString(uint8_t slot, uint16_t segment, uint16_t offset) {
    const uint8_t count = Byte(segment, offset, 0);
    if (count == 0 && (slot == strokeTextSlot || slot == strokeTextRelSlot))
        ByteList(segment, offset, 2);
    else
        String(segment, offset, 1, count);
}

void WriteCString(int16_t maxLen, uint16_t segment, uint16_t offset) {
    // A maxLen of 10 allows 11 characters, and 254 or more allows 255. A negative one allows none,
    // which ends as the empty list.
    const uint16_t limit = maxLen < 0 ? 0 : maxLen >= 254 ? 255 : static_cast<uint16_t>(maxLen + 1);
    uint16_t n = 0;
    while (n < limit && Byte(segment, offset, n) != 0) ++n;
    // Stopping below the limit means a NUL was met. Otherwise no terminator was seen, and the list
    // form records just the bytes looked at.
    if (n < limit)
        String(segment, offset, 0, n);
    else
        ByteList(segment, offset, n);
}

void WritePointList(uint16_t count, uint16_t segment, uint16_t offset) {
    if (count > maxDotPairs) count = maxDotPairs;
    recording::Text(" [");
    // Pair 0 is written even for a count of 0, and a (0, 0) there does not end the list. With
    // count 4 and pairs (0, 0), (5, 6), (0, 0), the result is [0 0 5 6 0 0].
    for (uint16_t k = 0; k == 0 || k < count; ++k) {
        const int16_t x = static_cast<int16_t>(dos::PeekWord(segment, static_cast<uint16_t>(offset + 4 * k)));
        const int16_t y = static_cast<int16_t>(dos::PeekWord(segment, static_cast<uint16_t>(offset + 4 * k + 2)));
        if (k) recording::Put(' ');
        recording::Decimal(x);
        recording::Put(' ');
        recording::Decimal(y);
        if (k && x == 0 && y == 0) break;
    }
    recording::Put(']');
}

void WriteBitmap(uint16_t segment, uint16_t offset, const BitmapShape& shape) {
    uint32_t bytes = 0;
    // The 1ul widens the sums to 32 bits, so that a maximum of 65535 does not wrap to 0. With
    // srcMaxX 9 and srcMaxY 3 this gives 4 rows of 2 bytes, 8 in all. For orientation 0, a row
    // count of zero or less, or a width with its top bit set, leaves an empty list.
    if (shape.orientation != 0)
        bytes = (shape.srcMaxY + 1ul) * ((shape.srcMaxX >> 3) + 1ul);
    else if (shape.rows > 0 && shape.bytesPerRow < 0x8000)
        bytes = static_cast<uint32_t>(shape.rows) * shape.bytesPerRow;
    ByteList(segment, offset, bytes < scriptDataBytes ? bytes : scriptDataBytes);
}

}  // namespace egarec
