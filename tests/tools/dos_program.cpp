/*
 * Builds a DOS program from the command lines a document gives, runs DOSBox on it, and brings
 * planes read from a screen file into one byte a pixel, to set beside the model's pixels. The
 * steps share no state but the caller's folder: sources, configuration, logs and pixel files all
 * pass through it, so a build has to come before the run that starts its program. Building and
 * running report failure as text and success as an empty string, while the pixel functions report
 * failure as an empty vector.
 */
#include "tests/tools/dos_program.h"

#include "mz/mz_header.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testing_egadrv {

namespace fs = std::filesystem;

// Three steps up from tests/tools/dos_program.cpp: tools, tests, then the root.
const fs::path sourceRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Found(const char* path) { return *path && !std::string(path).ends_with("NOTFOUND"); }

bool DosBoxInstalled() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

std::vector<std::string> DocumentCommands(const std::string& name, const std::vector<ToolPath>& tools) {
    const std::string doc = Text(sourceRoot / "docs/host-interface.md");
    const size_t from = doc.find("<!-- " + name + ":"), to = doc.find("<!-- end of " + name + " -->");
    std::vector<std::string> commands;
    if (from == std::string::npos || to == std::string::npos) return commands;
    std::istringstream lines(doc.substr(from, to - from));
    for (std::string line; std::getline(lines, line);) {
        // The space after the name keeps "clang++" from matching a longer word such as
        // "clang++-18". Only the name is replaced, by the quoted path; the arguments stay as the
        // document has them.
        for (const ToolPath& tool : tools)
            if (line.starts_with(std::string(tool.name) + " "))
                commands.push_back('\'' + std::string(tool.path) + "' " +
                                   line.substr(std::string(tool.name).size() + 1));
    }
    return commands;
}

std::string RunIn(const fs::path& dir, const std::vector<std::string>& commands) {
    // Each command truncates run.err, so on a failure it holds that command's output alone.
    for (const std::string& command : commands)
        if (std::system(("cd '" + dir.string() + "' && " + command + " >run.err 2>&1").c_str()) != 0)
            return command + "\n" + Text(dir / "run.err");
    return "";
}

std::string BuildLibraryProgram(const fs::path& dir, const std::string& source) {
    fs::create_directory(dir / "host");
    // copy_file throws if the target exists, so each build needs a fresh folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceRoot / "dos/host"))
        fs::copy_file(entry.path(), dir / "host" / entry.path().filename());
    WriteText(dir / "draw.cpp", source);
    const std::vector<std::string> commands =
        DocumentCommands("build", {{"clang++", EGADRV_CLANGXX}, {"ld.lld", EGADRV_LLD}});
    if (commands.size() != 5) return "the document's build lines should be four compiles and a link";
    return RunIn(dir, commands);
}

std::string RunDosBox(const fs::path& dir, const std::string& commands, int seconds) {
    WriteText(dir / "dosbox.conf",
              "[dosbox]\nmachine=ega\nmemsize=16\n[cpu]\ncore=normal\ncputype=386\n"
              "cycles=fixed 100000\n[mixer]\nnosound=true\n[dos]\nxms=false\nems=false\numb=false\n"
              "[autoexec]\nmount c .\nc:\n" +
                  commands + "\nexit\n");
    const std::string dosbox =
        "cd '" + dir.string() +
        "' && HOME=. SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " + std::to_string(seconds) +
        " dosbox -conf dosbox.conf >dosbox.log 2>&1 </dev/null";
    // timeout exits with a nonzero status when the time runs out, so a hung program is reported
    // here too, with the log so far.
    return std::system(dosbox.c_str()) == 0 ? "" : "dosbox failed:\n" + Text(dir / "dosbox.log");
}

std::vector<uint8_t> PlanesToPixels(const std::string& planes) {
    std::vector<uint8_t> pixels(640 * 200, 0);
    if (planes.size() != 4 * 16000) return {};
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int plane = 0; plane < 4; ++plane)
            if (static_cast<uint8_t>(planes[plane * 16000 + i / 8]) & (0x80 >> (i % 8))) pixels[i] |= 1 << plane;
    return pixels;
}

std::string WithLoadRoutine(std::string driver, std::initializer_list<uint8_t> code) {
    // Overwrites in place, so the file keeps its length; the driver must reach past the end of the
    // code.
    std::copy(code.begin(), code.end(), driver.begin() + mz::headerBytes + mz::loadRoutine);
    return driver;
}

std::vector<uint8_t> ModelPixels(const fs::path& dir, const std::string& script) {
    WriteText(dir / "model.calls", script);
    const std::string run =
        "cd '" + dir.string() + "' && '" EGADRV_TOOL "' run model.calls --pixels model.pixels >/dev/null";
    if (std::system(run.c_str()) != 0) return {};
    const std::string pixels = Text(dir / "model.pixels");
    return {pixels.begin(), pixels.end()};
}

}  // namespace testing_egadrv
