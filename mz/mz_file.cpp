/*
 * Turns an MZ driver file into a checked DriverFile and back into bytes. ReadFile hands the raw
 * bytes to Parse, which checks the header's sizes before using them as offsets, collects the
 * relocations, copies the image and passes the result to CheckLayout. Serialize runs the same
 * CheckLayout first, then builds a new header from the image and the relocations. Problems are
 * thrown as std::runtime_error; those raised through Fail carry a byte offset, and ReadFile puts
 * the path in front. The text accessors index the fixed head directly, so they need a file that
 * has passed CheckLayout.
 */
#include "mz/mz_file.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace mz {

namespace {

// clang-format off
constexpr uint8_t stubs[] = {
    0xCB,              // RETF
    0xCA, 0x02, 0x00,  // RETF 2
    0xCA, 0x04, 0x00,
    0xCA, 0x06, 0x00,
    0xCA, 0x08, 0x00,
    0xCA, 0x0A, 0x00,
    0xCA, 0x0C, 0x00,
    0xCA, 0x0E, 0x00,
    0xCA, 0x10, 0x00,
    0xCA, 0x12, 0x00,  // RETF 18
};
// clang-format on
static_assert(sizeof stubs == tableOffset - stubsOffset);

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

[[noreturn]] void Fail(uint32_t offset, const std::string& what) {
    throw std::runtime_error("byte " + Hex(offset) + ": " + what);
}

// Little-endian read without a bounds check: the caller must have made sure that offset + 1 is
// inside the span.
uint16_t Word(std::span<const uint8_t> bytes, uint32_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// Drops the three closing bytes, CR, LF and '$', so 80 stored bytes give 77 characters.
std::string DriverFile::notice() const {
    return std::string(image.begin() + noticeOffset, image.begin() + noticeOffset + noticeBytes - 3);
}

// The segment word in the file is still relative to the image, since no load segment has been
// added, so segment * 16 + offset is directly an index into the image. A string without a NUL ends
// at the end of the image.
std::string DriverFile::description() const {
    std::string text;
    uint32_t at = static_cast<uint32_t>(Word(descriptionPointer + 2)) * 16 + Word(descriptionPointer);
    while (at < image.size() && image[at] != 0) text.push_back(static_cast<char>(image[at++]));
    return text;
}

// Offsets in messages are image offsets plus where: Parse passes the header size, so they count
// from the start of the file, while Serialize passes 0.
void CheckLayout(const DriverFile& file, uint32_t where) {
    const std::vector<uint8_t>& image = file.image;
    // This comes first because the checks below index fixed offsets. The table ends at 0x73 + 2 *
    // 52 = 0xDB, so 0xDC bytes cover the whole head and the first byte of the load routine.
    if (image.size() < loadRoutine + 1)
        Fail(where, "the image has " + std::to_string(image.size()) + " bytes, less than its fixed head (" +
                        std::to_string(loadRoutine + 1) + ")");
    if (image.size() > maxImageBytes) Fail(where, "the image is larger than one segment");
    // A relocation patches a word, so both of its bytes must be inside the image. The sum is 32
    // bits wide and cannot wrap even for FFFF:FFFF.
    for (const Relocation& r : file.relocations)
        if (r.at() + 2 > image.size())
            Fail(where + r.at(), "relocation " + Hex(r.segment) + ":" + Hex(r.offset) + " lies outside the image");

    if (image[0] != 0xE9) Fail(where, "the image does not start with a near jump (E9)");
    // The displacement counts from the end of the three-byte jump: 0xD8 stored at offset 1 gives 3
    // + 0xD8 = 0xDB. The cast wraps at 16 bits as IP does.
    uint16_t target = static_cast<uint16_t>(3 + file.Word(1));
    if (target != loadRoutine) Fail(where + 1, "the jump goes to " + Hex(target) + ", not to the load routine at 0xDB");

    // The entry is matched by its image offset, not by its segment and offset words, so any pair
    // that adds up to 5 counts. Without it the pointer would keep an image-relative segment after
    // loading.
    uint32_t segmentWord = descriptionPointer + 2;
    bool relocated = false;
    for (const Relocation& r : file.relocations) relocated = relocated || r.at() == segmentWord;
    if (!relocated) Fail(where + segmentWord, "the description pointer's segment has no relocation");
    uint32_t description = static_cast<uint32_t>(file.Word(segmentWord)) * 16 + file.Word(descriptionPointer);
    if (description >= image.size())
        Fail(where + descriptionPointer, "the description pointer " + Hex(description) + " lies outside the image");

    uint32_t noticeEnd = noticeOffset + noticeBytes;
    if (image[noticeEnd - 3] != '\r' || image[noticeEnd - 2] != '\n' || image[noticeEnd - 1] != '$')
        Fail(where + noticeEnd - 3, "the notice does not end in CR, LF, '$'");
    // DOS function 09h prints up to the first '$', so one inside the text would cut the notice
    // short. Bytes from 0x80 up are accepted.
    for (uint32_t i = noticeOffset; i < noticeEnd - 3; ++i)
        if (image[i] < 0x20 || image[i] == '$') Fail(where + i, "the notice holds a control character or '$'");

    for (uint32_t i = 0; i < sizeof stubs; ++i)
        if (image[stubsOffset + i] != stubs[i])
            Fail(where + stubsOffset + i, "the far-return stubs are not CB, CA n 00");

    // Entries have to lie at 0xDB or later, so a slot that points straight at one of the
    // far-return stubs is refused.
    for (unsigned slot = 0; slot < slotCount; ++slot) {
        uint16_t entry = file.slotEntry(slot);
        if (entry < loadRoutine || entry >= image.size())
            Fail(where + tableOffset + 2 * slot,
                 "OperationTable slot " + std::to_string(slot) + " points at " + Hex(entry) + ", outside the code");
    }
}

DriverFile Parse(std::span<const uint8_t> bytes) {
    if (bytes.size() > maxFileBytes)
        Fail(maxFileBytes, "the file is longer than a driver file can be (" + std::to_string(maxFileBytes) + " bytes)");
    // The first relocation entry can start right after the 28 formatted header bytes, so this
    // length also covers the Word reads of the header fields below.
    if (bytes.size() < relocationTableOffset)
        Fail(0, "the file has " + std::to_string(bytes.size()) + " bytes, too short for an MZ header");
    if (bytes[0] != 'M' || bytes[1] != 'Z') Fail(0, "no 'MZ' signature");
    DriverFile file;
    file.lastPageBytes = Word(bytes, offsetof(Header, lastPageBytes));
    file.pages = Word(bytes, offsetof(Header, pages));
    uint16_t relocationCount = Word(bytes, offsetof(Header, relocationCount));
    uint16_t paragraphs = Word(bytes, offsetof(Header, headerParagraphs));
    file.minAlloc = Word(bytes, offsetof(Header, minAlloc));
    file.maxAlloc = Word(bytes, offsetof(Header, maxAlloc));
    file.ss = Word(bytes, offsetof(Header, ss));
    file.sp = Word(bytes, offsetof(Header, sp));
    file.ip = Word(bytes, offsetof(Header, ip));
    file.cs = Word(bytes, offsetof(Header, cs));
    uint16_t tableAt = Word(bytes, offsetof(Header, relocationTable));

    // A full last page is written as 0, so 512 is refused as well.
    if (file.lastPageBytes >= 512)
        Fail(offsetof(Header, lastPageBytes),
             "last-page byte count " + std::to_string(file.lastPageBytes) + " is not below 512");
    // With 3 pages and 488 bytes in the last one, 1536 - 24 = 1512 bytes. With 0 pages the
    // subtraction can wrap, which is why the next test looks at pages by itself. Equality also
    // rules out trailing bytes.
    uint32_t described = file.pages * 512u - (file.lastPageBytes ? 512u - file.lastPageBytes : 0u);
    if (file.pages == 0 || described != bytes.size())
        Fail(offsetof(Header, pages), "the header describes " + std::to_string(described) + " bytes, the file has " +
                                          std::to_string(bytes.size()));
    if (paragraphs != headerParagraphs)
        Fail(offsetof(Header, headerParagraphs),
             "header of " + std::to_string(paragraphs) + " paragraphs, expected " + std::to_string(headerParagraphs));
    // Keeps described - headerBytes below from wrapping, and makes the whole header readable for
    // the relocation loop.
    if (described < headerBytes) Fail(offsetof(Header, pages), "the file ends inside its header");
    if (tableAt < relocationTableOffset || tableAt + 4u * relocationCount > headerBytes)
        Fail(offsetof(Header, relocationTable), "the relocation table (" + std::to_string(relocationCount) +
                                                    " entries at " + Hex(tableAt) + ") does not lie inside the header");
    if (file.cs != 0 || file.ip != 0) Fail(offsetof(Header, ip), "CS:IP is not 0000:0000");

    for (uint16_t i = 0; i < relocationCount; ++i) {
        uint32_t at = tableAt + 4u * i;
        file.relocations.push_back({Word(bytes, at), Word(bytes, at + 2)});
        // Tested here as well as in CheckLayout so that the message gives the file offset of the
        // table entry rather than of the word it points to.
        if (file.relocations.back().at() + 2 > described - headerBytes)
            Fail(at, "relocation " + std::to_string(i) + " points outside the image");
    }
    file.image.assign(bytes.begin() + headerBytes, bytes.begin() + described);
    CheckLayout(file, headerBytes);
    // A host sizes the driver's block in paragraphs, a word: a need that wraps
    // would give a block shorter than the image.
    if (file.imageParagraphs() + uint32_t{file.minAlloc} > 0xFFFF)
        Fail(offsetof(Header, minAlloc), "the image's " + Hex(file.imageParagraphs()) + " paragraphs and " +
                                             Hex(file.minAlloc) + " more need more than 0xFFFF paragraphs");
    return file;
}

DriverFile ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the driver file");
    // One byte past the longest file is enough to refuse it: a device or a pipe
    // without an end is never read whole.
    std::vector<uint8_t> bytes(maxFileBytes + 1);
    // A file of permitted length ends before the buffer is full, which sets the stream's fail bit;
    // the length therefore comes from gcount and not from the stream state.
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    try {
        return Parse(bytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// The page counts come from the image, and CS:IP is written as zero, whatever the corresponding
// fields of file hold. Checksum and overlay stay 0 from the zero-filled buffer.
std::vector<uint8_t> Serialize(const DriverFile& file) {
    CheckLayout(file, 0);
    // The room between 0x1C and 0x200 holds (512 - 28) / 4 = 121 entries; more would be written
    // over the start of the image area.
    if (file.relocations.size() > maxRelocations)
        throw std::runtime_error(std::to_string(file.relocations.size()) + " relocations do not fit in the header");
    uint32_t total = headerBytes + static_cast<uint32_t>(file.image.size());
    std::vector<uint8_t> bytes(headerBytes, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The inverse of the size formula in Parse: an image of 1000 bytes gives a total of 1512,
    // stored as 488 bytes in the last of 3 pages. An exact multiple of 512 gives 0 here and no
    // extra page.
    PutWord(bytes, offsetof(Header, lastPageBytes), static_cast<uint16_t>(total % 512));
    PutWord(bytes, offsetof(Header, pages), static_cast<uint16_t>((total + 511) / 512));
    PutWord(bytes, offsetof(Header, relocationCount), static_cast<uint16_t>(file.relocations.size()));
    PutWord(bytes, offsetof(Header, headerParagraphs), headerParagraphs);
    PutWord(bytes, offsetof(Header, minAlloc), file.minAlloc);
    PutWord(bytes, offsetof(Header, maxAlloc), file.maxAlloc);
    PutWord(bytes, offsetof(Header, ss), file.ss);
    PutWord(bytes, offsetof(Header, sp), file.sp);
    PutWord(bytes, offsetof(Header, ip), 0);
    PutWord(bytes, offsetof(Header, cs), 0);
    PutWord(bytes, offsetof(Header, relocationTable), relocationTableOffset);
    for (size_t i = 0; i < file.relocations.size(); ++i) {
        PutWord(bytes, static_cast<uint32_t>(relocationTableOffset + 4 * i), file.relocations[i].offset);
        PutWord(bytes, static_cast<uint32_t>(relocationTableOffset + 4 * i + 2), file.relocations[i].segment);
    }
    bytes.insert(bytes.end(), file.image.begin(), file.image.end());
    return bytes;
}

}  // namespace mz
