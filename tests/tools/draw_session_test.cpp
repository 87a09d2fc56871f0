// egadraw.com under DOSBox: the checked-in session (dos/draw/session.evt)
// played to its end must leave the screen `egadrv run` draws from the call
// script the program wrote of its display list, and a hardcopy that is a PBM
// of the canvas rows as they were captured, black where a pixel is not colour
// 0. The same DOSBox run plays sessions that go wrong: each must end in its
// own clear words.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/fixture.h"
#include "tests/tools/dos_program.h"
#include "tools/egadrv/temp_directory.h"

namespace {

namespace fs = std::filesystem;

const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();

using namespace testing_egadrv;

// A session that goes wrong, played in a folder of its own (C:\NAME) so that
// it finds none of the other's files; `files` are put there first.
struct BadRun {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;
    const char* said;           // the program's words, "" for none
    const char* statusMessage;  // the end of its status line in DRAWING.CAL, or null
};

const BadRun badRuns[] = {
    {"NOEVENTS", {}, "egadraw: SESSION.EVT: cannot open the session file\r\n", nullptr},
    {"BADEVENT",
     {{"SESSION.EVT", "move 1 2\n\njump 3\n"}},
     "egadraw: SESSION.EVT:3: not an event: move, press, release, click, key or type\r\n",
     nullptr},
    {"OFFSCRN", {{"SESSION.EVT", "move 640 10\n"}}, "egadraw: SESSION.EVT:1: x is a number from 0 to 639\r\n", nullptr},
    {"BADKEY",
     {{"SESSION.EVT", "key F13\n"}},
     "egadraw: SESSION.EVT:1: key takes one character, ^X or a key's name\r\n",
     nullptr},
    {"NOTADRAW", {{"SESSION.EVT", "key ^O\n"}, {"DRAWING.EGD", "EGADRAW?not one"}}, "", "is not a drawing DRAWING.EGD"},
    {"SHORT",
     {{"SESSION.EVT", "key ^O\n"}, {"DRAWING.EGD", std::string("EGADRAW\x1A\x02\x00", 10) + "cut"}},
     "",
     "is cut short DRAWING.EGD"},
    {"NOFILE", {{"SESSION.EVT", "key ^O\n"}}, "", "cannot open DRAWING.EGD"},
};

TEST(DrawSession, the_screen_is_egadrv_run_s_of_the_display_list_and_the_hardcopy_its_canvas) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << notBuilt;
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
    const fs::path program = fs::path(host::DefaultDriverFile()).parent_path() / "dos/egadraw.com";
    ASSERT_TRUE(fs::exists(program)) << program;
    tool::TempDirectory dir("egadrv-test");
    const fs::path at = dir.path();
    const std::string driver = Text(host::DefaultDriverFile());
    std::string autoexec = "EGADRAW /PLAY SESSION.EVT > SAID.TXT\n";
    WriteText(at / "EGADRV.DRV", driver);
    fs::copy_file(program, at / "EGADRAW.COM");
    fs::copy_file(root / "dos/draw/session.evt", at / "SESSION.EVT");
    for (const BadRun& bad : badRuns) {
        fs::create_directory(at / bad.name);
        WriteText(at / bad.name / "EGADRV.DRV", driver);
        for (const auto& [file, text] : bad.files) WriteText(at / bad.name / file, text);
        autoexec += std::string("cd \\") + bad.name + "\n..\\EGADRAW /PLAY SESSION.EVT > SAID.TXT\n";
    }
    ASSERT_EQ(RunDosBox(at, autoexec, 120), "");
    EXPECT_EQ(Text(at / "SAID.TXT"), "");

    // The script holds the redraw of every kind of shape the session drew.
    const std::string script = Text(at / "DRAWING.CAL");
    for (const char* call :
         {"OpenGraphics 4\n", "SetScale 2\n", "SetOrigin 0 10\n", "DrawGrid ", "DrawLine ", "DrawDashedLine ",
          "DrawBoldLine ", "DrawWideLine ", "DrawLineRel ", "FillRect ", "DrawOval ", "DrawThickArc ", "DrawText ",
          "DrawStrokeText \"R1 = 4k7\"", "DrawStrokeText [0 255]"})
        EXPECT_NE(script.find(call), std::string::npos) << "no " << call << "in DRAWING.CAL";

    const std::string run =
        "cd '" + at.string() + "' && '" EGADRV_TOOL "' run DRAWING.CAL --pixels model.pixels >/dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0);
    const std::string model = Text(at / "model.pixels");
    ASSERT_EQ(model.size(), 640u * 200u);
    const std::vector<uint8_t> screen = PlanesToPixels(Text(at / "SCREEN.BIN"));
    ASSERT_EQ(screen.size(), 640u * 200u) << "SCREEN.BIN is not four planes";
    EXPECT_TRUE(screen == std::vector<uint8_t>(model.begin(), model.end()))
        << "the screen under DOSBox is not egadrv run's of DRAWING.CAL";
    for (const uint8_t colour : {1, 7, 12, 13, 14, 15})  // the status line, the grid, the shapes
        EXPECT_NE(std::count(screen.begin(), screen.end(), colour), 0) << "no pixel of value " << int{colour};

    // The session's last act is the hardcopy: of the canvas, rows 10 to 199.
    const std::string pbm = Text(at / "HARDCOPY.PBM");
    const std::string header = "P4\n640 190\n";
    ASSERT_EQ(pbm.substr(0, header.size()), header);
    ASSERT_EQ(pbm.size(), header.size() + 190u * 80u);
    size_t black = 0, wrong = 0;
    for (size_t row = 0; row < 190; ++row)
        for (size_t x = 0; x < 640; ++x) {
            const bool bit = static_cast<uint8_t>(pbm[header.size() + row * 80 + x / 8]) & (0x80 >> (x % 8));
            black += bit;
            wrong += bit != (screen[(row + 10) * 640 + x] != 0);
        }
    EXPECT_EQ(wrong, 0u) << "hardcopy bits that are not the screen's";
    EXPECT_GT(black, 1000u);

    for (const BadRun& bad : badRuns) {
        SCOPED_TRACE(bad.name);
        EXPECT_EQ(Text(at / bad.name / "SAID.TXT"), bad.said);
        const std::string badScript = Text(at / bad.name / "DRAWING.CAL");
        if (bad.statusMessage)
            EXPECT_NE(badScript.find(std::string(bad.statusMessage) + "\" 0 8\n"), std::string::npos) << badScript;
        else
            EXPECT_FALSE(fs::exists(at / bad.name / "DRAWING.CAL"));
    }
}

}  // namespace

namespace {

struct Said {
    int status = -1;
    std::string text;  // stdout and stderr
};

Said Shell(const std::string& command) {
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    Said said;
    char buffer[512];
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.text.append(buffer, n);
    const int status = pipe ? pclose(pipe) : -1;
    said.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return said;
}

// `make dosbox-draw` refuses what it cannot do in words of its own, before
// any DOSBox starts.
TEST(DrawWindow, a_window_it_cannot_open_is_a_clear_error) {
    const std::string script = (root / "scripts/dosbox-draw").string();
    struct Case {
        const char* command;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"env -u DISPLAY '%'", 1, "dosbox-draw: no display for the DOSBox window: DISPLAY is not set\n"},
        {"DISPLAY=:99 '%' --seconds soon", 2, "dosbox-draw: --seconds takes a number\n"},
        {"DISPLAY=:99 '%' --show", 2, "dosbox-draw: --show takes a session file\n"},
        {"DISPLAY=:99 '%' --colour", 2, "usage: dosbox-draw [--show SESSION] [--seconds N]\n"},
    };
    for (const Case& c : cases) {
        std::string command = c.command;
        command.replace(command.find('%'), 1, script);
        SCOPED_TRACE(command);
        const Said said = Shell(command);
        EXPECT_EQ(said.status, c.status);
        EXPECT_EQ(said.text, c.said);
    }
}

// The README's picture made again in a folder of its own: a new PNG there,
// the checked-in one left alone.
TEST(DrawWindow, the_screenshot_goes_to_a_new_file) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << notBuilt;
    for (const char* program : {"Xvfb", "xdotool", "xwd", "dosbox"})
        if (Shell(std::string("command -v ") + program).status != 0)
            GTEST_SKIP() << program << " is not installed (scripts/setup screenshot)";
    const std::string readme = Text(root / "docs/egadraw.png");
    tool::TempDirectory dir("egadrv-test");
    const fs::path build = fs::path(host::DefaultDriverFile()).parent_path();
    const Said said = Shell("cd '" + dir.path().string() + "' && BUILD='" + build.string() + "' '" +
                            (root / "scripts/dosbox-draw-screenshot").string() + "'");
    ASSERT_EQ(said.status, 0) << said.text;
    ASSERT_TRUE(said.text.starts_with("./egadraw-") && said.text.ends_with(".png\n")) << said.text;
    EXPECT_GT(Text(dir.path() / said.text.substr(2, said.text.size() - 3)).size(), 1000u);
    EXPECT_EQ(Text(root / "docs/egadraw.png"), readme);
}

}  // namespace
