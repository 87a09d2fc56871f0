// Writes the seed corpora: each seed call script becomes a call stream in
// CALLS_DIR and a copy of its text in SCRIPTS_DIR.
#include <fstream>
#include <iostream>

#include "fuzz/call_stream.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: egadrv_fuzz_seeds CALLS_DIR SCRIPTS_DIR\n";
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
            const std::vector<uint8_t> bytes = calls::Encode(calls::FromScript(tool::ReadScript(path.string())));
            std::ofstream(callsDir / (name + ".bin"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            ++written;
        } catch (const std::exception& e) {
            std::cerr << path.string() << ": not a seed: " << e.what() << "\n";
        }
    }
    std::cout << "egadrv_fuzz_seeds: " << written << " call streams\n";
    return 0;
}
