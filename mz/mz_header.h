// The MZ header and the driver image's fixed head, as bytes lie in the file.
//
// Freestanding: nothing but the compiler's own <stdint.h>, so that the real-mode
// DOS programs that load the driver read the file with the same definitions as
// mzlink writes it and the host harness checks it.
//
//   file   0x000  header, 32 paragraphs: 'MZ', sizes, relocation table, SS:SP, CS:IP
//          0x200  load image
//   image  0x0000 E9 rel16, near jump to the load routine at 0x00DB
//          0x0003 far pointer to the description string (segment word relocated)
//          0x0007 notice: 77 characters, CR, LF, '$'
//          0x0057 far returns removing 0, 2, ..., 18 bytes
//          0x0073 OperationTable: 52 words, offsets of the slot entries
//          0x00DB load routine, then the code
#pragma once

#include <stdint.h>

namespace mz {

// The formatted part of the header, at file offset 0; all fields are words.
struct Header {
    uint16_t signature;         // 'M', 'Z'
    uint16_t lastPageBytes;     // bytes in the last 512-byte page, 0 when it is full
    uint16_t pages;             // 512-byte pages of the file, header included
    uint16_t relocationCount;   // entries of the relocation table
    uint16_t headerParagraphs;  // the header's size
    uint16_t minAlloc;          // paragraphs needed beyond the image
    uint16_t maxAlloc;
    uint16_t ss;
    uint16_t sp;
    uint16_t checksum;
    uint16_t ip;
    uint16_t cs;
    uint16_t relocationTable;  // file offset of the first entry
    uint16_t overlay;
};
static_assert(sizeof(Header) == 0x1C);

// One relocation entry: the image offset segment:offset of a segment word.
struct RelocationEntry {
    uint16_t offset;
    uint16_t segment;
};
static_assert(sizeof(RelocationEntry) == 4);

constexpr uint16_t signature = 'M' | 'Z' << 8;
constexpr uint16_t headerParagraphs = 32;
constexpr uint32_t headerBytes = headerParagraphs * 16;
constexpr uint16_t relocationTableOffset = sizeof(Header);
constexpr uint32_t maxRelocations = (headerBytes - relocationTableOffset) / sizeof(RelocationEntry);

// Offsets in the image.
constexpr uint16_t descriptionPointer = 0x0003;
constexpr uint16_t noticeOffset = 0x0007;
constexpr uint16_t noticeBytes = 80;
constexpr uint16_t stubsOffset = 0x0057;
constexpr uint16_t tableOffset = 0x0073;
constexpr uint16_t slotCount = 52;
constexpr uint16_t loadRoutine = 0x00DB;

// The image's bytes: the file's size less its header.
constexpr uint32_t ImageBytes(const Header& h) {
    uint32_t fileBytes = h.pages * 512u - (h.lastPageBytes ? 512u - h.lastPageBytes : 0u);
    return fileBytes - h.headerParagraphs * 16u;
}

}  // namespace mz
