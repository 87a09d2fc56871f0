// A DOS program built from the host library (dos/host/) as a program outside
// this tree builds it: the library copied to host/ beside draw.cpp, and the
// build lines of docs/host-interface.md run with the project's clang++ and
// ld.lld, giving DRAW.COM.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace testing_egadrv {

inline bool ToolFound(const char* path) { return *path && !std::string(path).ends_with("NOTFOUND"); }

// Empty when DRAW.COM was built in `at`, else what went wrong.
inline std::string BuildHostProgram(const std::filesystem::path& at, const std::string& program) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    auto text = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    fs::create_directory(at / "host");
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "dos/host"))
        fs::copy_file(entry.path(), at / "host" / entry.path().filename());
    std::ofstream(at / "draw.cpp", std::ios::binary) << program;

    const std::string doc = text(root / "docs/host-interface.md");
    const size_t from = doc.find("<!-- build:"), to = doc.find("<!-- end of build -->");
    std::vector<std::string> commands;
    if (from != std::string::npos && to != std::string::npos) {
        std::istringstream lines(doc.substr(from, to - from));
        for (std::string line; std::getline(lines, line);)
            for (const auto& [tool, path] : {std::pair{"clang++ ", EGADRV_CLANGXX}, std::pair{"ld.lld ", EGADRV_LLD}})
                if (line.starts_with(tool))
                    commands.push_back('\'' + std::string(path) + "' " + line.substr(std::string(tool).size()));
    }
    if (commands.size() != 5) return "the document's build lines are not four compiles and a link";
    for (const std::string& command : commands)
        if (std::system(("cd '" + at.string() + "' && " + command + " 2>build.err").c_str()) != 0)
            return command + "\n" + text(at / "build.err");
    return "";
}

}  // namespace testing_egadrv
