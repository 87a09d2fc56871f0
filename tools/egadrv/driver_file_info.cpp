/*
 * Writes a readable report on a parsed driver file to the caller's stream. PrintDriverFile is the
 * one way in: it prints the header with its relocations, then the texts, the memory need and the
 * operation table, through helpers that only read the DriverFile. With a non-zero instruction
 * bound the memory need comes from running the load routine on an emulated CPU; otherwise the
 * header's figure stands. A failed run is reported in the text and in the return value, and the
 * table still follows.
 */
#include "tools/egadrv/driver_file_info.h"

#include <exception>

#include "driver/frame/operation_table.h"
#include "host/host.h"

namespace tool {

namespace {

void PrintHeader(std::FILE* out, const mz::DriverFile& file) {
    // The size is computed from the image in memory, while pages and last-page bytes are the
    // header's own fields, so the line lets the two be compared. With a 512-byte header and a
    // 1000-byte image it is 1512 bytes, which a matching header gives as 3 pages with 488 bytes in
    // the last.
    uint32_t bytes = mz::headerBytes + static_cast<uint32_t>(file.image.size());
    std::fprintf(out, "header\n");
    std::fprintf(out, "  file size        %u bytes: %u pages, %u bytes in the last\n", bytes, file.pages,
                 file.lastPageBytes);
    std::fprintf(out, "  header           %u paragraphs\n", mz::headerParagraphs);
    std::fprintf(out, "  min/max alloc    0x%04X / 0x%04X paragraphs\n", file.minAlloc, file.maxAlloc);
    std::fprintf(out, "  SS:SP            %04X:%04X\n", file.ss, file.sp);
    std::fprintf(out, "  CS:IP            %04X:%04X\n", file.cs, file.ip);
    std::fprintf(out, "image              %zu bytes, 0x%04X paragraphs\n", file.image.size(), file.imageParagraphs());
    std::fprintf(out, "relocations        %zu\n", file.relocations.size());
    for (const mz::Relocation& r : file.relocations) {
        // A far pointer is stored offset first, so its segment word, the one that needs
        // relocating, lies 2 bytes after the pointer's start.
        const char* what = r.at() == mz::descriptionPointer + 2u ? "  (segment of the description pointer)" : "";
        std::fprintf(out, "  %04X:%04X        image offset 0x%04X%s\n", r.segment, r.offset, r.at(), what);
    }
}

void PrintTexts(std::FILE* out, const mz::DriverFile& file) {
    std::fprintf(out, "notice             \"%s\"\n", file.notice().c_str());
    std::fprintf(out, "description        \"%s\" at %04X:%04X\n", file.description().c_str(),
                 file.Word(mz::descriptionPointer + 2), file.Word(mz::descriptionPointer));
}

void PrintTable(std::FILE* out, const mz::DriverFile& file) {
    std::fprintf(out, "operation table    at 0x%04X\n", mz::tableOffset);
    std::fprintf(out, "  slot  entry   removes  operation\n");
    // Only the entry offset is read from the file. Slot, name and bytes removed come from the
    // table compiled into this program.
    for (const egadrv::Operation& op : egadrv::operationTable)
        std::fprintf(out, "  %4u  0x%04X  %7u  %s\n", op.slot, file.slotEntry(op.slot), op.bytesRemoved(), op.name);
}

}  // namespace

// Returns 0, or 1 when an exception stopped the host's set-up or the load routine. An
// instructionBound of 0 means that nothing is executed.
int PrintDriverFile(std::FILE* out, const mz::DriverFile& file, uint64_t instructionBound) {
    PrintHeader(out, file);
    PrintTexts(out, file);
    int status = 0;
    try {
        host::Host h(host::MakeRealModeBinding(file, instructionBound));
        if (instructionBound == 0) {
            std::fprintf(out, "memory need        0x%04X paragraphs from the header\n", file.memoryNeed());
            PrintTable(out, file);
            return 0;
        }
        // The load routine with the silent magic: no resize, no notice.
        uint16_t need = h.Load(0xA55A);
        std::fprintf(out,
                     "memory need        0x%04X paragraphs, from the load routine run on the emulated CPU"
                     " (the header says 0x%04X)\n",
                     need, file.memoryNeed());
    } catch (const std::exception& e) {
        std::fprintf(out, "memory need        0x%04X paragraphs from the header; the load routine failed: %s\n",
                     file.memoryNeed(), e.what());
        status = 1;
    }
    PrintTable(out, file);
    return status;
}

}  // namespace tool
