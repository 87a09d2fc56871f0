// Loading under DOS, case by case: a program built from the host library and
// the document loads driver files made wrong in one way each, some with
// memory taken first, and says what Load reported and why; a driver that
// loads, in a block held lower or not, must come out relocated to its own
// segment. The NASM host is given the same files.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "host/host.h"
#include "mz/mz_header.h"
#include "tests/fixture.h"
#include "tests/tools/dos_program.h"
#include "tools/egadrv/temp_directory.h"

namespace {

using namespace testing_egadrv;

// What a case's file is made of: the driver file's bytes, changed.
using MakeFile = std::string (*)(std::string driver);

constexpr uint16_t holdAll = 0xFFFF;  // the library's program takes all free memory first

struct LoadCase {
    const char* file;      // as DOS names it in the run folder
    MakeFile make;         // null: no such file
    uint16_t hold;         // paragraphs the library's program holds while it loads
    const char* said;      // Load's error text, and driver.fault or the description string
    const char* nasmSaid;  // what egaasm.com says of the file; null: not a case for it
};

std::string Same(std::string driver) { return driver; }

// clang-format off
const LoadCase cases[] = {
    {"MISSING.DRV", nullptr, 0,
     "no driver file: cannot open the driver file",
     "egaasm: no driver file"},
    {"EMPTY.DRV", [](std::string) { return std::string(); }, 0,
     "a damaged driver file: the driver file has no MZ header",
     "egaasm: a damaged driver file"},
    {"NOTMZ.DRV", [](std::string d) { d[0] = 'X'; return d; }, 0,
     "a damaged driver file: the driver file has no MZ header",
     "egaasm: a damaged driver file"},
    {"SHORT.DRV", [](std::string d) { return d.substr(0, 2000); }, 0,
     "a damaged driver file: the driver file is short",
     "egaasm: a damaged driver file"},
    {"RELOC.DRV", [](std::string d) {  // the one entry's segment word far past the image
         const size_t at = offsetof(mz::Header, relocationTable);
         const size_t table = static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8;
         d[table + 2] = 0x00;
         d[table + 3] = 0x10;
         return d; }, 0,
     "a damaged driver file: a relocation points outside the image",
     "egaasm: a damaged driver file"},
    {"EGADRV.DRV", Same, holdAll,
     "too little memory for the driver: no DOS block of the driver's memory need",
     nullptr},
    {"OTHER.DRV", [](std::string d) { return WithLoadRoutine(d, otherInterfaceLoad); }, 0,
     "a driver of another interface: returned with interface number 0x000C, this host's is 0x000D",
     "egaasm: a driver of another interface"},
    // what the CPU check does on an 8086 to a 286: writes nothing and returns 0 (xor ax,ax; retf 4)
    {"OLDCPU.DRV", [](std::string d) { return WithLoadRoutine(d, {0x31, 0xC0, 0xCA, 0x04, 0x00}); }, 0,
     "a driver of another interface: returned with interface number 0x0000, this host's is 0x000D",
     "egaasm: a driver of another interface"},
    {"EGADRV.DRV", Same, 0,
     "loaded: Enhanced Graphics Adapter 640x200 16 color",
     nullptr},
    {"EGADRV.DRV", Same, 0x1234,
     "loaded: Enhanced Graphics Adapter 640x200 16 color",
     nullptr},
};
// clang-format on

// Each case's file in `dir`.
void WriteFiles(const std::filesystem::path& dir) {
    const std::string driver = Text(host::DefaultDriverFile());
    for (const LoadCase& c : cases)
        if (c.make) WriteText(dir / c.file, c.make(driver));
}

// The program: for each case, hold the memory, load with the silent magic,
// print the outcome; a loaded driver is read back through its description
// pointer, which names the load segment when it was relocated.
const char programHead[] = R"(#include "egadrv_host.h"

using namespace egadrv_host;

struct Case {
    const char* file;
    uint16_t hold;
};
)";

const char programBody[] = R"(
Driver driver;
char description[64];

const char* Description() {
    const uint16_t offset = PeekWord(driver.segment, 3), segment = PeekWord(driver.segment, 5);
    if (segment != driver.segment) return "not relocated to its load segment";
    for (uint16_t i = 0; i + 1 < sizeof description; i += 2) {
        const uint16_t two = PeekWord(segment, static_cast<uint16_t>(offset + i));
        description[i] = static_cast<char>(two);
        description[i + 1] = static_cast<char>(two >> 8);
    }
    description[sizeof description - 1] = 0;
    return description;
}

extern "C" int comMain() {
    for (const Case& c : cases) {
        uint16_t largest = c.hold, held = 0;
        if (c.hold == 0xFFFF) Allocate(0xFFFF, largest);
        if (c.hold) held = Allocate(largest, largest);
        const Error error = Load(driver, c.file, magicSilent);
        Print(c.file);
        Print(": ");
        Print(ErrorText(error));
        Print(": ");
        Print(error == Error::none ? Description() : driver.fault);
        Print("\r\n");
        if (error == Error::none) Free(driver.segment);
        if (held) Free(held);
    }
    return 0;
}
)";

TEST(HostLibrary, load_reports_each_fault_of_the_file_the_memory_and_the_interface) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    if (!Found(EGADRV_CLANGXX) || !Found(EGADRV_LLD)) GTEST_SKIP() << "no clang++ or ld.lld";
    if (!DosBoxInstalled()) GTEST_SKIP() << "dosbox is not installed";
    tool::TempDirectory dir("egadrv-test");
    WriteFiles(dir.path());
    std::string table = "const Case cases[] = {\n", said;
    for (const LoadCase& c : cases) {
        table += "    {\"" + std::string(c.file) + "\", " + std::to_string(c.hold) + "},\n";
        said += c.file + std::string(": ") + c.said + "\r\n";
    }
    ASSERT_EQ(BuildLibraryProgram(dir.path(), programHead + table + "};\n" + programBody), "");
    ASSERT_EQ(RunDosBox(dir.path(), "DRAW.COM > SAID.TXT"), "");
    EXPECT_EQ(Text(dir.path() / "SAID.TXT"), said);
}

// The NASM host refuses the same files, with its own words and exit code 1.
TEST(NasmHost, refuses_the_files_the_library_refuses) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    if (!Found(EGADRV_NASM)) GTEST_SKIP() << "nasm is not installed";
    if (!DosBoxInstalled()) GTEST_SKIP() << "dosbox is not installed";
    tool::TempDirectory dir("egadrv-test");
    WriteFiles(dir.path());
    WriteText(dir.path() / "EGAASM.COM", Text(EGADRV_NASM_COM));
    std::string commands, said;
    for (const LoadCase& c : cases) {
        if (!c.nasmSaid) continue;
        commands += "EGAASM.COM " + std::string(c.file) + " >> SAID.TXT\nIF ERRORLEVEL 1 ECHO exit 1 >> SAID.TXT\n";
        said += c.nasmSaid + std::string("\r\nexit 1\r\n");
    }
    ASSERT_EQ(RunDosBox(dir.path(), commands), "");
    EXPECT_EQ(Text(dir.path() / "SAID.TXT"), said);
}

}  // namespace
