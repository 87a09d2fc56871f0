// What the documents say of the interface against what the code and the built
// file do: the operation table of docs/host-interface.md, the host library's
// typed functions and its NASM include are the generators' output, and every
// document's memory need is the one egadrv.drv returns.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/host.h"
#include "tests/fixture.h"

namespace {

// Three steps up: from the file to tests/tools, to tests, to the root. `docs` is built from this,
// so it has to stay below it.
const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
const std::filesystem::path docs = root / "docs";

// A file that can't be opened gives an empty string rather than an error, so the comparison that
// uses it is what fails.
std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines after the line that starts with `begin`, up to the one that starts with `end`.
std::string Between(const std::string& text, const std::string& begin, const std::string& end) {
    // The newline in front ties the match to a line's start, which also means a marker on the very
    // first line isn't found.
    size_t from = text.find("\n" + begin);
    if (from == std::string::npos) return "(no line " + begin + ")";
    from = text.find('\n', from + 1);
    // The search starts at the newline that ends the begin line, so an end marker directly below
    // gives an empty string. The result keeps its last newline: lines B, x, E give "x\n".
    const size_t to = text.find("\n" + end, from);
    if (from == std::string::npos || to == std::string::npos) return "(no line " + end + ")";
    return text.substr(from + 1, to - from);
}

// `arguments` reaches the shell unquoted, so it may hold several words. Failures come back as text
// in place of the output, which then shows up in the caller's failed comparison.
std::string ToolOutput(const std::string& arguments) {
    std::FILE* pipe = popen(("'" EGADRV_TOOL "' " + arguments).c_str(), "r");
    if (!pipe) return "popen failed";
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // This is the wait status, not the bare exit code: on Linux a tool that exits with 1 is
    // reported as "exit status 256".
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : "exit status " + std::to_string(status);
}

TEST(HostDoc, holds_the_operation_table_the_generator_makes) {
    // The begin marker is given without its closing, so the rest of that line may say anything.
    const std::string doc = Between(Text(docs / "host-interface.md"), "<!-- operations:", "<!-- end of operations -->");
    EXPECT_EQ(doc, ToolOutput("info --operations-markdown")) << "run `make host-doc`";
}

TEST(HostDoc, the_host_library_has_the_typed_functions_the_generator_makes) {
    EXPECT_EQ(Text(root / "dos/host/egadrv_operations.h"), ToolOutput("info --host-header")) << "run `make host-doc`";
}

TEST(HostDoc, the_nasm_include_is_the_one_the_generator_makes) {
    EXPECT_EQ(Text(root / "dos/host/egadrv.inc"), ToolOutput("info --nasm-include")) << "run `make host-doc`";
}

struct NeedStated {
    const char* doc;
    const char* before;  // the words before the figure
    // Selects how the need is written: in hex or decimal it counts paragraphs, in bytes it is
    // multiplied by 16.
    enum { hex, decimal, bytes } form;
    const char* after;
};

TEST(HostDoc, every_document_states_the_memory_need_the_driver_file_returns) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    const uint16_t need = host::Host(host::Target::realmode).Load();
    const NeedStated statements[] = {
        {"host-interface.md", "The memory need is ", NeedStated::hex, " paragraphs, the figure the load routine"},
        {"host-interface.md", "the driver's block, ", NeedStated::hex, " paragraphs"},
        {"host-interface.md", "paragraphs (", NeedStated::bytes, " bytes:\n  the image"},
        {"decisions.md", "a declared figure: ", NeedStated::hex, " paragraphs"},
        {"architecture.md", "a declared figure, ", NeedStated::hex, " paragraphs"},
        {"call-scripts.md", "Its result is the memory need, ", NeedStated::hex, " paragraphs"},
        {"speed.md", "the declared memory need of ", NeedStated::hex, " paragraphs"},
        {"speed.md", "paragraphs (", NeedStated::bytes, " bytes)"},
        {"call-scripts.md", "```\nload ", NeedStated::decimal, "\n"},
    };
    // Each form must have its own branch here, since `figure` starts uninitialised. The hex form
    // is upper case without leading zeros.
    for (const NeedStated& s : statements) {
        char figure[16];
        if (s.form == NeedStated::hex) std::snprintf(figure, sizeof figure, "0x%X", need);
        if (s.form == NeedStated::decimal) std::snprintf(figure, sizeof figure, "%u", need);
        // The product is computed as int, so it can't wrap at 16 bits. The padding keeps zeros
        // after the comma: 4001 paragraphs are 64016 bytes, written "64,016", not "64,16".
        if (s.form == NeedStated::bytes) std::snprintf(figure, sizeof figure, "%u,%03u", need * 16 / 1000, need * 16 % 1000);
        const std::string wanted = s.before + std::string(figure) + s.after;
        // The match is exact, line breaks included, so rewrapping a sentence in a document fails
        // this even when its figure is right.
        EXPECT_NE(Text(docs / s.doc).find(wanted), std::string::npos) << s.doc << " should say \"" << wanted << "\"";
    }
}

}  // namespace
