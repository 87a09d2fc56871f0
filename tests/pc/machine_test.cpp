// The driver's far reads and writes that land in the video window reach the
// adapter, as they do from the emulated CPU.
#include "pc/machine.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

constexpr uint32_t video = uint32_t{videoSegment} << 4;

TEST(Machine, far_reads_in_the_video_window_load_the_latches) {
    Machine machine;
    for (int plane = 0; plane < 4; ++plane) machine.ega.planes[plane][0x1234] = static_cast<uint8_t>(0x10 + plane);
    machine.ega.graphics.readMapSelect = 2;
    EXPECT_EQ(machine.FarRead(video + 0x1234), 0x12);
    EXPECT_EQ(machine.ega.latches, (std::array<uint8_t, 4>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(machine.ega.counters.videoReads, 1u);
    machine.memory.WriteByte(video - 1, 0x5A);  // conventional memory just below stays memory
    EXPECT_EQ(machine.FarRead(video - 1), 0x5A);
    EXPECT_EQ(machine.ega.counters.videoReads, 1u);
}

TEST(Machine, far_writes_in_the_video_window_go_to_the_adapter_and_its_guard) {
    struct Case {
        uint32_t linear;
        bool recorded;
    };
    for (const Case& c : {Case{video, false}, Case{video + videoWritableEnd - 1, false},
                          Case{video + videoWritableEnd, true}, Case{video + 0xFFFF, true}}) {
        Machine machine;
        machine.WriteByte(c.linear, 0xFF);
        EXPECT_EQ(machine.ega.counters.videoWrites, c.recorded ? 0u : 1u) << std::hex << c.linear;
        EXPECT_EQ(machine.guard.records.size(), c.recorded ? 1u : 0u) << std::hex << c.linear;
        EXPECT_EQ(machine.memory.ReadByte(c.linear), 0) << std::hex << c.linear;
    }
}

}  // namespace
}  // namespace pc
