// The driver file read, checked and written: mzlink writes it; the real-mode
// binding and `egadrv info` read it. Reading checks the header and the image's
// fixed head (mz_header.h) and throws std::runtime_error naming the problem and
// its byte offset in the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mz/mz_header.h"

namespace mz {

struct Relocation {
    uint16_t offset;
    uint16_t segment;
    uint32_t at() const { return static_cast<uint32_t>(segment) * 16 + offset; }  // image offset
    bool operator==(const Relocation&) const = default;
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
    bool operator==(const DriverFile&) const = default;
};

// An image lies in one segment with its first paragraph; the file adds the header.
constexpr uint32_t maxImageBytes = 0xFFF0;
constexpr uint32_t maxFileBytes = headerBytes + maxImageBytes;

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
