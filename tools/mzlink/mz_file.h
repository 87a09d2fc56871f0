// The driver file: a DOS relocatable (MZ) executable whose load image starts
// with the driver's fixed head.
//
//   file   0x000  header, 32 paragraphs: 'MZ', sizes, relocation table, SS:SP, CS:IP
//          0x200  load image
//   image  0x0000 E9 rel16, near jump to the load routine at 0x00DB
//          0x0003 far pointer to the description string (segment word relocated)
//          0x0007 notice: 77 characters, CR, LF, '$'
//          0x0057 far returns removing 0, 2, ..., 18 bytes
//          0x0073 OperationTable: 52 words, offsets of the slot entries
//          0x00DB load routine, then the code
//
// mzlink writes it; the real-mode binding and `egadrv info` read it. Reading
// checks everything above and throws std::runtime_error naming the problem and
// its byte offset in the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mz {

constexpr uint16_t headerParagraphs = 32;
constexpr uint32_t headerBytes = headerParagraphs * 16;
constexpr uint16_t relocationTableOffset = 0x1C;
constexpr uint32_t maxRelocations = (headerBytes - relocationTableOffset) / 4;

// Offsets in the image.
constexpr uint16_t descriptionPointer = 0x0003;
constexpr uint16_t noticeOffset = 0x0007;
constexpr uint16_t noticeBytes = 80;
constexpr uint16_t stubsOffset = 0x0057;
constexpr uint16_t tableOffset = 0x0073;
constexpr uint16_t slotCount = 52;
constexpr uint16_t loadRoutine = 0x00DB;

struct Relocation {
    uint16_t offset;
    uint16_t segment;
    uint32_t at() const { return static_cast<uint32_t>(segment) * 16 + offset; }  // image offset
};

struct DriverFile {
    uint16_t lastPageBytes = 0;
    uint16_t pages = 0;
    uint16_t minAlloc = 0;  // paragraphs beyond the image
    uint16_t maxAlloc = 0;
    uint16_t ss = 0;
    uint16_t sp = 0;
    uint16_t ip = 0;
    uint16_t cs = 0;
    std::vector<Relocation> relocations;
    std::vector<uint8_t> image;

    uint16_t imageParagraphs() const { return static_cast<uint16_t>((image.size() + 15) / 16); }
    uint16_t memoryNeed() const { return static_cast<uint16_t>(imageParagraphs() + minAlloc); }
    uint16_t Word(uint32_t offset) const { return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8); }
    uint16_t slotEntry(unsigned slot) const { return Word(tableOffset + 2 * slot); }
    std::string notice() const;       // without CR, LF and '$'
    std::string description() const;  // follows the far pointer at 3, up to the NUL
};

// Parses and checks a whole file.
DriverFile Parse(std::span<const uint8_t> bytes);
DriverFile ReadFile(const std::string& path);

// The file's bytes; checks the layout first (std::runtime_error naming what is
// wrong, as an offset in the image).
std::vector<uint8_t> Serialize(const DriverFile& file);

// The fixed head, the table and the relocations of a parsed or built file.
// `where` adds a file offset to the image offsets it names (0x200 when read).
void CheckLayout(const DriverFile& file, uint32_t where);

}  // namespace mz
