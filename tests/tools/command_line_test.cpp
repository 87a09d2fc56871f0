// The egadrv tool's command line, run as a user runs it: help, version, the
// names it suggests, the script from standard input, and options that do
// nothing on the target chosen.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/tools/address_limit.h"
#include "tools/egadrv/temp_directory.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string output;  // stdout and stderr together
};

// `egadrv ARGUMENTS` through the shell, which also gives it a pipe (`cat F | `).
Outcome Egadrv(const std::string& arguments, const std::string& before = "") {
    const std::string command = before + "'" EGADRV_TOOL "' " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A script in a folder made for this test run, removed with it.
std::string ScriptFile(const std::string& name, const std::string& text) {
    static const tool::TempDirectory dir("egadrv-test");
    const fs::path path = dir.path() / name;
    std::ofstream(path) << text;
    return path.string();
}

struct HelpCase {
    const char* command;
    const char* mentions;  // an option its help must list
};

TEST(CommandLine, help_of_each_command_lists_its_options_both_ways) {
    const HelpCase cases[] = {
        {"run", "--target native|realmode|hle|dosbox"}, {"run", "--driver FILE"}, {"run", "--dosbox PROGRAM"},
        {"run", "--timeout SECONDS"},                   {"run", "--list"},        {"demo", "--help"},
        {"dosbox-demo", "--start N"},                   {"dosbox-demo", "--seconds N"}, {"info", "--sizes"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.command);
        const Outcome help = Egadrv(std::string("help ") + c.command);
        EXPECT_EQ(help.code, 0);
        EXPECT_EQ(help.output.rfind(std::string("usage: egadrv ") + c.command + " ", 0), 0u) << help.output;
        EXPECT_NE(help.output.find(std::string("\n  ") + c.mentions + " "), std::string::npos) << help.output;
        for (const char* asked : {" --help", " -h", " x --help"}) {
            const Outcome other = Egadrv(c.command + std::string(asked));
            EXPECT_EQ(other.code, 0) << asked;
            EXPECT_EQ(other.output, help.output) << asked;
        }
    }
    // Without a command, help is the usage of all of them.
    const Outcome usage = Egadrv("help");
    EXPECT_EQ(usage.code, 0);
    for (const char* command : {"run", "demo", "dosbox-demo", "info", "help"})
        EXPECT_NE(usage.output.find(std::string("egadrv ") + command + " "), std::string::npos) << command;
}

TEST(CommandLine, version_is_the_projects) {
    const Outcome version = Egadrv("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, "egadrv " EGADRV_VERSION "\n");
}

struct ErrorCase {
    const char* arguments;
    const char* message;  // a line of what it prints
};

TEST(CommandLine, bad_arguments_are_named_with_what_was_meant) {
    const std::string script = ScriptFile("egadrv_command_line.calls", "OpenGraphics 1\n");
    const ErrorCase cases[] = {
        {"rn", "egadrv: unknown command 'rn' (did you mean run?)"},
        {"Info", "egadrv: unknown command 'Info' (did you mean info?)"},
        {"--verison", "egadrv: unknown command '--verison' (did you mean --version?)"},
        {"frobnicate", "egadrv: unknown command 'frobnicate'"},
        {"help inf", "egadrv: unknown command 'inf' (did you mean info?)"},
        {"run S --taget native", "egadrv run: unknown option '--taget' (did you mean --target?); egadrv help run lists them"},
        {"run S --PNG x.png", "egadrv run: unknown option '--PNG' (did you mean --png?); egadrv help run lists them"},
        {"run S --frobnicate", "egadrv run: unknown option '--frobnicate'; egadrv help run lists them"},
        {"dosbox-demo --secnds 3", "egadrv dosbox-demo: unknown option '--secnds' (did you mean --seconds?); "
                                   "egadrv help dosbox-demo lists them"},
        {"info --cots", "egadrv info: unknown option '--cots' (did you mean --cost?); egadrv help info lists them"},
        {"run S --png", "egadrv run: --png needs a value (FILE)"},
        {"run S --target nativ", "egadrv run: unknown target 'nativ' (native, realmode, hle or dosbox)"},
        // An option that would be ignored on the target chosen.
        {"run S --driver x.drv", "egadrv run: --driver is for --target realmode, hle or dosbox: the native target "
                                 "runs the driver compiled into the tool"},
        {"run S --timeout 5", "egadrv run: --timeout is for --target dosbox"},
        {"run S --target realmode --dosbox dosbox-x", "egadrv run: --dosbox is for --target dosbox"},
        {"run /nonexistent/x.calls", "/nonexistent/x.calls: cannot read the script: No such file or directory"},
    };
    for (const ErrorCase& c : cases) {
        std::string arguments = c.arguments;
        if (size_t at = arguments.find(" S "); at != std::string::npos) arguments.replace(at, 3, ' ' + script + ' ');
        if (arguments.ends_with(" S")) arguments.replace(arguments.size() - 1, 1, script);
        const Outcome outcome = Egadrv(arguments);
        EXPECT_EQ(outcome.code, 2) << c.arguments;
        EXPECT_NE(('\n' + outcome.output).find('\n' + std::string(c.message) + '\n'), std::string::npos)
            << c.arguments << "\n" << outcome.output;
    }
}

// A script that cannot run leaves its message alone: demo names no picture
// for it, info --cost prints no table before it.
TEST(CommandLine, a_bad_script_gets_its_message_and_nothing_else) {
    const fs::path examples = fs::temp_directory_path() / (std::to_string(getpid()) + "-egadrv_bad_script");
    fs::create_directories(examples);
    std::ofstream(examples / "bad.calls") << "DrawLine 0 0\n";
    std::ofstream(examples / "good.calls") << "OpenGraphics 1\nFillRect 0 0 9 9\n";
    const fs::path pictures = examples / "pictures";
    const std::string message =
        (examples / "bad.calls").string() + ":1:1: DrawLine takes 4 arguments (word word word word), got 2\n";

    const Outcome demo = Egadrv("demo '" + examples.string() + "' '" + pictures.string() + "'");
    EXPECT_EQ(demo.code, 2);
    EXPECT_EQ(demo.output, message + (pictures / "good.png").string() + "\n");
    EXPECT_FALSE(fs::exists(pictures / "bad.png"));
    EXPECT_TRUE(fs::exists(pictures / "good.png"));

    const Outcome cost = Egadrv("info --cost '" + (examples / "bad.calls").string() + "'");
    EXPECT_EQ(cost.code, 2);
    EXPECT_EQ(cost.output, message);
    fs::remove_all(examples);
}

TEST(CommandLine, dash_reads_the_script_from_standard_input) {
    const std::string good = ScriptFile("egadrv_stdin_good.calls", "OpenGraphics 1\nGetColour\n");
    const std::string bad = ScriptFile("egadrv_stdin_bad.calls", "OpenGraphics 1\nDrawLin 0 0 9 9\n");

    const Outcome fromFile = Egadrv("run " + good);
    const Outcome fromPipe = Egadrv("run -", "cat '" + good + "' | ");
    EXPECT_EQ(fromFile.code, 0) << fromFile.output;
    EXPECT_NE(fromFile.output.find("GetColour 15\n"), std::string::npos) << fromFile.output;
    EXPECT_EQ(fromPipe.code, fromFile.code);
    EXPECT_EQ(fromPipe.output, fromFile.output);

    const Outcome badPipe = Egadrv("run -", "cat '" + bad + "' | ");
    EXPECT_EQ(badPipe.code, 2);
    EXPECT_EQ(badPipe.output, "-:2:1: unknown operation or directive 'DrawLin' (did you mean DrawLine?)\n");
}

// Input without end or without line ends must end in a script error at the
// place, read in bounded memory, and a bad last line must leave every line
// before it unrun. The address-space limit turns a reader that keeps what it
// reads into a failure (ASan reserves more than it, so there it goes).
TEST(CommandLine, endless_or_overlong_input_is_a_script_error_in_bounded_memory) {
    const std::string limit = testing_egadrv::AddressSpaceLimit(2000000);
    std::string line = "DrawLine";
    while (line.size() < 3 << 20) line += " 1";  // three times the longest line
    const std::string longLine = ScriptFile("egadrv_long_line.calls", line + "\n");
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "OpenGraphics 1\nGetColour\n";
    const std::string badLast = ScriptFile("egadrv_bad_last.calls", lines + "GetColour 1\n");
    struct Case {
        std::string arguments;
        std::string message;  // all it prints
    };
    const Case cases[] = {
        {"run /dev/zero", "/dev/zero:1:1: a NUL byte: a script is text (\\0 in a string)\n"},
        {"run - < /dev/zero", "-:1:1: a NUL byte: a script is text (\\0 in a string)\n"},
        {"run '" + longLine + "'", longLine + ":1:1048577: line longer than 1048576 bytes\n"},
        {"run - < '" + longLine + "'", "-:1:1048577: line longer than 1048576 bytes\n"},
        {"run '" + badLast + "' --target realmode",
         badLast + ":40001:11: GetColour takes no arguments, got 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = Egadrv(c.arguments, limit);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_EQ(outcome.output, c.message);
    }
    fs::remove(longLine);
    fs::remove(badLast);
}

// A driver whose load routine loops writing outside its memory ends at the
// instruction bound with the first guard records and a count of the rest.
TEST(CommandLine, a_driver_looping_out_of_bounds_ends_in_bounded_memory) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << "the real-mode driver is not built";
    const std::string limit = testing_egadrv::AddressSpaceLimit(2000000);
    std::ifstream in(host::DefaultDriverFile(), std::ios::binary);
    std::vector<char> driver{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(driver.size(), 0x200u);
    // At the load entry (image offset 0xDB): mov byte [0], 0; jmp back to it.
    const size_t entry = 16u * (static_cast<uint8_t>(driver[8]) | static_cast<uint8_t>(driver[9]) << 8) + 0xDB;
    const char loop[] = {'\xC6', '\x06', 0, 0, 0, '\xEB', '\xF9'};
    std::copy(std::begin(loop), std::end(loop), driver.begin() + static_cast<std::ptrdiff_t>(entry));
    const std::string file = ScriptFile("loop.drv", std::string(driver.begin(), driver.end()));
    const std::string script = ScriptFile("loop.calls", "OpenGraphics 1\n");
    const Outcome outcome = Egadrv("run '" + script + "' --target realmode --driver '" + file + "'", limit);
    EXPECT_EQ(outcome.code, 3) << outcome.output.substr(0, 400);
    EXPECT_NE(outcome.output.find("no return after"), std::string::npos);
    EXPECT_NE(outcome.output.find("more records not kept"), std::string::npos);
    EXPECT_LT(outcome.output.size(), 20000u);
}

}  // namespace
