#include "bench/compare/whole_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "host/script/script_file.h"
#include "tools/egadrv/temp_directory.h"

namespace bench {
namespace {

// Runs the command with its output going to `output`; seconds of wall time,
// or a negative number when it failed. posix_spawn, not fork: a fork copies
// the page tables of this program, tens of megabytes by the time it runs the
// scripts, and that cost would fall on both sides of every ratio.
double Run(const std::vector<std::string>& command, const std::string& output = "/dev/null") {
    std::fflush(stdout);
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pixels where two screens of 128,000 bytes differ, or -1 when either cannot be read.
long Differ(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    const std::vector<char> ba{std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>()};
    const std::vector<char> bb{std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>()};
    if (ba.size() != 640 * 200 || bb.size() != ba.size()) return -1;
    long n = 0;
    for (size_t i = 0; i < ba.size(); ++i) n += ba[i] != bb[i];
    return n;
}

struct Script {
    const char* kind;
    const char* count;
    const char* colourEvery;
};

// The cairo program drawing each shape as it comes, or a colour's shapes in
// one path (the same shapes: the scripts draw OVER, in one clip window).
struct CairoWay {
    const char* name;
    const char* flag;
};
constexpr CairoWay cairoWays[] = {{"cairo program, a shape at a time", nullptr},
                                  {"cairo program, a path a colour", "--batch"}};

// The best time of the script reader's first pass over the file, which
// `egadrv run` makes before it draws: reading and parsing, no drawing.
double ReadTime(const std::string& script, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        script::ScriptFile file(script);
        file.Each([](const script::Statement&) {});
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

std::vector<Section> WholeProcessSections(int runs, const std::string& tool) {
    const tool::TempDirectory dir("egadrv-compare");
    constexpr Script scripts[] = {{"lines", "20000", "50"}, {"rects", "5000", "50"}, {"dashed", "20000", "50"},
                                  {"lines", "20000", "1"},  {"rects", "5000", "1"},  {"dashed", "20000", "1"}};
    Section section = {"whole processes; ratio: the cairo program's time over egadrv run's", {}};
    Section reader = {"the script reader; ratio: its time over egadrv run's", {}};
    for (const Script& s : scripts) {
        const std::string name = std::string(s.kind) + " (" + s.count + ", colour every " + s.colourEvery + ")";
        const std::string script = dir / (std::string(s.kind) + "-" + s.colourEvery + ".calls");
        if (Run({EGADRV_SCRIPT_GEN, s.kind, s.count, "2024", s.colourEvery}, script) < 0)
            throw std::runtime_error("cannot generate " + script);
        double ours = 1e9, theirs[std::size(cairoWays)] = {1e9, 1e9};
        for (int i = 0; i < runs; ++i) {
            const double a = Run({tool, "run", script});
            if (a < 0) throw std::runtime_error("a run of " + tool + " on " + script + " failed");
            ours = std::min(ours, a);
            for (size_t w = 0; w < std::size(cairoWays); ++w) {
                std::vector<std::string> command = {EGADRV_CAIRO_SCRIPT, script};
                if (cairoWays[w].flag) command.push_back(cairoWays[w].flag);
                const double b = Run(command);
                if (b < 0) throw std::runtime_error("a run of the cairo program on " + script + " failed");
                theirs[w] = std::min(theirs[w], b);
            }
        }
        const size_t fastest = theirs[1] < theirs[0] ? 1 : 0;
        const std::string ourPixels = dir / "egadrv.pixels", theirPixels = dir / "cairo.pixels";
        std::vector<std::string> command = {EGADRV_CAIRO_SCRIPT, script, "--pixels", theirPixels};
        if (cairoWays[fastest].flag) command.push_back(cairoWays[fastest].flag);
        if (Run({tool, "run", script, "--pixels", ourPixels}) < 0 || Run(command) < 0)
            throw std::runtime_error("cannot write the screens of " + script);
        section.rows.push_back({name,
                                ours,
                                cairoWays[fastest].name,
                                theirs[fastest],
                                theirs[fastest] / ours,
                                {Goal::atLeast, 3},
                                Differ(ourPixels, theirPixels)});
        const double reading = ReadTime(script, runs);
        reader.rows.push_back({"read " + std::string(s.kind) + ", colour every " + s.colourEvery,
                               reading,
                               "egadrv run, the whole process",
                               ours,
                               reading / ours,
                               {Goal::atMost, 0.1},
                               -1});
    }
    return {section, reader};
}

}  // namespace bench
