// mzlink: wraps the linked real-mode driver (an ELF file from ld.lld with the
// linker script driver/realmode/egadrv.ld) into the MZ driver file.
//
// Usage: egadrv_mzlink [--own-need] DRIVER.elf OUT.drv
//
// From the ELF it takes the .image section (the load image), the .mzreloc section
// (16-bit image offsets of the segment words to relocate) and the symbols
// egadrvStackTop, egadrvStackBytes and egadrvCodeEnd. The image, bss and stack
// must fit the driver's declared memory need (driver/frame/memory_need.h), which
// the header states. Every fact the header states is checked before anything is
// written. --own-need is for a driver file of another memory need (egarec.drv):
// the need is then where its stack ends.
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/frame/memory_need.h"
#include "mz/mz_file.h"

namespace {

// The whole file stays in `bytes`, and At and Name read from it by file offset. ReadElf fills the
// two maps from it, and Build works from the maps alone.
struct Elf {
    std::vector<uint8_t> bytes;
    std::map<std::string, std::vector<uint8_t>> sections;  // contents of PROGBITS sections
    std::map<std::string, uint32_t> symbols;

    template <typename T>
    T At(uint64_t offset) const {
        if (offset + sizeof(T) > bytes.size()) throw std::runtime_error("truncated ELF file");
        T value;
        // Copied rather than cast, since an offset taken from the file need not be aligned for T.
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }
    std::string Name(uint32_t table, uint32_t offset) const {
        std::string name;
        // A name without its NUL ends with the file instead of being read past it.
        for (uint64_t at = table + offset; at < bytes.size() && bytes[at]; ++at)
            name.push_back(static_cast<char>(bytes[at]));
        return name;
    }
};

Elf ReadElf(const std::string& path) {
    Elf elf;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open");
    elf.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto header = elf.At<Elf32_Ehdr>(0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS32 ||
        header.e_machine != EM_386)
        throw std::runtime_error(path + ": not a 32-bit x86 ELF file");
    std::vector<Elf32_Shdr> sections;
    for (unsigned i = 0; i < header.e_shnum; ++i)
        sections.push_back(elf.At<Elf32_Shdr>(header.e_shoff + uint64_t{i} * header.e_shentsize));
    // at() throws for an index outside the section table, which main reports like any other
    // failure.
    uint32_t names = sections.at(header.e_shstrndx).sh_offset;
    for (const Elf32_Shdr& s : sections) {
        std::string name = elf.Name(names, s.sh_name);
        // A section without bytes in the file, such as a bss of type NOBITS, never enters the map.
        if (s.sh_type == SHT_PROGBITS) {
            // The sum is made in 64 bits: in 32 bits a large offset and size could wrap round and
            // pass the check.
            if (s.sh_offset + uint64_t{s.sh_size} > elf.bytes.size())
                throw std::runtime_error(path + ": truncated section " + name);
            elf.sections[name].assign(elf.bytes.begin() + s.sh_offset, elf.bytes.begin() + s.sh_offset + s.sh_size);
        }
        if (s.sh_type == SHT_SYMTAB) {
            uint32_t strings = sections.at(s.sh_link).sh_offset;
            for (uint32_t at = 0; at + sizeof(Elf32_Sym) <= s.sh_size; at += sizeof(Elf32_Sym)) {
                auto sym = elf.At<Elf32_Sym>(s.sh_offset + at);
                if (sym.st_name) elf.symbols[elf.Name(strings, sym.st_name)] = sym.st_value;
            }
        }
    }
    return elf;
}

uint32_t Symbol(const Elf& elf, const std::string& name) {
    auto it = elf.symbols.find(name);
    if (it == elf.symbols.end()) throw std::runtime_error("the link output has no symbol " + name);
    return it->second;
}

// The image is set first because imageParagraphs() is computed from it, and the slots are read
// last because slotEntry() indexes the image without a bounds check of its own.
mz::DriverFile Build(const Elf& elf, bool ownNeed) {
    auto image = elf.sections.find(".image");
    if (image == elf.sections.end()) throw std::runtime_error("the link output has no .image section");
    mz::DriverFile file;
    file.image = image->second;

    auto relocs = elf.sections.find(".mzreloc");
    if (relocs != elf.sections.end()) {
        if (relocs->second.size() % 2) throw std::runtime_error(".mzreloc holds an odd number of bytes");
        for (size_t i = 0; i < relocs->second.size(); i += 2) {
            // Low byte first: the bytes 34 12 give offset 0x1234. With segment 0, the offset alone
            // is the place in the image.
            uint16_t offset = static_cast<uint16_t>(relocs->second[i] | relocs->second[i + 1] << 8);
            file.relocations.push_back({offset, 0});
        }
    }

    uint32_t stackTop = Symbol(elf, "egadrvStackTop");
    // Rounded up to whole paragraphs: a stack top of 0x1234 gives 0x124 paragraphs, which end at
    // 0x1240. With its own need the file therefore passes the size check below, which guards the
    // declared need.
    const uint32_t need = ownNeed ? (stackTop + 15) / 16 : egadrv::memoryNeed;
    uint32_t codeEnd = Symbol(elf, "egadrvCodeEnd");
    if (Symbol(elf, "egadrvStackBytes") != egadrv::stackBytes)
        throw std::runtime_error("the linker script's stack of " + std::to_string(Symbol(elf, "egadrvStackBytes")) +
                                 " bytes is not the " + std::to_string(egadrv::stackBytes) +
                                 " of driver/frame/memory_need.h");
    if (stackTop > need * 16) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "the image, data and stack end at 0x%04X, past the memory need of 0x%04X paragraphs that "
                      "driver/frame/memory_need.h declares",
                      unsigned{stackTop}, unsigned{need});
        throw std::runtime_error(what);
    }
    // The header counts only what lies beyond the image: for a need of 0x180 paragraphs and an
    // image of 0x1000 bytes (0x100 paragraphs), minAlloc is 0x80, and memoryNeed() adds up to
    // 0x180 again.
    file.minAlloc = static_cast<uint16_t>(need - file.imageParagraphs());
    file.maxAlloc = file.minAlloc;
    // The stack shares the segment the image starts in, so sp is the stack top's plain image
    // offset. cs and ip keep their zeros, which makes the jump at the image's start the entry
    // point.
    file.ss = 0;
    file.sp = static_cast<uint16_t>(stackTop);

    // Nothing is in a file yet, so 0 leaves the offsets in messages as image offsets.
    mz::CheckLayout(file, 0);
    for (unsigned slot = 0; slot < mz::slotCount; ++slot)
        if (file.slotEntry(slot) >= codeEnd)
            throw std::runtime_error("OperationTable slot " + std::to_string(slot) + " points past the code");
    if (Symbol(elf, "_ZN6egadrv6noticeE") != mz::noticeOffset)
        throw std::runtime_error("egadrv::notice is not at 0x07");
    return file;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out a failed open or a full disk as an error; the destructor would
    // close the stream without reporting it.
    if (!out.flush()) throw std::runtime_error(path + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    const bool ownNeed = argc == 4 && std::strcmp(argv[1], "--own-need") == 0;
    if (argc != 3 && !ownNeed) {
        std::fprintf(stderr, "usage: egadrv_mzlink [--own-need] DRIVER.elf OUT.drv\n");
        return 2;
    }
    // Adds 1 when the option is given, so argv[1] is the input and argv[2] the output in both
    // forms.
    argv += ownNeed;
    try {
        Elf elf = ReadElf(argv[1]);
        mz::DriverFile file = Build(elf, ownNeed);
        std::vector<uint8_t> bytes = mz::Serialize(file);
        // The result is dropped: the call is there to throw on bytes the reader would refuse,
        // before the output is opened.
        mz::Parse(bytes);  // what the binding will see
        WriteFile(argv[2], std::string(bytes.begin(), bytes.end()));
        std::printf("%s: image %zu bytes, memory need 0x%04X paragraphs, %zu relocations\n",
                    std::filesystem::path(argv[2]).filename().c_str(), file.image.size(),
                    file.memoryNeed(), file.relocations.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "egadrv_mzlink: %s\n", e.what());
        // Also deletes an output left by an earlier run, even when this one failed before writing,
        // so that a later step can't pick up a stale or partial driver.
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
