// Writes the seed corpora: each seed call script becomes a call stream in
// CALLS_DIR and a copy of its text in SCRIPTS_DIR, and a few random streams
// and inputs past 64 KiB join them; DRIVER_FILES_DIR gets the built egadrv.drv
// and copies of it with header fields spoilt one at a time.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "fuzz/call_stream.h"
#include "host/host.h"
#include "mz/mz_file.h"

namespace {

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Header fields at their edges, the rest of the file as built.
struct Spoil {
    const char* name;
    size_t at;
    uint16_t value;
};
constexpr Spoil spoils[] = {
    {"no-relocations", 6, 0},
    {"all-relocations", 6, 121},
    {"relocations-past-header", 6, 122},
    {"header-1-paragraph", 8, 1},
    {"min-alloc-full", 10, 0xFFFF},
    {"max-alloc-0", 12, 0},
    {"last-page-0", 2, 0},
    {"pages-0", 4, 0},
    {"pages-full", 4, 0xFFFF},
    {"relocation-table-0", 24, 0},
    {"relocation-segment", 30, 0x0FFF},
    {"ip-1", 20, 1},
};

int WriteDriverFiles(const std::filesystem::path& dir) {
    std::ifstream in(host::DefaultDriverFile(), std::ios::binary);
    const std::vector<uint8_t> built{std::istreambuf_iterator<char>(in), {}};
    if (built.size() <= mz::headerBytes + mz::loadRoutine) {  // a build without the 16-bit toolchain has none
        std::cerr << "egadrv_fuzz_seeds: " << host::DefaultDriverFile() << ": no driver file to spoil\n";
        std::exit(1);
    }
    Write(dir / "built.drv", built);
    int written = 1;
    for (const Spoil& spoil : spoils) {
        std::vector<uint8_t> bytes = built;
        PutWord(bytes, spoil.at, spoil.value);
        Write(dir / (std::string(spoil.name) + ".drv"), bytes);
        ++written;
    }
    // The image cut back to its fixed head and the load routine's first byte.
    std::vector<uint8_t> head(built.begin(), built.begin() + mz::headerBytes + mz::loadRoutine + 1);
    PutWord(head, 2, static_cast<uint16_t>(head.size() % 512));
    PutWord(head, 4, static_cast<uint16_t>((head.size() + 511) / 512));
    Write(dir / "head-only.drv", head);
    return written + 1;
}

// Inputs past 64 KiB: a DrawDots call whose list fills the host's data area,
// as a script (67 KB of text); two of them as a stream; and a script whose
// list is one word too long for the area.
int WriteLongSeeds(const std::filesystem::path& callsDir, const std::filesystem::path& scriptsDir) {
    calls::CallStream stream;
    stream.actions.push_back(calls::MakeCall("OpenGraphics", {1}));
    const size_t pairs = host::Host::dataRoom / 4;
    calls::Action dots = calls::MakeCall("DrawDots", {static_cast<uint16_t>(pairs)});
    for (size_t i = 0; i < pairs; ++i)
        for (int v : {i == 0 ? 100 : static_cast<int>(i % 3) - 1, i == 0 ? 100 : static_cast<int>(i % 5) - 2})
            host::PutWord(dots.pieces[1].bytes, static_cast<uint16_t>(v));
    stream.actions.push_back(dots);
    std::ofstream(scriptsDir / "long-dots.calls") << calls::ToScript(stream);
    stream.actions.push_back(dots);
    Write(callsDir / "long-dots.bin", calls::Encode(stream));
    std::string tooLong = "OpenGraphics 1\nDrawDots 1 [";
    for (size_t i = 0; i <= host::Host::dataRoom / 2; ++i) tooLong += i ? " -1" : "-1";
    std::ofstream(scriptsDir / "list-past-the-data-area.calls") << tooLong << "]\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: egadrv_fuzz_seeds CALLS_DIR SCRIPTS_DIR [DRIVER_FILES_DIR]\n";
        return 2;
    }
    const std::filesystem::path callsDir = argv[1], scriptsDir = argv[2];
    std::filesystem::create_directories(callsDir);
    std::filesystem::create_directories(scriptsDir);
    int written = 0;
    for (const std::filesystem::path& path : calls::SeedScripts()) {
        const std::string name = path.parent_path().filename().string() + "-" + path.stem().string();
        std::filesystem::copy_file(path, scriptsDir / (name + ".calls"),
                                   std::filesystem::copy_options::overwrite_existing);
        try {
            Write(callsDir / (name + ".bin"), calls::Encode(calls::FromScript(script::ReadScript(path.string()))));
            ++written;
        } catch (const std::exception& e) {
            std::cerr << path.string() << ": not a seed: " << e.what() << "\n";
        }
    }
    // Streams whose strings, point lists and bitmaps the operations take, which
    // mutations of raw bytes seldom reach.
    for (uint32_t seed = 1; seed <= 8; ++seed, ++written)
        Write(callsDir / ("random-" + std::to_string(seed) + ".bin"), calls::Encode(calls::RandomStream(seed, 60)));
    written += WriteLongSeeds(callsDir, scriptsDir);
    std::cout << "egadrv_fuzz_seeds: " << written << " call streams";
    if (argc == 4) {
        std::filesystem::create_directories(argv[3]);
        std::cout << ", " << WriteDriverFiles(argv[3]) << " driver files";
    }
    std::cout << "\n";
    return 0;
}
