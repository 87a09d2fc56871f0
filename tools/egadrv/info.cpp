// egadrv info [FILE]: what a driver file holds. The header fields and
// relocations, the notice and description, the OperationTable with the
// operation names, and the memory need as the load routine itself returns it.
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "driver/frame/operation_table.h"
#include "host/host.h"
#include "tools/egadrv/commands.h"
#include "mz/mz_file.h"

namespace tool {

namespace {

void PrintHeader(const mz::DriverFile& file) {
    uint32_t bytes = mz::headerBytes + static_cast<uint32_t>(file.image.size());
    std::printf("header\n");
    std::printf("  file size        %u bytes: %u pages, %u bytes in the last\n", bytes, file.pages, file.lastPageBytes);
    std::printf("  header           %u paragraphs\n", mz::headerParagraphs);
    std::printf("  min/max alloc    0x%04X / 0x%04X paragraphs\n", file.minAlloc, file.maxAlloc);
    std::printf("  SS:SP            %04X:%04X\n", file.ss, file.sp);
    std::printf("  CS:IP            %04X:%04X\n", file.cs, file.ip);
    std::printf("image              %zu bytes, 0x%04X paragraphs\n", file.image.size(), file.imageParagraphs());
    std::printf("relocations        %zu\n", file.relocations.size());
    for (const mz::Relocation& r : file.relocations) {
        const char* what = r.at() == mz::descriptionPointer + 2u ? "  (segment of the description pointer)" : "";
        std::printf("  %04X:%04X        image offset 0x%04X%s\n", r.segment, r.offset, r.at(), what);
    }
}

void PrintTexts(const mz::DriverFile& file) {
    std::printf("notice             \"%s\"\n", file.notice().c_str());
    std::printf("description        \"%s\" at %04X:%04X\n", file.description().c_str(),
                file.Word(mz::descriptionPointer + 2), file.Word(mz::descriptionPointer));
}

void PrintTable(const mz::DriverFile& file) {
    std::printf("operation table    at 0x%04X\n", mz::tableOffset);
    std::printf("  slot  entry   removes  operation\n");
    for (const egadrv::Operation& op : egadrv::operationTable)
        std::printf("  %4u  0x%04X  %7u  %s\n", op.slot, file.slotEntry(op.slot), op.bytesRemoved(), op.name);
}

// The load routine with the silent magic: no resize, no notice.
uint16_t LoadedMemoryNeed(const std::string& path) {
    host::Host h(host::MakeRealModeBinding(path));
    return h.Load(0xA55A);
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args) {
    std::string path;
    std::string after;  // SCRIPT after --cost, MAP after --sizes
    std::string mode;
    bool usage = false;
    for (const std::string& arg : args) {
        // FILE comes before the option, its argument after it.
        std::string& positional = mode.empty() ? path : after;
        if ((arg == "--cost" || arg == "--sizes") && mode.empty()) {
            mode = arg;
        } else if (arg.rfind("--", 0) == 0 || !positional.empty()) {
            usage = true;
        } else {
            positional = arg;
        }
    }
    if (usage) {
        std::cerr << "usage: egadrv info [FILE] [--cost [SCRIPT] | --sizes [MAP]]\n";
        return 2;
    }
    if (path.empty()) path = host::DefaultDriverFile();
    if (mode == "--cost") return CostCommand(path, after);
    if (mode == "--sizes") return SizesCommand(path, after.empty() ? EGADRV_MAP_FILE : after);
    mz::DriverFile file;
    try {
        file = mz::ReadFile(path);
    } catch (const std::exception& e) {
        std::cerr << "egadrv info: " << e.what() << "\n";
        return 2;
    }
    std::printf("driver file        %s\n", path.c_str());
    PrintHeader(file);
    PrintTexts(file);
    try {
        uint16_t need = LoadedMemoryNeed(path);
        std::printf(
            "memory need        0x%04X paragraphs, from the load routine run on the emulated CPU"
            " (the header says 0x%04X)\n",
            need, file.memoryNeed());
    } catch (const std::exception& e) {
        std::printf("memory need        0x%04X paragraphs from the header; the load routine failed: %s\n",
                    file.memoryNeed(), e.what());
        PrintTable(file);
        return 1;
    }
    PrintTable(file);
    return 0;
}

}  // namespace tool
