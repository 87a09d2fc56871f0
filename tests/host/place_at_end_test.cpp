// Host data placed at the end: its last byte is at offset 0xFFFF of its far
// pointer, data placed later lies below it, and the area still runs out cleanly.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "host/host.h"

namespace {

TEST(PlaceAtEnd, each_piece_ends_at_offset_0xFFFF_below_the_last) {
    host::Host h(host::Target::native);
    uint32_t below = pc::Linear(h.hostSegment(), 0xE000);
    for (size_t size : {3u, 16u, 1u, 700u}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(size + i);
        const host::Far at = h.PlaceAtEnd(bytes);
        EXPECT_EQ(at.offset + size, 0x10000u) << size;
        EXPECT_LE(at.linear() + size, below) << size;
        for (size_t i = 0; i < size; ++i)
            ASSERT_EQ(h.ReadByte({at.segment, uint16_t(at.offset + i)}), bytes[i]) << size;
        below = at.linear();
    }
    const host::Far empty = h.PlaceAtEnd({});
    EXPECT_EQ(empty.offset, 0);
    EXPECT_LE(empty.linear(), below);
}

TEST(PlaceAtEnd, the_data_area_runs_out_with_an_error) {
    host::Host h(host::Target::native);
    // 64 KiB is too much, not nothing, as it would be cut to 16 bits.
    EXPECT_THROW(h.Place(std::vector<uint8_t>(0x10000)), std::length_error);
    EXPECT_THROW(h.Output(0x10000), std::length_error);
    h.PlaceAtEnd(std::vector<uint8_t>(0x8000));
    EXPECT_THROW(h.Output(0x6000), std::length_error);
    EXPECT_THROW(h.PlaceAtEnd(std::vector<uint8_t>(0x6000)), std::length_error);
    h.Output(0x5000);
}

}  // namespace
