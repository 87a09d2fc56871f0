// egadrv info --sizes [MAP]: what each subsystem costs in bytes of the image,
// summed from the linker map of the real-mode build. An input section names its
// object, whose folder is its subsystem; a section of the link-time optimiser's
// output (lto.tmp) names no object, so its function or table is looked up in the
// owners list the build writes beside the map (egadrv.owners: "object symbol
// demangled"), by the section's name or else by the symbol the map lists in it.
// Code inlined into another file's function counts where it ends up; routines
// the outliner made of runs shared by several functions count as "outlined".
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <unordered_map>

#include "driver/frame/memory_need.h"
#include "host/host.h"
#include "mz/mz_file.h"
#include "tools/egadrv/commands.h"

namespace tool {
namespace {

struct Bytes {
    uint32_t code = 0;
    uint32_t constants = 0;
    uint32_t data = 0;
    uint32_t total() const { return code + constants + data; }
};

const char* SubsystemOf(const std::string& object) {
    static const std::pair<const char*, const char*> folders[] = {
        {"frame/", "frame"},          {"display/", "display"},
        {"vector/", "vector"},        {"text/", "text"},
        {"cursor/", "cursor"},        {"realmode/", "real-mode door and entry"},
        {"thunks.o", "entry thunks"},
    };
    for (const auto& [prefix, name] : folders)
        if (object.rfind(prefix, 0) == 0) return name;
    return "other";
}

// Symbol (mangled and demangled) -> object, from the owners list.
std::unordered_map<std::string, std::string> ReadOwners(const std::string& mapPath) {
    std::unordered_map<std::string, std::string> owners;
    const std::string path = mapPath.substr(0, mapPath.rfind('.')) + ".owners";
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find(' ');
        if (first == std::string::npos) continue;
        const size_t second = line.find(' ', first + 1);
        const std::string object = line.substr(0, first);
        owners.emplace(line.substr(first + 1, second - first - 1), object);
        if (second != std::string::npos) owners.emplace(line.substr(second + 1), object);
    }
    return owners;
}

void Add(Bytes& bytes, const std::string& section, uint32_t size) {
    if (section == ".text" || section == ".header" || section == ".stubs" || section == ".loadentry" ||
        section == ".optable")
        bytes.code += size;
    else if (section == ".rodata")
        bytes.constants += size;
    else
        bytes.data += size;
}

}  // namespace

int SizesCommand(const std::string& driverPath, const std::string& mapPath) {
    std::ifstream in(mapPath);
    if (!in) {
        std::cerr << "egadrv info --sizes: " << mapPath << ": cannot read the linker map\n";
        return 2;
    }
    //   VMA LMA Size Align Out|In: an output section, or an input section of an object.
    const std::regex output(R"(^\s*([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+\d+\s+(\.\w+)\s*$)");
    const std::regex input(R"(^\s*[0-9a-f]+\s+[0-9a-f]+\s+([0-9a-f]+)\s+\d+\s+\S*/obj/(\S+)\.o:\((\.\w+))");
    const std::regex optimised(R"(^\s*[0-9a-f]+\s+[0-9a-f]+\s+([0-9a-f]+)\s+\d+\s+lto\.tmp:\((\.\w+)\.?([^)]*)\))");
    const std::regex symbol(R"(^\s*[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+\d+\s{9,}(\S.*)$)");
    const auto owners = ReadOwners(mapPath);
    std::map<std::string, Bytes> subsystems;
    std::map<std::string, uint32_t> outputs;
    std::string line, current;
    std::string pendingSection;  // an lto.tmp section whose owner its symbol tells
    uint32_t pendingSize = 0;
    std::smatch m;
    const auto settle = [&](const std::string& owner) {
        if (pendingSection.empty()) return;
        Add(subsystems[owner.empty() ? "other" : SubsystemOf(owner)], pendingSection, pendingSize);
        pendingSection.clear();
    };
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, output)) {
            settle("");
            current = m[3];
            outputs[current] = static_cast<uint32_t>(std::stoul(m[2], nullptr, 16));
        } else if (current != ".image") {
            continue;
        } else if (std::regex_search(line, m, input)) {
            settle("");
            Add(subsystems[SubsystemOf(std::string(m[2]) + ".o")], m[3],
                static_cast<uint32_t>(std::stoul(m[1], nullptr, 16)));
        } else if (std::regex_search(line, m, optimised)) {
            settle("");
            const uint32_t size = static_cast<uint32_t>(std::stoul(m[1], nullptr, 16));
            const std::string name = m[3];
            const auto owner = owners.find(name);
            if (owner != owners.end())
                Add(subsystems[SubsystemOf(owner->second)], m[2], size);
            else if (name.rfind("OUTLINED_FUNCTION_", 0) == 0)
                Add(subsystems["outlined"], m[2], size);
            else
                pendingSection = m[2], pendingSize = size;
        } else if (!pendingSection.empty() && std::regex_search(line, m, symbol)) {
            const auto owner = owners.find(m[1]);
            settle(owner != owners.end() ? owner->second : "");
        } else {
            settle("");
        }
    }
    settle("");
    if (outputs.count(".image") == 0) {
        std::cerr << "egadrv info --sizes: " << mapPath << ": no .image section in the map\n";
        return 2;
    }
    const uint32_t image = outputs[".image"];
    uint32_t placed = 0;
    std::printf("image by subsystem, from %s\n", mapPath.c_str());
    std::printf("  %-26s %8s %10s %8s %8s\n", "subsystem", "code", "constants", "data", "total");
    for (const auto& [name, bytes] : subsystems) {
        std::printf("  %-26s %8u %10u %8u %8u\n", name.c_str(), bytes.code, bytes.constants, bytes.data, bytes.total());
        placed += bytes.total();
    }
    // The linker's own pieces: merged constants and padding.
    std::printf("  %-26s %37u\n", "merged constants, padding", image - placed);
    std::printf("  %-26s %37u\n", "image", image);
    std::printf("  %-26s %37u\n", "stack, after the image", outputs[".stack"]);
    uint16_t need = 0;
    try {
        need = mz::ReadFile(driverPath).memoryNeed();
    } catch (const std::exception& e) {
        std::cerr << "egadrv info --sizes: " << e.what() << "\n";
        return 2;
    }
    // The link already refuses an image, data and stack that pass the declared
    // need; a load routine returning another figure is a broken build.
    std::printf("memory need        0x%04X paragraphs (declared 0x%04X)\n", need, egadrv::memoryNeed);
    return need == egadrv::memoryNeed ? 0 : 1;
}

}  // namespace tool
