// The load routine's CPU check: egadrv.drv on the emulated CPU with the FLAGS
// of an 8086 or 186 (bits 12-15 always set) or a 286 in real mode (always
// clear) over the code of the check, which the linker map places.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/frame/memory_need.h"
#include "host/host.h"
#include "tests/fixture.h"

namespace {

// The load entry's section in the map: "VMA LMA Size Align ...(.loadentry)".
struct Range {
    uint32_t begin = 0;
    uint32_t end = 0;
};

Range LoadEntrySection() {
    std::ifstream map(EGADRV_MAP_FILE);
    for (std::string line; std::getline(map, line);) {
        if (line.size() < 12 || line.compare(line.size() - 12, 12, "(.loadentry)") != 0) continue;
        std::istringstream fields(line);
        uint32_t vma = 0, lma = 0, size = 0;
        fields >> std::hex >> vma >> lma >> size;
        return {vma, vma + size};
    }
    return {};
}

constexpr const char* cpuNotice = "egadrv: this driver needs a 386 or later CPU.\r\n";

struct CpuCase {
    const char* cpu;
    bool older;
    uint16_t flagBits;  // FLAGS bits 12-15 as that CPU holds them
    uint16_t magic;
};

TEST(LoadCpuCheck, an_older_cpu_gets_a_notice_and_an_unwritten_record) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    const Range check = LoadEntrySection();
    ASSERT_EQ(check.begin, 0x00DBu) << "no .loadentry section at 0xDB in " EGADRV_MAP_FILE;
    const CpuCase cases[] = {
        {"8086 or 186", true, 0xF000, 0xA55B}, {"8086 or 186", true, 0xF000, 0x0000},
        {"8086 or 186", true, 0xF000, 0xA55A}, {"286", true, 0x0000, 0xA55B},
        {"286", true, 0x0000, 0x1234},         {"286", true, 0x0000, 0xA55A},
        {"386", false, 0, 0xA55B},             {"386", false, 0, 0xA55A},
    };
    for (const CpuCase& c : cases) {
        SCOPED_TRACE(std::string(c.cpu) + ", magic " + std::to_string(c.magic));
        host::Host h(host::Target::realmode);
        if (c.older) {
            const uint32_t base = pc::Linear(h.driverSegment(), 0);
            h.machine().olderCpu = {base + check.begin, base + check.end, c.flagBits};
        }
        const uint16_t need = h.TryLoad(c.magic, 0x7777);
        const egadrv::LoadRecord r = h.loadRecord();
        const pc::Dos& dos = h.machine().dos;
        const bool silent = c.magic == 0xA55A;
        EXPECT_TRUE(h.machine().guard.records.empty());
        EXPECT_TRUE(h.machine().bios.log.empty());
        if (!c.older) {
            EXPECT_EQ(need, egadrv::memoryNeed);
            EXPECT_EQ(r.interfaceNumber, 13);
            EXPECT_EQ(dos.log.size(), silent ? 0u : 2u);  // the resize and the notice
            continue;
        }
        EXPECT_EQ(need, 0);
        EXPECT_EQ(r.interfaceNumber, 0);
        EXPECT_EQ(r.operationsOffset, 0);
        EXPECT_EQ(r.operationsSegment, 0);
        EXPECT_EQ(r.magic, c.magic);
        EXPECT_EQ(r.colourCount, 0x7777);
        EXPECT_EQ(dos.console, silent ? "" : cpuNotice);
        ASSERT_EQ(dos.log.size(), silent ? 0u : 1u);  // no resize: only the notice
        if (!silent) {
            EXPECT_EQ(dos.log[0].function, 0x09);
        }
    }
}

}  // namespace
