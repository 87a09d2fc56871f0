// What the tests of DOS programs read and write in a DOSBox run's folder: whole
// files, and the screen a program left as four planes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_egadrv {

inline std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// One byte a pixel, row 0 first, from four planes of 16,000 bytes; empty for
// anything else.
inline std::vector<uint8_t> PlanesToPixels(const std::string& planes) {
    if (planes.size() != 4 * 16000) return {};
    std::vector<uint8_t> pixels(640 * 200, 0);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int plane = 0; plane < 4; ++plane)
            if (static_cast<uint8_t>(planes[plane * 16000 + i / 8]) & (0x80 >> (i % 8))) pixels[i] |= 1 << plane;
    return pixels;
}

// Runs DOSBox headless in `dir` on the machine the DOS tests use (an EGA, a 386
// at a fixed speed, no XMS, EMS or UMBs), C: the folder, the commands of
// `autoexec` and then exit; the exit status of the shell, DOSBox's words in
// dir/dosbox.log.
inline int RunDosbox(const std::filesystem::path& dir, const std::string& autoexec, int seconds = 60) {
    WriteText(dir / "dosbox.conf",
              "[dosbox]\nmachine=ega\nmemsize=16\n[cpu]\ncore=normal\ncputype=386\n"
              "cycles=fixed 100000\n[mixer]\nnosound=true\n[dos]\nxms=false\nems=false\n"
              "umb=false\n[autoexec]\nmount c .\nc:\n" +
                  autoexec + "exit\n");
    const std::string command = "cd '" + dir.string() +
                                "' && HOME=. SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " +
                                std::to_string(seconds) + " dosbox -conf dosbox.conf >dosbox.log 2>&1 </dev/null";
    return std::system(command.c_str());
}

}  // namespace testing_egadrv
