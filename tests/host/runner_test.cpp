#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/script/runner.h"
#include "host/script/script.h"
#include "tests/fixture.h"
#include "tests/tools/example_scripts.h"

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Runs a script on a fresh native host; `prepare` may touch the machine first.
template <typename Prepare>
Outcome RunText(const std::string& text, Prepare prepare) {
    script::Script script = script::ParseScript(text, "t.calls");
    host::Host host(host::Target::native);
    prepare(host);
    std::ostringstream out, err;
    int code = script::RunScript(script, host, out, err);
    return {code, out.str(), err.str()};
}
Outcome RunText(const std::string& text) {
    return RunText(text, [](host::Host&) {});
}

struct Case {
    const char* script;
    int code;
    const char* out;
    const char* err;
};

TEST(ScriptRunner, prints_results_and_host_output_and_sets_the_exit_code) {
    const Case cases[] = {
        {"GetColour\nSetColour 3\nGetColour\nGetScale\nGetScreenExtent\nDrawLine 0 0 9 9", script::exitOk,
         "GetColour 15\nGetColour 3\nGetScale 1\nGetScreenExtent x=639 y=199\n",
         "t.calls:6: warning: DrawLine before OpenGraphics: outside graphics mode the targets do not agree on the "
         "screen\n"},
        // Before any buffers the scratch pointer is null.
        {"GetScratchBuffer\nexpect result 0 0", script::exitOk, "GetScratchBuffer 0x0000:0x0000\n", ""},
        // With less free memory than the scratch buffer: status 8, segment left as the runner filled it.
        {"dos-leave 0x300\nOpenGraphics 1", script::exitOk, "OpenGraphics segment=0xFFFF status=8\n", ""},
        // Host output a call writes is printed: before any buffers the capture
        // record points at no image.
        {"CaptureScanlines 0 1\nShowBanner", script::exitOk,
         "CaptureScanlines image=0x0000:0x0000 rowBytes=80\n",
         "t.calls:1: warning: CaptureScanlines before OpenGraphics: outside graphics mode the targets do not agree on "
         "the screen\n"
         "t.calls:2: warning: ShowBanner before OpenGraphics: outside graphics mode the targets do not agree on the "
         "screen\n"},
        // Failed expectations are reported and the run goes on.
        {"SetColour 3\nGetColour\nexpect result 4\nexpect pixel 0 0 1\nGetScale\nexpect result 1", script::exitExpectFailed,
         "GetColour 3\nGetScale 1\n",
         "t.calls:3: expect failed: GetColour returned 3, expected 4\n"
         "t.calls:4: expect failed: pixel (0, 0) is 0, expected 1\n"},
        {"GetScratchBuffer\nexpect result 0x9BFF 0", script::exitExpectFailed, "GetScratchBuffer 0x0000:0x0000\n",
         "t.calls:2: expect failed: GetScratchBuffer returned 0x0000:0x0000, expected 0x9BFF:0x0000\n"},
        // expect output compares what a call wrote by the field its line prints.
        {"GetScreenExtent\nexpect output x 639\nexpect output y 200", script::exitExpectFailed,
         "GetScreenExtent x=639 y=199\n", "t.calls:3: expect failed: GetScreenExtent wrote y=199, expected 200\n"},
        {"dos-leave 0x300\nOpenGraphics 1\nexpect output status 8\nexpect output segment 0xFFFF", script::exitOk,
         "OpenGraphics segment=0xFFFF status=8\n", ""},
        {"OpenGraphics 1\nCaptureScanlines 0 1\nexpect output rowBytes 81\nexpect output image 0x9BFF 0\n"
         "expect output image 0 0",
         script::exitExpectFailed, "OpenGraphics segment=0x9BFF status=0\nCaptureScanlines image=0x9BFF:0x0000 rowBytes=80\n",
         "t.calls:3: expect failed: CaptureScanlines wrote rowBytes=80, expected 81\n"
         "t.calls:5: expect failed: CaptureScanlines wrote image=0x9BFF:0x0000, expected 0x0000:0x0000\n"},
        {"expect console \"hello\"", script::exitExpectFailed, "",
         "t.calls:1: expect failed: console is \"\", expected \"hello\"\n"},
        // A directive that cannot be carried out stops the run.
        {"GetScale\ndos-take 0xFFFF\nGetColour", script::exitCallFailed, "GetScale 1\n", "t.calls:2: dos-take 65535"},
        // Exactly that many paragraphs, or the run stops: less cannot be made more.
        {"dos-leave 40000\nGetScale", script::exitCallFailed, "",
         "t.calls:1: dos-leave 40000: largest free block is only "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome run = RunText(c.script);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err);
        if (*c.err == '\0') {
            EXPECT_EQ(run.err, "");
        }
    }
}

// Warned of from the script alone, before the run, so every target warns
// alike: once per call that touches the screen while graphics is off. The run
// and its exit code stay what they were.
TEST(ScriptRunner, warns_of_each_screen_call_outside_graphics_mode) {
    struct WarnCase {
        const char* script;
        int code;
        std::vector<std::string> warnings;  // LINE: OPERATION before|after
    };
    const WarnCase cases[] = {
        {"DrawLine 0 0 9 9\nOpenGraphics 1\nDrawLine 0 0 9 9\nCloseGraphics\nFillRect 0 0 9 9\nexpect pixel 0 0 15",
         script::exitOk, {"1: DrawLine before OpenGraphics", "5: FillRect after CloseGraphics"}},
        // Settings, the pen and queries touch no screen.
        {"SetColour 3\nMoveTo 5 5\nGetColour\nSetClipWindow 0 0 9 9\nSetCursorStyle 1 4\nCloseGraphics\nReleaseBuffers",
         script::exitOk, {}},
        // Reading the screen counts as much as writing it.
        {"SaveScreenArea 0 0 7 7\nRestoreScreenArea\nCaptureScanlines 0 1", script::exitOk,
         {"1: SaveScreenArea before OpenGraphics", "2: RestoreScreenArea before OpenGraphics",
          "3: CaptureScanlines before OpenGraphics"}},
        {"OpenGraphics 1\nCloseGraphics\nOpenGraphics 1\nDrawText \"a\" 0 0\nCloseGraphics\nShowBanner\nPlaceCursor 1 5 5",
         script::exitOk, {"6: ShowBanner after CloseGraphics", "7: PlaceCursor after CloseGraphics"}},
        // An OpenGraphics DOS cannot serve still counts: the script decides.
        {"dos-leave 0x300\nOpenGraphics 1\nFillRect 0 0 9 9", script::exitOk, {}},
        // Lines the run never reaches are warned of too, and failures follow.
        {"dos-take 0xFFFF\nDrawOval 9 9 5 5 1", script::exitCallFailed, {"2: DrawOval before OpenGraphics"}},
        {"DrawDots 1 [4 4]\nexpect pixel 4 4 9", script::exitExpectFailed, {"1: DrawDots before OpenGraphics"}},
    };
    for (const WarnCase& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome run = RunText(c.script);
        EXPECT_EQ(run.code, c.code) << run.err;
        std::string warnings;
        for (const std::string& w : c.warnings)
            warnings += "t.calls:" + w.substr(0, w.find(':')) + ": warning:" + w.substr(w.find(':') + 1) +
                        ": outside graphics mode the targets do not agree on the screen\n";
        ASSERT_EQ(run.err.substr(0, warnings.size()), warnings);
        EXPECT_EQ(run.err.find("warning:", warnings.size()), std::string::npos) << run.err;
    }
}

TEST(ScriptRunner, draws_what_the_calls_ask_for) {
    Outcome run = RunText(
        "OpenGraphics 1\nSetClipWindow 0 0 639 199\nSetColour 12\nFillRect 10 10 19 19\n"
        "expect pixel 10 10 12\nexpect pixel 19 19 12\nexpect pixel 20 19 0\nexpect pixel 9 10 0\n"
        "SetColour 7\nDrawLine 0 100 639 100\nexpect pixel 320 100 8\n");
    EXPECT_EQ(run.code, script::exitOk) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(ScriptRunner, loads_with_the_scripts_magic_and_prints_the_notice) {
    Outcome quiet = RunText("GetScale");
    EXPECT_EQ(quiet.out, "GetScale 1\n");
    Outcome loud = RunText("load 0xA55B\nGetScale");
    EXPECT_EQ(loud.code, script::exitOk);
    ASSERT_EQ(loud.out.rfind("load ", 0), 0u) << loud.out;
    EXPECT_NE(loud.out.find("\nconsole \""), std::string::npos) << loud.out;
    EXPECT_NE(loud.out.find("\\r\\n\"\nGetScale 1\n"), std::string::npos) << loud.out;
}

TEST(ScriptRunner, dos_leave_leaves_the_largest_free_block_that_size) {
    for (uint16_t paragraphs : {0, 1, 0x401, 0x2000}) {
        SCOPED_TRACE(paragraphs);
        script::Script script = script::ParseScript("dos-leave " + std::to_string(paragraphs), "t.calls");
        host::Host host(host::Target::native);
        std::ostringstream out, err;
        EXPECT_EQ(script::RunScript(script, host, out, err), script::exitOk) << err.str();
        EXPECT_EQ(host.machine().dos.LargestFree(), paragraphs);
    }
}

TEST(ScriptRunner, stops_at_a_guard_record) {
    Outcome run = RunText("GetScale\nGetColour", [](host::Host& host) { host.machine().guard.Record("stray write"); });
    EXPECT_EQ(run.code, script::exitCallFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "t.calls: guard: stray write\n");
}

// `egadrv run` checks a script file in one pass and runs it in another; that
// must be the run of the parsed script: lines, messages (the warnings before
// the run among them), exit code and screen, on both targets.
TEST(ScriptRunner, a_script_file_runs_as_the_parsed_script) {
    std::vector<std::pair<std::string, std::string>> scripts = {
        {"empty.calls", ""},
        {"comments.calls", "# nothing but\n\n  # comments\n"},
        {"load.calls", "load 0xA55B\nGetScale\nexpect result 1\nexpect console \"x\"\n"},
        {"stops.calls", "OpenGraphics 1\nSetColour 3\nFillRect 0 0 9 9\ndos-take 0xFFFF\nGetColour\n"},
        {"expect.calls", "SetColour 4\nGetColour\nexpect result 5\nDrawLine 0 0 639 199\nexpect pixel 0 0 1\n"},
        {"warns.calls", "FillRect 0 0 9 9\nOpenGraphics 1\nCloseGraphics\nDrawLine 0 0 9 9\nGetColour"},
    };
    for (const std::filesystem::path& path : testing_egadrv::ExampleScripts()) {
        std::ifstream in(path, std::ios::binary);
        scripts.emplace_back(path.filename().string(),
                             std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       (std::to_string(getpid()) + "-egadrv_runner_file.calls");
    for (host::Target target : {host::Target::native, host::Target::realmode}) {
        for (const auto& [name, text] : scripts) {
            SCOPED_TRACE(std::string(host::TargetName(target)) + " " + name);
            // One host at a time: the native driver is bound to the last one made.
            if (!testing_egadrv::Built(target)) GTEST_SKIP() << testing_egadrv::notBuilt;
            std::ofstream(file, std::ios::binary) << text;
            auto h = std::make_unique<host::Host>(target);
            const testing_egadrv::Outcome parsed =
                testing_egadrv::RunOnHost(script::ParseScript(text, file.string()), *h);
            h = std::make_unique<host::Host>(target);
            script::ScriptFile scriptFile(file.string());
            std::ostringstream out, err;
            EXPECT_EQ(script::RunScript(script::CheckScript(scriptFile), *h, out, err), parsed.code);
            EXPECT_EQ(out.str(), parsed.out);
            EXPECT_EQ(err.str(), parsed.err);
            EXPECT_TRUE(script::ScreenPixels(h->machine().ega) == parsed.pixels) << "the screens differ";
        }
    }
    std::filesystem::remove(file);
}

// A call's data up to the host's data area (Host::dataRoom, each piece from an
// even offset) are placed and run; a byte more is a script error at the data,
// and the script does not run. Cut to 16 bits, 65,536 bytes used to pass as
// none and be written past the host's block.
class HostDataRoom : public ::testing::TestWithParam<host::Target> {};

TEST_P(HostDataRoom, data_that_fit_run_and_a_byte_more_is_a_script_error) {
    if (!testing_egadrv::Built(GetParam())) GTEST_SKIP() << testing_egadrv::notBuilt;
    constexpr size_t room = host::Host::dataRoom;
    // `characters` and the NUL after them.
    auto text = [](size_t characters) { return "DrawTextC 1 \"" + std::string(characters, 'A') + "\" 0 0"; };
    // `words` / 2 dots, each at (1, 1).
    auto dots = [](size_t words) {
        std::string call = "DrawDots " + std::to_string(words / 2) + " [";
        for (size_t i = 0; i < words; ++i) call += i ? " 1" : "1";
        return call + "]";
    };
    struct Edge {
        std::string call;
        size_t bytes;  // in the data area
        bool fits;
    };
    const Edge edges[] = {
        {text(room - 2), room, true},  // an odd size, rounded up
        {text(room - 1), room, true},
        {text(room), room + 2, false},
        {text(65535), 65536, false},
        {dots(room / 2), room, true},
        {dots(room / 2 + 1), room + 2, false},
        {dots(32768), 65536, false},
    };
    for (const Edge& edge : edges) {
        const std::string name = edge.call.substr(0, edge.call.find(' '));
        SCOPED_TRACE(name + ", " + std::to_string(edge.bytes) + " bytes");
        const std::string text = "OpenGraphics 1\n" + edge.call + "\nGetColour\n";
        if (!edge.fits) {
            try {
                script::ParseScript(text, "t.calls");
                ADD_FAILURE() << "parsed";
            } catch (const script::ScriptError& e) {
                EXPECT_EQ(e.line, 2);
                EXPECT_EQ(e.column, static_cast<int>(edge.call.find(name == "DrawDots" ? '[' : '"')) + 1);
                EXPECT_EQ(std::string(e.what()), name + ": the data take " + std::to_string(edge.bytes) +
                                                     " bytes; the host's data area holds 57088");
            }
            continue;
        }
        host::Host h(GetParam());
        const testing_egadrv::Outcome run = testing_egadrv::RunOnHost(script::ParseScript(text, "t.calls"), h);
        EXPECT_EQ(run.code, script::exitOk) << run.err;
        EXPECT_EQ(run.out, "OpenGraphics segment=0x9BFF status=0\nGetColour 15\n");
        EXPECT_EQ(run.err, "");
    }
}

EGADRV_TARGETS(HostDataRoom);

TEST(ScriptRunner, screen_pixels_are_row_major_values) {
    host::Host host(host::Target::native);
    pc::Ega& ega = host.machine().ega;
    ega.planes[0][0] = 0x80;                       // (0, 0): plane 0
    ega.planes[3][80 + 79] = 0x01;                 // (639, 1): plane 3
    ega.planes[1][199 * 80] = ega.planes[2][199 * 80] = 0x40;  // (1, 199): planes 1 and 2
    std::vector<uint8_t> pixels = script::ScreenPixels(ega);
    ASSERT_EQ(pixels.size(), 128000u);
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[640 + 639], 8);
    EXPECT_EQ(pixels[199 * 640 + 1], 6);
    EXPECT_EQ(pixels[1], 0);
    // Every bit of every plane where the adapter's model has it.
    for (int plane = 0; plane < 4; ++plane)
        for (size_t offset = 0; offset < 16000; ++offset)
            ega.planes[plane][offset] = static_cast<uint8_t>(offset * (2 * plane + 7) >> plane);
    pixels = script::ScreenPixels(ega);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(pixels[640 * y + x], ega.Pixel(x, y)) << x << ", " << y;
}

}  // namespace

namespace {

// The reference in docs/ carries the listing; a change to the table must reach it.
TEST(ScriptDocs, show_the_operation_listing_of_the_table) {
    std::filesystem::path doc =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "call-scripts.md";
    std::ifstream in(doc);
    ASSERT_TRUE(in) << doc;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("```\n" + script::OperationListing() + "```\n"), std::string::npos)
        << "paste the output of `egadrv run --list` into " << doc;
}

}  // namespace
