// The host written in NASM (dos/nasm/egaasm.asm, on dos/host/egadrv.inc):
// assembled in a folder of its own with the document's command line it is the
// program the build made, and under DOSBox it loads egadrv.drv, says the
// notice and leaves the screen `egadrv run` draws from egaasm.calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host.h"
#include "mz/mz_header.h"
#include "tests/fixture.h"
#include "tests/tools/dos_program.h"
#include "tools/egadrv/temp_directory.h"

namespace {

using namespace testing_egadrv;

TEST(NasmHost, the_assembled_host_draws_what_egadrv_run_draws_from_its_calls) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    if (!Found(EGADRV_NASM)) GTEST_SKIP() << "nasm is not installed";
    if (!DosBoxInstalled()) GTEST_SKIP() << "dosbox is not installed";
    tool::TempDirectory dir("egadrv-test");
    const std::filesystem::path at = dir.path();
    WriteText(at / "egaasm.asm", Text(sourceRoot / "dos/nasm/egaasm.asm"));
    WriteText(at / "egadrv.inc", Text(sourceRoot / "dos/host/egadrv.inc"));
    const std::vector<std::string> commands = DocumentCommands("nasm", {{"nasm", EGADRV_NASM}});
    ASSERT_EQ(commands.size(), 1u) << "the document's nasm line";
    ASSERT_EQ(RunIn(at, commands), "");
    const std::string program = Text(at / "EGAASM.COM");
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(program == Text(EGADRV_NASM_COM)) << "the document's command line makes another program than the build";

    const std::string driver = Text(host::DefaultDriverFile());
    WriteText(at / "EGADRV.DRV", driver);
    ASSERT_EQ(RunDosBox(at, "EGAASM.COM > SAID.TXT"), "");
    const std::string notice = driver.substr(mz::headerBytes + mz::noticeOffset, mz::noticeBytes - 1);  // up to '$'
    EXPECT_EQ(Text(at / "SAID.TXT"), notice + "drawn\r\n");

    const std::vector<uint8_t> model = ModelPixels(at, Text(sourceRoot / "dos/nasm/egaasm.calls"));
    ASSERT_EQ(model.size(), 640u * 200u);
    for (const uint8_t colour : {9, 10, 11, 12, 13, 14, 15})  // each call's colour, so a call left out shows
        EXPECT_NE(std::count(model.begin(), model.end(), colour), 0) << "no pixel of colour " << int{colour};
    EXPECT_TRUE(PlanesToPixels(Text(at / "SCREEN.BIN")) == model) << "the screen under DOSBox is not the model's";
}

}  // namespace
