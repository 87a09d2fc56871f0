/*
 * Walks a slot's signature beside the call's words and turns each far pointer the driver reads
 * through into a segment, offset and byte count. Sizes come from neighbouring words or from the
 * memory pointed at, so the data must be in place before the areas are worked out.
 */
#include "host/read_areas.h"

#include <algorithm>

#include "driver/frame/operations.h"

namespace host {

namespace {

constexpr uint32_t segmentBytes = 0x10000;

uint8_t ByteAt(const pc::Memory& memory, uint16_t segment, uint32_t offset) {
    return memory.ReadByte(pc::Linear(segment, static_cast<uint16_t>(offset)));
}

// The C forms convert at most maxLen + 1 characters (255), up to the NUL.
uint32_t CStringBytes(const pc::Memory& memory, uint16_t segment, uint16_t offset, int16_t maxLen) {
    // A maxLen of 10 allows 11 bytes, 254 or more allows 255, and a negative one none.
    const uint32_t limit = maxLen < 0 ? 0 : maxLen >= 254 ? 255 : static_cast<uint32_t>(maxLen) + 1;
    for (uint32_t k = 0; k < limit; ++k)
        if (ByteAt(memory, segment, offset + k) == 0) return k + 1;
    return limit;
}

// rows, bytesPerRow, dx, dy, srcMaxX, srcMaxY, orientation follow the pointer.
uint32_t BitmapBytes(std::span<const uint16_t> after) {
    auto word = [&](size_t k) -> uint32_t { return k < after.size() ? after[k] : 0; };
    // Turned: srcMaxX 15 and srcMaxY 9 give (1 + 1) * 10 = 20 bytes.
    if ((word(6) & 0xFF) != 0) return ((word(4) >> 3) + 1) * (word(5) + 1);
    const int32_t rows = static_cast<int16_t>(word(0));
    return rows > 0 ? static_cast<uint32_t>(rows) * word(1) : 0;
}

}  // namespace

std::vector<HostArea> ReadAreas(const pc::Memory& memory, uint8_t slot, std::span<const uint16_t> words) {
    std::vector<HostArea> areas;
    size_t w = 0;
    for (const char* letter = egadrv::operationTable[slot].signature; *letter; ++letter) {
        // A lower-case letter takes one word, any other two: segment, then offset.
        if (*letter >= 'a') {
            ++w;
            continue;
        }
        if (w + 2 > words.size()) break;
        const uint16_t segment = words[w], offset = words[w + 1];
        const uint16_t before = w > 0 ? words[w - 1] : 0;  // a list's count, a C string's maxLen
        uint32_t bytes = 0;
        switch (*letter) {
        case 'S': bytes = 1u + std::max<uint32_t>(ByteAt(memory, segment, offset), 1); break;
        case 'Z': bytes = CStringBytes(memory, segment, offset, static_cast<int16_t>(before)); break;
        case 'D': bytes = 4u * std::max<uint32_t>(before, 1); break;
        case 'M': bytes = BitmapBytes(words.subspan(w + 2)); break;
        default: break;  // an output window
        }
        // A bitmap's product can pass 64K but fits in 32 bits, so it is cut to one segment here.
        if (bytes != 0) areas.push_back({segment, offset, std::min(bytes, segmentBytes)});
        w += 2;
    }
    return areas;
}

}  // namespace host
