// The dosbox target's own machinery: the call list, the dump and its replay,
// and the clear failures when DOSBox cannot run, hangs or leaves no dump. The
// agreement of DOSBox with the model is tests/conformance.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include "host/host.h"
#include "mz/mz_header.h"
#include "tests/fixture.h"
#include "tests/tools/address_limit.h"
#include "tests/tools/example_scripts.h"
#include "tools/egadrv/dosbox.h"
#include "tools/egadrv/temp_directory.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// "EGAD", then the replies to: the load, GetColour, GetScreenExtent (two
// output words), expect pixel; no planes.
// clang-format off
std::vector<uint8_t> GoodDump() {
    return Bytes({'E', 'G', 'A', 'D',
                  0, 0x18, 0x03, 0, 0,                       // load: AX 0x0318, no console
                  0, 15, 0, 0, 0, 0, 0,                      // GetColour: AX 15, DX 0
                  0, 0, 0, 0, 0, 0x7F, 0x02, 0xC7, 0, 0, 0,  // GetScreenExtent: 639, 199
                  0, 0, 0, 0,                                // pixel 0
                  0});                                       // no graphics
}
// clang-format on

const char goodScript[] = "GetColour\nGetScreenExtent\nexpect pixel 1 1 0\n";

tool::CallList List() { return tool::CompileCallList(script::ParseScript(goodScript, "t.calls")); }

TEST(DosboxDump, is_read_in_the_shape_of_its_call_list) {
    tool::Dump dump = tool::ParseDump(List(), GoodDump());
    ASSERT_EQ(dump.replies.size(), 4u);
    EXPECT_EQ(dump.replies[0].ax, 0x0318);
    EXPECT_EQ(dump.replies[1].ax, 15);
    EXPECT_EQ(dump.replies[2].outputs, (std::vector<std::vector<uint8_t>>{{0x7F, 0x02}, {0xC7, 0}}));
    EXPECT_FALSE(dump.graphics);
    EXPECT_EQ(dump.Pixels(), std::vector<uint8_t>(640 * 200, 0));

    tool::DumpSession session(dump);
    std::ostringstream out, err;
    EXPECT_EQ(script::RunScript(script::ParseScript(goodScript, "t.calls"), session, out, err), script::exitOk);
    EXPECT_EQ(out.str(), "GetColour 15\nGetScreenExtent x=639 y=199\n");
    EXPECT_EQ(err.str(), "");
}

// A dump read as the tool reads it, a reply at a time, against goodScript
// read from a file as a stream.
struct StreamedDump {
    explicit StreamedDump(const std::vector<uint8_t>& bytes)
        : folder("egadrv-test"),
          script(Written(folder, goodScript)),
          in(std::string(bytes.begin(), bytes.end())),
          dump(in, script) {}
    static std::string Written(const tool::TempDirectory& folder, const std::string& text) {
        std::ofstream(folder / "t.calls") << text;
        return folder / "t.calls";
    }

    tool::TempDirectory folder;
    script::ScriptFile script;
    std::istringstream in;
    tool::DumpFile dump;
};

TEST(DosboxDump, names_where_a_bad_dump_breaks_off) {
    struct Case {
        size_t keep;  // bytes of the good dump kept
        std::vector<uint8_t> tail;
        const char* message;
    };
    const Case cases[] = {
        {0, Bytes({'E', 'G', 'A', 'X'}), "the dump does not start with EGAD"},
        {2, {}, "the dump ends at byte 2, in its magic"},
        {12, {}, "the dump ends at byte 12, in the reply to record 1"},
        {31, {}, "the dump ends at byte 31, in the planes"},
        {31, Bytes({1}), "the dump ends at byte 32, in the planes"},  // graphics, but no planes
        {32, Bytes({9}), "the dump has bytes after its planes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<uint8_t> dump = GoodDump();
        dump.resize(c.keep);
        dump.insert(dump.end(), c.tail.begin(), c.tail.end());
        try {
            tool::ParseDump(List(), dump);
            ADD_FAILURE() << "parsed";
        } catch (const tool::DosboxError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The tool's reader refuses it alike, before the replay.
        try {
            StreamedDump streamed(dump);
            ADD_FAILURE() << "read";
        } catch (const tool::DosboxError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A run replayed from a dump file, a reply at a time, as the tool does:
// the same lines, messages and screen as from the dump in memory.
TEST(DosboxDump, a_dump_file_replays_as_the_dump_in_memory) {
    std::vector<uint8_t> failed =
        Bytes({'E', 'G', 'A', 'D', 0, 0x18, 0x03, 0, 0, 0, 15, 0, 0, 0, 0, 0, 1, 2, 'n', 'o', 0});
    std::vector<uint8_t> graphics = GoodDump();
    graphics.back() = 1;
    for (int plane = 0; plane < calls::planeCount; ++plane)
        for (int i = 0; i < calls::planeBytes; ++i) graphics.push_back(static_cast<uint8_t>(i * (plane + 3) >> 4));
    for (const std::vector<uint8_t>* bytes : {&graphics, &failed}) {
        SCOPED_TRACE(bytes == &failed ? "failed" : "graphics");
        StreamedDump file(*bytes);
        tool::DumpSession streamed(file.dump);
        std::ostringstream out, err;
        const int code = script::RunScript(script::CheckedScript{file.script}, streamed, out, err);

        const tool::Dump dump = tool::ParseDump(List(), *bytes);
        tool::DumpSession held(dump);
        std::ostringstream heldOut, heldErr;
        EXPECT_EQ(code, script::RunScript(script::ParseScript(goodScript, file.script.path()), held, heldOut, heldErr));
        EXPECT_EQ(out.str(), heldOut.str());
        EXPECT_EQ(err.str(), heldErr.str());
        EXPECT_TRUE(file.dump.Pixels() == dump.Pixels());
    }
}

// A failed reply stops the replay where the DOS host stopped, with its reason.
TEST(DosboxDump, a_failed_call_stops_the_run_with_the_host_program_s_reason) {
    std::vector<uint8_t> bytes = Bytes({'E', 'G', 'A', 'D', 0, 0x18, 0x03, 0, 0, 0, 15, 0, 0, 0, 0, 0, 1, 5});
    for (char c : std::string("oops!")) bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
    tool::Dump dump = tool::ParseDump(List(), bytes);
    tool::DumpSession session(dump);
    std::ostringstream out, err;
    EXPECT_EQ(script::RunScript(script::ParseScript(goodScript, "t.calls"), session, out, err), script::exitCallFailed);
    EXPECT_EQ(out.str(), "GetColour 15\n");
    EXPECT_EQ(err.str(), "t.calls:2: GetScreenExtent failed: oops!\n");
}

TEST(DosboxCallList, holds_each_statement_that_reaches_the_driver_or_dos) {
    tool::CallList list =
        tool::CompileCallList(script::ParseScript("load 0xA55B\nSetColour 3\nGetColour\nexpect result 3\ndos-take 16\n"
                                                  "OpenGraphics 2\nexpect pixel 639 199 4\ndos-leave 0x400\n",
                                                  "t.calls"));
    // clang-format off
    const std::vector<uint8_t> expected = Bytes({
        'E', 'G', 'A', 'C',
        calls::load, 0x5B, 0xA5,
        calls::call, 8, 2, 1, calls::word, 3, 0,
        calls::call, 7, 0, 0,
        calls::dosTake, 16, 0,
        calls::call, 0, 10, 3, calls::output, 2, 0, 0xFF, 0xFF, calls::word, 2, 0, calls::output, 1, 0, 0xFF,
        calls::pixel, 0x7F, 0x02, 199, 0,
        calls::dosLeave, 0x00, 0x04,
        calls::end,
    });
    // clang-format on
    EXPECT_EQ(list.bytes, expected);
    ASSERT_EQ(list.records.size(), 7u);
    EXPECT_EQ(list.records[4].outputSizes, (std::vector<uint16_t>{2, 1}));
}

std::string RunFailure(const tool::DosboxOptions& options) {
    try {
        tool::RunDosbox(List(), options);
    } catch (const tool::DosboxError& e) {
        return e.what();
    }
    return "no error";
}

std::string Executable(const tool::TempDirectory& dir, const std::string& name, const std::string& text) {
    std::string path = dir / name;
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

TEST(DosboxRun, fails_clearly_when_dosbox_cannot_run_hangs_or_leaves_no_dump) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    tool::DosboxOptions missing;
    missing.dosbox = "/nonexistent/dosbox";
    EXPECT_EQ(RunFailure(missing), "cannot start /nonexistent/dosbox (scripts/setup installs the dosbox package)");

    tool::TempDirectory dir("egadrv-test");
    tool::DosboxOptions silent;
    silent.dosbox = Executable(dir, "fake_dosbox_silent", "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(RunFailure(silent), silent.dosbox + " (exit status 0) wrote no dump");

    tool::DosboxOptions hanging;
    hanging.dosbox = Executable(dir, "fake_dosbox_hanging", "#!/bin/sh\nexec sleep 60\n");
    hanging.timeoutSeconds = 1;
    EXPECT_EQ(RunFailure(hanging), hanging.dosbox + " did not finish within 1 s; killed");

    // What the loader says of a broken SDL is the whole story; stdout is DOSBox's banner.
    tool::DosboxOptions broken;
    broken.dosbox = Executable(dir, "fake_dosbox_broken",
                               "#!/bin/sh\necho DOSBox version 0.74-3\n"
                               "echo 'dosbox: error while loading shared libraries: libSDL-1.2.so.0' >&2\nexit 127\n");
    const std::string said = "; it said: dosbox: error while loading shared libraries: libSDL-1.2.so.0";
    EXPECT_EQ(RunFailure(broken), broken.dosbox + " (exit status 127) wrote no dump" + said);
    tool::DemoOptions demo;
    demo.dosbox = broken.dosbox;
    demo.automatic = true;
    try {
        tool::RunDosboxDemo({script::ParseScript(goodScript, "t.calls")}, demo);
        ADD_FAILURE() << "the demo ran";
    } catch (const tool::DosboxError& e) {
        EXPECT_EQ(std::string(e.what()), broken.dosbox + " (exit status 127) failed" + said);
    }
}

// Sets an environment variable for one test, or unsets it for a null value.
class Environment {
  public:
    Environment(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        if (old) old_ = old;
        had_ = old != nullptr;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~Environment() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// The run folder's path reaches DOSBox only as its working directory, so a
// quote or a space in the temporary folder cannot break its configuration.
TEST(DosboxRun, runs_in_a_temporary_folder_with_a_quote_and_a_space) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    tool::TempDirectory dir("egadrv-test");
    const fs::path odd = dir.path() / "say \"ega\" here";
    fs::create_directory(odd);
    Environment tmpdir("TMPDIR", odd.c_str());
    tool::Dump dump;
    try {
        dump = tool::ParseDump(List(), tool::RunDosbox(List(), {}));
    } catch (const tool::DosboxError& e) {
        FAIL() << e.what();
    }
    ASSERT_EQ(dump.replies.size(), 4u);
    EXPECT_EQ(dump.replies[1].ax, 15);
    EXPECT_TRUE(fs::is_empty(odd));
}

// DOSBox with no display shows nothing and never ends.
TEST(DosboxDemo, a_window_with_no_display_is_an_error) {
    Environment display("DISPLAY", nullptr);
    Environment video("SDL_VIDEODRIVER", nullptr);
    tool::DemoOptions options;
    options.dosbox = "/nonexistent/dosbox";
    try {
        tool::RunDosboxDemo({script::ParseScript(goodScript, "t.calls")}, options);
        ADD_FAILURE() << "the demo ran";
    } catch (const tool::DosboxError& e) {
        EXPECT_EQ(std::string(e.what()), "no display for the DOSBox window: DISPLAY is not set");
    }
}

// SIGINT or SIGTERM to the tool while DOSBox runs: DOSBox is killed, the run
// folder goes, and the tool dies of the signal, as a shell expects.
TEST(DosboxRun, a_signal_ends_dosbox_and_removes_the_run_folder) {
    tool::TempDirectory dir("egadrv-test");
    const std::string pidFile = dir / "dosbox.pid";
    std::string fake = Executable(dir, "fake_dosbox", "#!/bin/sh\necho $$ > '" + pidFile + "'\nexec sleep 60\n");
    std::ofstream(dir / "t.calls") << goodScript;
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directory(tmp);
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        fs::remove(pidFile);
        std::string tool = EGADRV_TOOL, run = "run", target = "--target", dosbox = "dosbox", option = "--dosbox",
                    script = dir / "t.calls", tmpdir = "TMPDIR=" + tmp.string();
        char* argv[] = {tool.data(),   run.data(),  target.data(), dosbox.data(),
                        option.data(), fake.data(), script.data(), nullptr};
        char* envp[] = {tmpdir.data(), nullptr};
        // A test runner may have the signals ignored; the tool must see them.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &stops);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, tool.c_str(), nullptr, &attributes, argv, envp), 0);
        posix_spawnattr_destroy(&attributes);

        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        pid_t dosboxPid = 0;
        while (!(std::ifstream(pidFile) >> dosboxPid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(dosboxPid, 0) << "the fake DOSBox never started";
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_TRUE(kill(dosboxPid, 0) != 0 && errno == ESRCH) << "DOSBox still runs";
        EXPECT_TRUE(fs::is_empty(tmp));
    }
}

// A driver whose Reserved18 entry is the far return that removes nothing: the
// DOS host program sees SP six bytes short and stops, naming what it saw.
TEST(DosboxRun, the_host_program_stops_a_call_that_breaks_the_convention) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    std::ifstream in(host::DefaultDriverFile(), std::ios::binary);
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    size_t slot18 = mz::headerBytes + mz::tableOffset + 2 * 18;
    file[slot18] = mz::stubsOffset;
    file[slot18 + 1] = 0;
    tool::TempDirectory dir("egadrv-test");
    const std::string broken = dir / "broken_slot18.drv";
    std::ofstream(broken, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    script::Script script = script::ParseScript("GetColour\nReserved18 1 2 3\nGetColour\n", "t.calls");
    tool::CallList list = tool::CompileCallList(script);
    tool::DosboxOptions options;
    options.driverFile = broken;
    tool::Dump dump;
    try {
        dump = tool::ParseDump(list, tool::RunDosbox(list, options));
    } catch (const tool::DosboxError& e) {
        FAIL() << e.what();
    }
    tool::DumpSession session(dump);
    std::ostringstream out, err;
    EXPECT_EQ(script::RunScript(script, session, out, err), script::exitCallFailed);
    EXPECT_EQ(out.str(), "GetColour 15\n");
    EXPECT_TRUE(err.str().starts_with("t.calls:2: Reserved18 failed: returned with SP 0x")) << err.str();
    EXPECT_TRUE(err.str().find(", expected 0x") != std::string::npos) << err.str();
}

}  // namespace

namespace {

// The demo run headless pressing its own keys: every example is shown, the
// arrow cursor moved on the first and the pop-up opened and closed on the
// second, and no call broke the convention (it would say which and stop).
TEST(DosboxDemo, shows_every_example_with_the_cursor_and_the_pop_up) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    std::vector<script::Script> pictures;
    for (const fs::path& path : testing_egadrv::ExampleScripts()) pictures.push_back(script::ReadScript(path.string()));
    ASSERT_GE(pictures.size(), 2u);
    tool::DemoOptions options;
    options.automatic = true;
    options.seconds = 90;
    tool::DemoOutcome outcome = tool::RunDosboxDemo(pictures, options);
    EXPECT_EQ(outcome.said, "egademo: " + std::to_string(pictures.size()) + " pictures shown");
}

}  // namespace

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without the line's end.
std::string ReadText(const fs::path& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ToolOutcome {
    int code = -1;
    std::string output;  // stdout and stderr together
};

// `egadrv ARGUMENTS` run in `dir`, as a user runs it, after the shell
// commands `before`.
ToolOutcome Egadrv(const fs::path& dir, const std::string& arguments, const std::string& before = "") {
    const std::string command = before + "cd '" + dir.string() + "' && '" EGADRV_TOOL "' " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    ToolOutcome outcome;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// DOS places blocks elsewhere than the model: a segment that is printed, but
// for 0 (no block), is compared as S.
std::string WithoutSegments(const std::string& output) {
    static const std::regex segment("(segment=)0x[0-9A-F]{4}|0x(?!0000)[0-9A-F]{4}(:0x)");
    return std::regex_replace(output, segment, "$1S$2");
}

// A call list of 170 KiB, 80,000 bytes of it the data of two calls, and 70 KiB
// of replies: none of it fits in one segment of the DOS host.
std::string LongScript() {
    std::string text = "OpenGraphics 1\nSetClipWindow 0 0 639 199\nSetColour 13\n";
    for (int call = 0; call < 2; ++call) {
        text += "DrawDots 10000 [" + std::to_string(10 + call * 300) + " 20";
        for (int i = 1; i < 10000; ++i) text += i % 100 ? " 1 0" : " -99 1";
        text += "]\n";
    }
    for (int i = 0; i < 10000; ++i)
        text += "DrawLine " + std::to_string(i % 640) + " 0 " + std::to_string(i * 7 % 640) + " 199\n";
    return text + "GetColour\nexpect pixel 10 20 13\n";
}

const char captureScript[] =
    "OpenGraphics 1\nSetClipWindow 0 0 639 199\nSetColour 15\n"
    "DrawLine 0 0 639 199\nFillRect 100 40 300 60\nDrawText \"on paper\" 320 100\n"
    "CaptureScanlines 0 3\nCaptureScanlines 30 300\n"
    // The ScratchBuffer is drawn over after the last capture.
    "MoveTo 0 0\nDrawBitmap [0xFF 0xFF] 16 1 300 100 15 0 1\nFillRect 0 0 639 199\n";

struct AgreementCase {
    const char* name;
    std::string script;
    const char* options;               // after `egadrv run t.calls --target T`
    std::vector<const char*> outputs;  // files the options name; compared, missing or not
    int exit;
};

// The same script through the tool on the native target and under DOSBox:
// the same exit code, lines and messages, and the same files.
TEST(DosboxRun, runs_any_script_the_native_target_runs) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    const AgreementCase cases[] = {
        {"a call list, its data and its replies past 64 KiB", LongScript(), "--pixels screen.pixels",
         {"screen.pixels"}, 0},
        {"--capture: the last capture as its call left it", captureScript, "--capture capture.png --png screen.png",
         {"capture.png", "screen.png"}, 0},
        {"--capture: the last capture found no ScratchBuffer",
         "OpenGraphics 1\nCaptureScanlines 0 3\nReleaseBuffers\nCaptureScanlines 0 10\n", "--capture capture.png",
         {"capture.png"}, 3},
    };
    for (const AgreementCase& c : cases) {
        SCOPED_TRACE(c.name);
        tool::TempDirectory native("egadrv-test"), dosbox("egadrv-test");
        for (const tool::TempDirectory* dir : {&native, &dosbox}) std::ofstream(*dir / "t.calls") << c.script;
        ToolOutcome model = Egadrv(native.path(), std::string("run t.calls --target native ") + c.options);
        ToolOutcome dos = Egadrv(dosbox.path(), std::string("run t.calls --target dosbox ") + c.options);
        EXPECT_EQ(model.code, c.exit) << model.output;
        EXPECT_EQ(dos.code, model.code) << dos.output;
        EXPECT_EQ(WithoutSegments(dos.output), WithoutSegments(model.output));
        for (const char* file : c.outputs) {
            SCOPED_TRACE(file);
            EXPECT_EQ(fs::exists(dosbox / file), fs::exists(native / file));
            EXPECT_TRUE(ReadBytes(dosbox / file) == ReadBytes(native / file));
        }
    }
}

// A million calls under DOSBox in 128 MiB of address space: the call list
// (7 MB), the replies (7 MB) and the statements they come from (some 400 MB
// held as parsed) must never be in memory whole. A stand-in for DOSBox
// leaves the dump the real one would once it found the whole call list in
// place, so that only the tool's own work takes time. (ASan reserves more
// than the limit, so there it goes.)
TEST(DosboxRun, a_million_calls_run_in_bounded_memory) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    const std::string limit = testing_egadrv::AddressSpaceLimit(131072);
    constexpr int calls = 1000000;
    std::string script;
    std::vector<uint8_t> list = {'E', 'G', 'A', 'C', calls::load, 0x5A, 0xA5};
    std::vector<uint8_t> dump = {'E', 'G', 'A', 'D', 0, 0x18, 0x03, 0, 0};  // load: AX 0x0318
    for (int i = 0; i < calls; ++i) {
        script += "SetColour 3\n";
        list.insert(list.end(), {calls::call, 8, 2, 1, calls::word, 3, 0});
        dump.insert(dump.end(), {0, 0, 0, 0, 0, 0, 0});
    }
    script += "GetColour\n";
    list.insert(list.end(), {calls::call, 7, 0, 0, calls::end});
    dump.insert(dump.end(), {0, 3, 0, 0, 0, 0, 0, 0});  // GetColour: AX 3; then no graphics
    tool::TempDirectory dir("egadrv-test");
    std::ofstream(dir / "t.calls") << script;
    WriteBytes(dir / "list.bin", list);
    WriteBytes(dir / "dump.bin", dump);
    const std::string fake = dir / "fake_dosbox";
    std::ofstream(fake) << "#!/bin/sh\ncmp -s CALLS.BIN '" << dir / "list.bin"
                        << "' && exec cp '" << dir / "dump.bin"
                        << "' DUMP.BIN\n";
    fs::permissions(fake, fs::perms::owner_all);

    ToolOutcome outcome = Egadrv(dir.path(), "run t.calls --target dosbox --dosbox '" + fake + "'", limit);
    EXPECT_EQ(outcome.code, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "GetColour 3\n");
}

// A load routine that writes interface number 12 in the LoadRecord and
// returns, writing nothing else (not even on the caller's stack).
// clang-format off
constexpr uint8_t otherInterfaceLoad[] = {
    0x89, 0xE3,                    // mov bx, sp
    0x36, 0xC4, 0x5F, 0x04,        // les bx, ss:[bx+4]: the LoadRecord
    0x26, 0xC7, 0x07, 0x0C, 0x00,  // mov word es:[bx], 12
    0xCA, 0x04, 0x00,              // retf 4
};
// clang-format on

struct BadDriver {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;  // the built driver's bytes; none: no file
    const char* message;                              // what both targets say of it
};

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Each file is refused with the same words on the realmode target and under
// DOSBox: the header's faults at their byte, the load's as the load failing.
TEST(DosboxRun, a_bad_driver_file_gets_the_realmode_target_s_message) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    const BadDriver cases[] = {
        {"truncated", [](auto& f) { f.resize(1000); },
         "egadrv run: bad.drv: byte 0x4: the header describes "},
        {"no MZ", [](auto& f) { f[0] = 'X'; }, "egadrv run: bad.drv: byte 0x0: no 'MZ' signature"},
        {"a header of 16 paragraphs", [](auto& f) { PutWord(f, 8, 16); },
         "egadrv run: bad.drv: byte 0x8: header of 16 paragraphs, expected 32"},
        {"a relocation outside the image",
         [](auto& f) {
             PutWord(f, mz::relocationTableOffset, 0xFFF0);
             PutWord(f, mz::relocationTableOffset + 2, 0x0FFF);
         },
         "egadrv run: bad.drv: byte 0x1C: relocation 0 points outside the image"},
        {"a '$' in the notice", [](auto& f) { f[mz::headerBytes + mz::noticeOffset + 5] = '$'; },
         "egadrv run: bad.drv: byte 0x20C: the notice holds a control character or '$'"},
        {"no file", [](auto& f) { f.clear(); }, "egadrv run: bad.drv: cannot open the driver file"},
        {"another interface",
         [](auto& f) {
             std::copy(std::begin(otherInterfaceLoad), std::end(otherInterfaceLoad),
                       f.begin() + mz::headerBytes + mz::loadRoutine);
         },
         "t.calls: load failed: returned with interface number 0x000C, this host's is 0x000D"},
    };
    const std::vector<uint8_t> good = ReadBytes(host::DefaultDriverFile());
    for (const BadDriver& c : cases) {
        SCOPED_TRACE(c.name);
        tool::TempDirectory dir("egadrv-test");
        std::vector<uint8_t> file = good;
        c.spoil(file);
        if (!file.empty()) WriteBytes(dir / "bad.drv", file);
        std::ofstream(dir / "t.calls") << goodScript;
        ToolOutcome realmode = Egadrv(dir.path(), "run t.calls --target realmode --driver bad.drv");
        ToolOutcome dosbox = Egadrv(dir.path(), "run t.calls --target dosbox --driver bad.drv");
        EXPECT_EQ(realmode.code, script::exitCallFailed);
        EXPECT_TRUE(realmode.output.starts_with(c.message)) << realmode.output;
        EXPECT_EQ(dosbox.code, realmode.code);
        EXPECT_EQ(dosbox.output, realmode.output);
    }
}

bool OnPath(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Two screenshots at once, each run in a folder of its own: each gets a display
// and leaves a new picture where it ran; the README's picture stays as it is.
TEST(DosboxDemo, screenshots_go_to_new_files_on_displays_of_their_own) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    for (const char* program : {"Xvfb", "xdotool", "xwd"})
        if (!OnPath(program)) GTEST_SKIP() << program << " is not installed (scripts/setup screenshot)";
    const fs::path root = testing_egadrv::ExamplesDir().parent_path();
    const std::vector<uint8_t> readme = ReadBytes(root / "docs/dosbox-demo.png");
    tool::TempDirectory first("egadrv-test"), second("egadrv-test");
    std::string run;
    for (const tool::TempDirectory* dir : {&first, &second})
        run += "(cd '" + dir->path().string() + "' && EGADRV='" EGADRV_TOOL "' '" +
               (root / "scripts/dosbox-screenshot").string() + "' 3 >said 2>&1; echo $? >status) & ";
    ASSERT_EQ(std::system((run + "wait").c_str()), 0);
    for (const tool::TempDirectory* dir : {&first, &second}) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir->path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), 3u) << ReadText(dir->path() / "said");
        EXPECT_TRUE(names[0].starts_with("dosbox-3-") && names[0].ends_with(".png")) << names[0];
        EXPECT_EQ(ReadText(dir->path() / "said"), "./" + names[0]);
        EXPECT_EQ(ReadText(dir->path() / "status"), "0");
        EXPECT_TRUE(ReadBytes(dir->path() / names[0]).size() > 1000);
    }
    EXPECT_TRUE(ReadBytes(root / "docs/dosbox-demo.png") == readme);
}

}  // namespace
