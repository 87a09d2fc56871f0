// What the tests of the DOS hosts share: a host built in a folder of its own
// from the command lines a document gives, a run of DOSBox there (headless,
// EGA, a 386 at fixed cycles), the screen file such a host writes and the
// model's screen of the same calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_egadrv {

extern const std::filesystem::path sourceRoot;

std::string Text(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

// A tool's path from the build, empty or ...-NOTFOUND when configure found none.
bool Found(const char* path);

// Whether Debian's dosbox is on the PATH.
bool DosBoxInstalled();

// The command lines of docs/host-interface.md between the line `<!-- NAME:`
// and the next `<!-- end of NAME -->`, each line that starts with one of the
// tools' names run with the build's program of that name instead.
struct ToolPath {
    const char* name;  // as the document writes it: "clang++"
    const char* path;
};
std::vector<std::string> DocumentCommands(const std::string& name, const std::vector<ToolPath>& tools);

// Runs each command in `dir`; the first that fails, with what it wrote, or "".
std::string RunIn(const std::filesystem::path& dir, const std::vector<std::string>& commands);

// The host library (dos/host/) copied to `dir`/host and `source` to
// `dir`/draw.cpp, built into DRAW.COM with the document's command lines;
// what went wrong, or "".
std::string BuildLibraryProgram(const std::filesystem::path& dir, const std::string& source);

// Runs DOSBox in `dir`, mounted as C:, with `commands` (lines) its autoexec,
// for at most `seconds`; what went wrong, or "".
std::string RunDosBox(const std::filesystem::path& dir, const std::string& commands, int seconds = 60);

// The four planes of 16,000 bytes (plane 0 first) of a SCREEN.BIN as one
// byte a pixel, row 0 first, bit k plane k; empty for a file of another size.
std::vector<uint8_t> PlanesToPixels(const std::string& planes);

// A driver file with `code` in place of its load routine's first bytes.
std::string WithLoadRoutine(std::string driver, std::initializer_list<uint8_t> code);

// A load routine that writes interface number 12 in the LoadRecord and returns.
// clang-format off
inline constexpr std::initializer_list<uint8_t> otherInterfaceLoad = {
    0x89, 0xE3,                    // mov bx, sp
    0x36, 0xC4, 0x5F, 0x04,        // les bx, ss:[bx+4]: the LoadRecord
    0x26, 0xC7, 0x07, 0x0C, 0x00,  // mov word es:[bx], 12
    0xCA, 0x04, 0x00,              // retf 4
};
// clang-format on

// `egadrv run SCRIPT --pixels` in `dir`: its 128,000 bytes, or empty.
std::vector<uint8_t> ModelPixels(const std::filesystem::path& dir, const std::string& script);

}  // namespace testing_egadrv
