// The host library as a program outside this tree uses it: dos/host/ and a
// small program copied to a folder of their own, built with the command lines
// of docs/host-interface.md, run under DOSBox, and the screen it leaves
// compared with `egadrv run` on the same calls. The same run loads three
// driver files that must be refused, each with its error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "mz/mz_header.h"
#include "tests/fixture.h"
#include "tests/tools/dos_files.h"
#include "tools/egadrv/temp_directory.h"

namespace {

namespace fs = std::filesystem;

const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();

using testing_egadrv::PlanesToPixels;
using testing_egadrv::Text;
using testing_egadrv::WriteText;

// The program: three refused loads, then the picture, its planes to SCREEN.BIN.
const char program[] = R"(#include "egadrv_host.h"

using namespace egadrv_host;

Driver driver;
uint16_t scratch;
uint8_t status;
const char hello[] = "\x05" "Hello";
const char* const refused[] = {"MISSING.DRV", "DAMAGED.DRV", "OTHER.DRV"};

// Graphics Controller index 3CEh: read mode 0, then Read Map Select.
void Controller(uint8_t index, uint8_t value) {
    asm volatile("outw %%ax, %%dx" : : "a"(static_cast<uint16_t>(value << 8 | index)), "d"(static_cast<uint16_t>(0x3CE)));
}

extern "C" int comMain() {
    for (const char* file : refused) {
        Print(file);
        Print(": ");
        Print(ErrorText(Load(driver, file)));
        Print("\r\n");
    }
    Error error = Load(driver, "EGADRV.DRV");
    if (error != Error::none) {
        Print(driver.fault);
        return 1;
    }
    OpenGraphics(driver, &scratch, 1, &status);
    SetClipWindow(driver, 0, 0, 639, 199);
    SetColour(driver, 14);
    DrawLine(driver, 0, 0, 639, 199);
    FillRect(driver, 100, 50, 200, 100);
    SetColour(driver, 12);
    DrawOval(driver, 320, 100, 60, 40, 1);
    SetColour(driver, 15);
    DrawText(driver, hello, 20, 20);
    DrawWideLine(driver, 400, 20, 600, 180, 9, 2);
    int handle = Create("SCREEN.BIN");
    Controller(5, 0);
    for (uint8_t plane = 0; plane < 4; ++plane) {
        Controller(4, plane);
        Write(handle, 0xA000, 0, 16000);
    }
    Close(handle);
    CloseGraphics(driver);
    Free(driver.segment);
    Print(driver.fault ? driver.fault : "drawn");
    Print("\r\n");
    return 0;
}
)";

const char script[] = "OpenGraphics 1\nSetClipWindow 0 0 639 199\nSetColour 14\nDrawLine 0 0 639 199\nFillRect 100 50 200 100\nSetColour 12\n"
                      "DrawOval 320 100 60 40 1\nSetColour 15\nDrawText [5 0x48 0x65 0x6C 0x6C 0x6F] 20 20\n"
                      "DrawWideLine 400 20 600 180 9 2\n";

// What the program says of each file, in its order, then the driver's notice
// and the picture's word.
const char refusals[] = "MISSING.DRV: no driver file\r\n"
                        "DAMAGED.DRV: a damaged driver file\r\n"
                        "OTHER.DRV: a driver of another interface\r\n";

// A load routine that writes interface number 12 in the LoadRecord and returns.
// clang-format off
const uint8_t otherInterfaceLoad[] = {
    0x89, 0xE3,                    // mov bx, sp
    0x36, 0xC4, 0x5F, 0x04,        // les bx, ss:[bx+4]: the LoadRecord
    0x26, 0xC7, 0x07, 0x0C, 0x00,  // mov word es:[bx], 12
    0xCA, 0x04, 0x00,              // retf 4
};
// clang-format on

// The document's build lines, with the project's clang++ and ld.lld.
std::vector<std::string> BuildCommands() {
    const std::string doc = Text(root / "docs/host-interface.md");
    const size_t from = doc.find("<!-- build:"), to = doc.find("<!-- end of build -->");
    std::vector<std::string> commands;
    if (from == std::string::npos || to == std::string::npos) return commands;
    std::istringstream lines(doc.substr(from, to - from));
    for (std::string line; std::getline(lines, line);) {
        for (const auto& [tool, path] : {std::pair{"clang++ ", EGADRV_CLANGXX}, std::pair{"ld.lld ", EGADRV_LLD}})
            if (line.starts_with(tool))
                commands.push_back('\'' + std::string(path) + "' " + line.substr(std::string(tool).size()));
    }
    return commands;
}

bool Found(const char* path) { return *path && !std::string(path).ends_with("NOTFOUND"); }

TEST(HostLibrary, a_program_built_from_the_library_and_the_document_draws_what_egadrv_run_draws) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    if (!Found(EGADRV_CLANGXX) || !Found(EGADRV_LLD)) GTEST_SKIP() << "no clang++ or ld.lld";
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
    tool::TempDirectory dir("egadrv-test");
    const fs::path at = dir.path();
    fs::create_directory(at / "host");
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "dos/host"))
        fs::copy_file(entry.path(), at / "host" / entry.path().filename());
    WriteText(at / "draw.cpp", program);

    const std::vector<std::string> commands = BuildCommands();
    ASSERT_EQ(commands.size(), 5u) << "the document's build lines: four compiles and a link";
    for (const std::string& command : commands)
        ASSERT_EQ(std::system(("cd '" + at.string() + "' && " + command + " 2>build.err").c_str()), 0)
            << command << "\n" << Text(at / "build.err");

    const std::string driver = Text(host::DefaultDriverFile());
    WriteText(at / "EGADRV.DRV", driver);
    std::string damaged = driver;
    damaged[0] = 'X';
    WriteText(at / "DAMAGED.DRV", damaged);
    std::string other = driver;
    std::copy(std::begin(otherInterfaceLoad), std::end(otherInterfaceLoad),
              other.begin() + mz::headerBytes + mz::loadRoutine);
    WriteText(at / "OTHER.DRV", other);
    ASSERT_EQ(testing_egadrv::RunDosbox(at, "DRAW.COM > SAID.TXT\n"), 0) << Text(at / "dosbox.log");
    const std::string notice = driver.substr(mz::headerBytes + mz::noticeOffset, mz::noticeBytes - 1);  // up to '$'
    EXPECT_EQ(Text(at / "SAID.TXT"), refusals + notice + "drawn\r\n");

    const std::string run = "cd '" + at.string() + "' && '" EGADRV_TOOL "' run t.calls --pixels model.pixels >/dev/null";
    WriteText(at / "t.calls", script);
    ASSERT_EQ(std::system(run.c_str()), 0);
    const std::string model = Text(at / "model.pixels");
    ASSERT_EQ(model.size(), 640u * 200u);
    for (const char colour : {12, 14, 15})  // a blank screen on both would prove nothing
        EXPECT_NE(std::count(model.begin(), model.end(), colour), 0) << "no pixel of colour " << int{colour};
    ASSERT_EQ(Text(at / "SCREEN.BIN").size(), 4u * 16000u);
    EXPECT_TRUE(PlanesToPixels(Text(at / "SCREEN.BIN")) == std::vector<uint8_t>(model.begin(), model.end()))
        << "the screen under DOSBox is not the model's";
}

}  // namespace
