// Whole processes side by side: `egadrv run` (native) and egadrv_cairo_script on
// the same scripts from egadrv_script_gen, run alternately so that both see the
// same machine, the fastest of the runs of each kept.
//   egadrv_compare [RUNS [EGADRV]]    (EGADRV: another build's tool, to compare builds)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/egadrv/temp_directory.h"

namespace {

// Runs the command with its output discarded; seconds of wall time, or a
// negative number when it failed.
double Run(const std::vector<std::string>& command, const std::string& output = "/dev/null") {
    std::fflush(stdout);  // or the child would print it again
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(output.c_str(), "w", stdout)) _exit(127);
        std::vector<char*> argv;
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Case {
    const char* kind;
    const char* count;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string tool = argc > 2 ? argv[2] : EGADRV_TOOL;
    const tool::TempDirectory dir("egadrv-compare");
    const Case cases[] = {{"lines", "20000"}, {"rects", "5000"}, {"dashed", "20000"}};

    std::printf("%-22s %12s %12s %10s\n", "script", "egadrv ms", "cairo ms", "x faster");
    int code = 0;
    for (const Case& c : cases) {
        const std::string script = dir / (std::string(c.kind) + ".calls");
        if (Run({EGADRV_SCRIPT_GEN, c.kind, c.count}, script) < 0) {
            std::fprintf(stderr, "egadrv_compare: cannot generate %s\n", script.c_str());
            return 1;
        }
        double ours = 1e9, theirs = 1e9;
        for (int i = 0; i < runs; ++i) {
            const double a = Run({tool, "run", script});
            const double b = Run({EGADRV_CAIRO_SCRIPT, script});
            if (a < 0 || b < 0) {
                std::fprintf(stderr, "egadrv_compare: a run of %s failed\n", script.c_str());
                code = 1;
                break;
            }
            ours = std::min(ours, a);
            theirs = std::min(theirs, b);
        }
        std::printf("%-22s %12.1f %12.1f %10.2f\n", (std::string(c.kind) + " (" + c.count + ")").c_str(), ours * 1e3,
                    theirs * 1e3, theirs / ours);
    }
    std::printf("x faster: the cairo program's time over egadrv run's, whole processes, best of %d (goal >= 2)\n",
                runs);
    return code;
}
