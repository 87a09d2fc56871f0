// The host memory a call lets the driver read: for each far pointer of the
// slot's signature, as many bytes of what it designates as its operation
// reads, found from the call's words and from the data itself.
//
// A counted string is its count byte and its characters (an empty one also
// the byte after the count, where DrawStrokeText looks for the symbol
// escape); a C string its characters up to the NUL, at most maxLen + 1 (255)
// of them; a point list its count of pairs, at least one; a bitmap its rows of
// bytes, or when it is turned the source its srcMaxX and srcMaxY give. Output
// windows are written, not read. An area runs on past offset 0xFFFF at the
// start of its segment, as the driver's offsets wrap.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/memory.h"

namespace host {

struct HostArea {
    uint16_t segment;
    uint16_t offset;
    uint32_t bytes;  // at most 0x10000
};

// `words` first argument first, a far pointer segment then offset.
std::vector<HostArea> ReadAreas(const pc::Memory& memory, uint8_t slot, std::span<const uint16_t> words);

}  // namespace host
