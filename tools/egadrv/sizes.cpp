// egadrv info --sizes [MAP]: what each subsystem costs in bytes of the image,
// summed from the linker map of the real-mode build. Every input section of the
// map names its object, and the object's folder is its subsystem.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <string>

#include "host/host.h"
#include "tools/egadrv/commands.h"
#include "mz/mz_file.h"

namespace tool {
namespace {

// The layout's limits: the image the header describes and the memory need the
// load routine returns.
constexpr uint32_t imageLimit = 17489;
constexpr uint16_t memoryNeedLimit = 0x447;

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
    std::map<std::string, Bytes> subsystems;
    std::map<std::string, uint32_t> outputs;
    std::string line, current;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, output)) {
            current = m[3];
            outputs[current] = static_cast<uint32_t>(std::stoul(m[2], nullptr, 16));
        } else if (current == ".image" && std::regex_search(line, m, input)) {
            const uint32_t size = static_cast<uint32_t>(std::stoul(m[1], nullptr, 16));
            const std::string section = m[3];
            Bytes& bytes = subsystems[SubsystemOf(std::string(m[2]) + ".o")];
            if (section == ".text" || section == ".header" || section == ".stubs" || section == ".loadentry" ||
                section == ".optable")
                bytes.code += size;
            else if (section == ".rodata")
                bytes.constants += size;
            else
                bytes.data += size;
        }
    }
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
    std::printf("  %-26s %37u\n", "alignment", image - placed);
    std::printf("  %-26s %37u  (at most %u)\n", "image", image, imageLimit);
    std::printf("  %-26s %37u\n", "stack, after the image", outputs[".stack"]);
    try {
        const mz::DriverFile file = mz::ReadFile(driverPath);
        std::printf("memory need        0x%04X paragraphs (at most 0x%04X)\n", file.memoryNeed(), memoryNeedLimit);
    } catch (const std::exception& e) {
        std::cerr << "egadrv info --sizes: " << e.what() << "\n";
        return 2;
    }
    return image <= imageLimit ? 0 : 1;
}

}  // namespace tool
