// The egadrv tool's outputs, the program itself run by the shell: a file is
// replaced whole or not at all, a device is written in place, "-" is stdout,
// and a write to stdout that fails fails the command.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/host.h"
#include "host/script/runner.h"
#include "tools/egadrv/output.h"
#include "tools/egadrv/temp_directory.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Finished {
    int exit = -1;
    std::string out;
    std::string err;
};

// A folder of its own holding a small script, t.calls; the tool runs in it.
class ToolRun {
  public:
    ToolRun() {
        std::string pattern = (fs::temp_directory_path() / "egadrv-outputs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the tool");
        root_ = pattern;
        fs::create_directory(work());
        // Its PNG is over 1 KB: more than `ulimit -f 1` lets through.
        std::ofstream(work() / "t.calls") << "OpenGraphics 1\nSetClipWindow 0 0 639 199\n"
                                             "DrawLine 0 0 639 199\nDrawLine 0 199 639 0\nDrawLine 0 100 639 110\n"
                                             "DrawText \"whole or not at all\" 200 60\n";
    }
    ~ToolRun() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path work() const { return root_ / "work"; }

    // `shell` is run in the work folder; the tool is $EGADRV.
    Finished Run(const std::string& shell) const {
        std::string command = "cd '" + work().string() + "' && EGADRV='" EGADRV_TOOL "' && (" + shell + ") >'" +
                              (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(root_ / "out"), ReadText(root_ / "err")};
    }

    // The work folder's names in order, a device marked as one (through its link).
    std::string Listing() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(work()))
            names.insert(entry.path().filename().string() + (fs::is_character_file(entry.path()) ? " (device)" : ""));
        std::string listing;
        for (const std::string& name : names) listing += (listing.empty() ? "" : " ") + name;
        return listing;
    }

  private:
    fs::path root_;
};

struct OutputCase {
    const char* name;
    const char* setup;    // shell commands before the run, in the work folder
    const char* options;  // after `egadrv run t.calls`
    int exit;
    const char* message;  // in stderr
    const char* out;      // how stdout begins; "" when it is empty
    const char* after;    // the work folder afterwards
    const char* file;     // a file of it that must begin with `begins`
    const char* begins;
};

// `ulimit -f 1` lets the old file stay but no picture be written: the write
// fails with EFBIG (the signal it would raise is ignored).
const OutputCase outputCases[] = {
    {"a finished write replaces the file", "printf old > keep.png", "--png keep.png", 0, "", "OpenGraphics",
     "keep.png t.calls", "keep.png", "\x89PNG"},
    {"a failed write keeps it and leaves nothing beside it", "printf old > keep.png; trap '' XFSZ; ulimit -f 1",
     "--png keep.png", 3, "keep.png: File too large", "OpenGraphics", "keep.png t.calls", "keep.png", "old"},
    {"a failed raw dump the same", "printf old > keep.pixels; trap '' XFSZ; ulimit -f 1", "--pixels keep.pixels",
     3, "keep.pixels: File too large", "OpenGraphics", "keep.pixels t.calls", "keep.pixels", "old"},
    {"a device is written in place", "ln -s /dev/null null", "--aspect null", 0, "", "OpenGraphics",
     "null (device) t.calls", nullptr, nullptr},
    {"a full device is reported and stays", "ln -s /dev/full full", "--pixels full", 3,
     "full: No space left on device", "OpenGraphics", "full (device) t.calls", nullptr, nullptr},
    {"- is stdout, the call lines going to stderr", "", "--png -", 0, "OpenGraphics", "\x89PNG", "t.calls",
     nullptr, nullptr},
    {"an empty path is refused before the run", "", "--png ''", 2, "--png needs a file name", "", "t.calls",
     nullptr, nullptr},
    {"one file for two outputs is refused", "", "--png a.png --aspect ./a.png", 2,
     "--png and --aspect both name a.png", "", "t.calls", nullptr, nullptr},
    {"stdout for two outputs is refused", "", "--pixels - --capture -", 2, "--pixels and --capture both name -", "",
     "t.calls", nullptr, nullptr},
};

TEST(ToolOutputs, are_written_whole_or_not_at_all) {
    for (const OutputCase& c : outputCases) {
        SCOPED_TRACE(c.name);
        ToolRun tool;
        Finished run = tool.Run(std::string(c.setup) + (*c.setup ? "; " : "") + "\"$EGADRV\" run t.calls " + c.options);
        EXPECT_EQ(run.exit, c.exit) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (*c.out) {
            EXPECT_TRUE(run.out.starts_with(c.out)) << run.out.substr(0, 40);
        } else {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(tool.Listing(), c.after);
        if (c.file) {
            EXPECT_TRUE(ReadText(tool.work() / c.file).starts_with(c.begins));
        }
    }
}

// Each command that writes to stdout, once to /dev/null and once to the full device.
TEST(ToolOutputs, a_full_stdout_fails_every_command) {
    std::vector<std::string> commands = {"run t.calls", "run --list", "demo . pictures"};
    if (host::RealModeBuilt()) commands.push_back("info");
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        ToolRun tool;
        Finished fine = tool.Run("\"$EGADRV\" " + command + " >/dev/null");
        EXPECT_EQ(fine.exit, script::exitOk) << fine.err;
        Finished full = tool.Run("\"$EGADRV\" " + command + " >/dev/full");
        EXPECT_EQ(full.exit, script::exitCallFailed);
        EXPECT_NE(full.err.find("egadrv: stdout: "), std::string::npos) << full.err;
    }
}

// SIGINT or SIGTERM while an output's temporary file is being written: the
// file goes, and the process dies of the signal, as a shell expects.
TEST(ToolOutputs, a_signal_mid_write_removes_the_temporary_file) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        tool::TempDirectory dir("egadrv-test");
        std::ofstream(dir / "out.png") << "old";
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // A test runner may have the signals ignored; a shell's tool sees them.
            // A handler an earlier test in this process installed stays.
            for (int stop : {SIGINT, SIGTERM}) {
                struct sigaction before = {};
                sigaction(stop, nullptr, &before);
                if (before.sa_handler == SIG_IGN) ::signal(stop, SIG_DFL);
            }
            try {
                tool::TemporaryFile file(dir / "out.png");
                if (write(ready[1], "w", 1) == 1)
                    for (;;) pause();  // as if blocked mid-write
            } catch (...) {
            }
            _exit(1);
        }
        close(ready[1]);
        char said = 0;
        ASSERT_EQ(read(ready[0], &said, 1), 1) << "the writer made no temporary file";
        close(ready[0]);
        std::set<std::string> during;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
            during.insert(entry.path().filename().string().substr(0, 12));
        EXPECT_EQ(during, (std::set<std::string>{"out.png", "out.png.tmp-"}));
        kill(writer, signal);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        EXPECT_EQ(ReadText(dir / "out.png"), "old");
    }
}

}  // namespace
