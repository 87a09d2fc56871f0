// The driver's far reads and writes that land in the video window reach the
// adapter, as they do from the emulated CPU.
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "driver/platform.h"
#include "pc/mask_writes.h"

namespace pc {
namespace {

constexpr uint32_t video = uint32_t{videoSegment} << 4;

TEST(Machine, far_reads_in_the_video_window_load_the_latches) {
    Machine machine;
    for (int plane = 0; plane < 4; ++plane) machine.ega.planes[plane][0x1234] = static_cast<uint8_t>(0x10 + plane);
    machine.ega.graphics.readMapSelect = 2;
    EXPECT_EQ(machine.FarRead(video + 0x1234), 0x12);
    EXPECT_EQ(machine.ega.Latches(), (std::array<uint8_t, 4>{0x10, 0x11, 0x12, 0x13}));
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

// Every path by which the driver reads far memory asks the guard, the fast
// ones included: inside a read area nothing is recorded, past it something is.
TEST(Machine, every_far_read_path_asks_the_guard) {
    using Read = void (*)(Machine&, uint16_t segment, uint16_t offset);
    struct Path {
        const char* name;
        Read read;  // four bytes from segment:offset on
    };
    const Path paths[] = {
        {"FarRead", [](Machine& m, uint16_t s, uint16_t o) {
             for (uint16_t i = 0; i < 4; ++i) m.FarRead(Linear(s, static_cast<uint16_t>(o + i)));
         }},
        {"FarReadWord", [](Machine& m, uint16_t s, uint16_t o) {
             m.FarReadWord(s, o);
             m.FarReadWord(s, static_cast<uint16_t>(o + 2));
         }},
        {"VideoBitmapRow", [](Machine& m, uint16_t s, uint16_t o) { m.VideoBitmapRow(0, s, o, 4, 3); }},
        {"FarWords", [](Machine& m, uint16_t s, uint16_t o) {
             Machine::FarWords words(m, s, o, 4);
             words.Read(0);
             words.Read(2);
         }},
        {"FarToVideo", [](Machine& m, uint16_t s, uint16_t o) { m.FarToVideo({0, 4, 1, 80, s, o}); }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        for (uint16_t past : {0, 1, 4}) {  // bytes of the four beyond the area
            auto m = std::make_unique<Machine>();
            m->guard.AllowHostRead(Linear(0x3000, 0x10), 4);
            p.read(*m, 0x3000, static_cast<uint16_t>(0x10 + past));
            EXPECT_EQ(m->guard.records.empty(), past == 0) << past << " past the area";
        }
    }
}

// A traced machine makes every block byte by byte; the untraced one copies a
// plane at a time where it can, in 16- and 32-byte words in turn. Blocks run
// into the video window, past the driver's block, past the save area and past
// 0xFFFF, under random registers.
TEST(Machine, video_far_blocks_equal_their_bytes_one_by_one) {
    std::mt19937 random(2718);
    auto byte = [&] { return static_cast<uint8_t>(random()); };
    auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
    std::vector<BusEvent> trace;
    slow->trace = &trace;
    for (Machine* m : {fast.get(), slow.get()}) m->guard.AddDriverBlock(0x9000, 0x0F00);  // up to the window
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t i = 0; i < Ega::planeSize; ++i) fast->ega.planes[plane][i] = slow->ega.planes[plane][i] = byte();
    for (uint32_t i = 0x8F000; i < 0xA0000; ++i) fast->memory.data()[i] = slow->memory.data()[i] = byte();

    const uint16_t segments[] = {0x9000, 0x9E00, 0x8FFF, 0x9FFF};
    const bool avx2 = fast->ega.wideWords;
    for (int trial = 0; trial < 800; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        fast->ega.wideWords = avx2 && trial % 2 == 0;
        for (uint8_t index = 0; index < graphicsRegCount; ++index) {
            const uint8_t value = random() % 2 == 0 ? 0 : byte();
            for (Machine* m : {fast.get(), slow.get()})
                m->ega.Out(graphicsIndexPort, index), m->ega.Out(graphicsDataPort, value);
        }
        const uint8_t mapMask = byte();
        for (Machine* m : {fast.get(), slow.get()}) {
            m->ega.Out(sequencerIndexPort, static_cast<uint8_t>(SequencerReg::mapMask));
            m->ega.Out(sequencerDataPort, mapMask);
        }
        FarBlock block;
        block.offset = trial % 9 == 0 ? static_cast<uint16_t>(0xFFFF - random() % 200)
                                      : static_cast<uint16_t>(random() % videoWritableEnd);
        block.width = static_cast<uint16_t>(random() % 90);
        block.rows = static_cast<uint16_t>(random() % 40);
        if (trial % 9 == 4) {  // narrow, the last row within a word of the planes' end
            block.width = static_cast<uint16_t>(1 + random() % 20);
            block.rows = static_cast<uint16_t>(1 + random() % 40);
            block.offset = static_cast<uint16_t>(0x10000 - 80 * (block.rows - 1) - block.width - random() % 20);
        }
        block.stride = 80;
        block.segment = segments[random() % 4];
        block.at =
            trial % 5 == 0 ? static_cast<uint16_t>(0xFFFF - random() % 500) : static_cast<uint16_t>(random() % 0x2000);
        const bool toFar = random() % 2 == 0;
        for (Machine* m : {fast.get(), slow.get()}) toFar ? m->VideoToFar(block) : m->FarToVideo(block);

        ASSERT_EQ(fast->ega.planes, slow->ega.planes);
        ASSERT_EQ(fast->ega.Latches(), slow->ega.Latches());
        ASSERT_EQ(fast->ega.counters.videoReads, slow->ega.counters.videoReads);
        ASSERT_EQ(fast->ega.counters.videoWrites, slow->ega.counters.videoWrites);
        ASSERT_EQ(std::memcmp(fast->memory.data(), slow->memory.data(), Memory::size), 0);
        ASSERT_EQ(fast->guard.records, slow->guard.records);
    }
    EXPECT_FALSE(fast->guard.records.empty());
}

// Memory, planes, latches, video counters, trace and guard records.
void ExpectMachinesAlike(const Machine& fast, const Machine& slow, const std::vector<BusEvent>& fastTrace,
                         const std::vector<BusEvent>& slowTrace) {
    EXPECT_EQ(std::memcmp(fast.memory.data(), slow.memory.data(), Memory::size), 0);
    EXPECT_EQ(fast.ega.planes, slow.ega.planes);
    EXPECT_EQ(fast.ega.Latches(), slow.ega.Latches());
    EXPECT_EQ(fast.ega.counters.videoReads, slow.ega.counters.videoReads);
    EXPECT_EQ(fast.ega.counters.videoWrites, slow.ega.counters.videoWrites);
    EXPECT_EQ(fastTrace, slowTrace);
    EXPECT_EQ(fast.guard.records, slow.guard.records);
}

// A machine for the far-access tests: the driver's block at 0x8000, memory
// from below it to the video window and the first bytes of each plane patterned.
std::unique_ptr<Machine> FarAccessMachine() {
    auto m = std::make_unique<Machine>();
    m->guard.AddDriverBlock(0x8000, 0x1EF0);
    for (uint32_t i = 0x7F000; i < 0xA0000; ++i) m->memory.data()[i] = static_cast<uint8_t>(i * 7);
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t i = 0; i < 0x100; ++i) m->ega.planes[plane][i] = static_cast<uint8_t>(i * 13 + plane);
    return m;
}

// A block of word pairs equals its single far word writes: memory, planes,
// latches, counters, trace and guard records. Blocks inside the driver's
// block, running past it, past the segment's end and into the video window.
TEST(Machine, far_word_pair_fills_equal_their_single_writes) {
    struct Case {
        const char* what;
        uint16_t segment, offset, count;
        bool traced;
    };
    const Case cases[] = {
        {"inside the driver's block", 0x9000, 0x0010, 200, false},
        {"inside the driver's block, a pair past the last four", 0x9000, 0x0010, 201, false},
        {"inside the driver's block, two pairs past the last four", 0x9000, 0x0010, 6, false},
        {"inside the driver's block, three pairs past the last four", 0x9000, 0x0010, 7, false},
        {"the whole scratch half", 0x9000, 0x0000, 2048, false},
        {"none", 0x9000, 0x0100, 0, false},
        {"running past the driver's block", 0x9000, 0xEF00 - 40, 20, false},
        {"from below the driver's block", 0x7FFF, 0x0000, 8, false},
        {"past the segment's end", 0x8800, 0xFFFE - 8, 4, false},
        {"at the segment's last byte", 0x8800, 0xFFFF, 1, false},
        {"into the video window", 0x9FFF, 0x0000, 12, false},
        {"in the video window, traced", 0xA000, 0x0002, 6, true},
        {"inside the driver's block, traced", 0x9000, 0x0040, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fast = FarAccessMachine(), slow = FarAccessMachine();
        std::vector<BusEvent> fastTrace, slowTrace;
        if (c.traced) fast->trace = &fastTrace, slow->trace = &slowTrace;
        fast->FarFillPairs(c.segment, c.offset, 0x1234, 0xFEDC, c.count);
        for (uint16_t i = 0, at = c.offset; i < c.count; ++i, at = static_cast<uint16_t>(at + 4)) {
            slow->FarWriteWord(c.segment, at, 0x1234);
            slow->FarWriteWord(c.segment, static_cast<uint16_t>(at + 2), 0xFEDC);
        }
        ExpectMachinesAlike(*fast, *slow, fastTrace, slowTrace);
    }
}
// A block of far words (Machine::FarWords) equals its single far word
// reads and writes: results, memory, planes, latches, counters, trace and
// guard records. Blocks inside the driver's block, running past it, from
// below it, past the segment's end (wrapping at 0xFFFF), into the video window
// and in it, traced and not.
TEST(Machine, far_word_blocks_equal_their_single_reads_and_writes) {
    struct Case {
        const char* what;
        uint16_t segment, offset, bytes;
        bool traced;
    };
    const Case cases[] = {
        {"inside the driver's block", 0x9000, 0x0010, 800, false},
        {"the whole scratch half", 0x9000, 0x0000, 8192, false},
        {"inside the driver's block, traced", 0x9000, 0x0040, 64, true},
        {"running past the driver's block", 0x9000, 0xEF00 - 40, 80, false},
        {"from below the driver's block", 0x7FFF, 0x0000, 32, false},
        {"past the segment's end", 0x8800, 0xFFF0, 32, false},
        {"into the video window", 0x9FFF, 0x0000, 48, false},
        {"in the video window, traced", 0xA000, 0x0002, 24, true},
    };
    std::mt19937 random(4242);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fast = FarAccessMachine(), slow = FarAccessMachine();
        std::vector<BusEvent> fastTrace, slowTrace;
        if (c.traced) fast->trace = &fastTrace, slow->trace = &slowTrace;
        Machine::FarWords block(*fast, c.segment, c.offset, c.bytes);
        for (int step = 0; step < 200; ++step) {
            const auto at = static_cast<uint16_t>(2 * (random() % (c.bytes / 2)));
            const auto at16 = static_cast<uint16_t>(c.offset + at);
            if (random() % 2 == 0) {
                ASSERT_EQ(block.Read(at), slow->FarReadWord(c.segment, at16)) << "read at " << at;
            } else {
                const auto value = static_cast<uint16_t>(random());
                block.Write(at, value);
                slow->FarWriteWord(c.segment, at16, value);
            }
        }
        ExpectMachinesAlike(*fast, *slow, fastTrace, slowTrace);
    }
}

// A register write in one call equals its two port outputs: registers, the
// write plan (seen through a mask write after it), counters, trace and guard
// records, for the registers the driver writes, refused ones, and a port pair
// the adapter does not decode.
TEST(Machine, indexed_register_writes_equal_their_two_outputs) {
    struct Case {
        const char* what;
        uint16_t port;
        uint8_t index, value;
        bool traced;
    };
    const Case cases[] = {
        {"Map Mask", sequencerIndexPort, 2, 0x0B, false},
        {"Function Select", graphicsIndexPort, 3, 0x18, false},
        {"Function Select with a rotate", graphicsIndexPort, 3, 0x0D, false},
        {"Mode", graphicsIndexPort, 5, 0x02, false},
        {"Read Map Select", graphicsIndexPort, 4, 0x03, false},
        {"Map Mask, traced", sequencerIndexPort, 2, 0x05, true},
        {"Function Select, traced", graphicsIndexPort, 3, 0x08, true},
        {"Bit Mask, refused", graphicsIndexPort, 8, 0x0F, false},
        {"Sequencer reset, refused", sequencerIndexPort, 0, 0x01, false},
        {"an index past the registers", graphicsIndexPort, 0x17, 0x55, false},
        {"a port pair not the adapter's", 0x3D4, 0x0E, 0x12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
        std::vector<BusEvent> fastTrace, slowTrace;
        for (Machine* m : {fast.get(), slow.get()})
            for (int plane = 0; plane < 4; ++plane)
                m->ega.planes[plane][100] = static_cast<uint8_t>(0x35 * (plane + 1));
        if (c.traced) fast->trace = &fastTrace, slow->trace = &slowTrace;
        for (int twice = 0; twice < 2; ++twice) {
            fast->OutIndexed(c.port, c.index, c.value);
            slow->Out(c.port, c.index);
            slow->Out(static_cast<uint16_t>(c.port + 1), c.value);
        }
        for (Machine* m : {fast.get(), slow.get()}) m->VideoMaskWrite(100, 0xA5);
        EXPECT_EQ(fast->ega.sequencer.index, slow->ega.sequencer.index);
        EXPECT_EQ(fast->ega.sequencer.mapMask, slow->ega.sequencer.mapMask);
        EXPECT_EQ(fast->ega.sequencer.reset, slow->ega.sequencer.reset);
        EXPECT_EQ(fast->ega.graphics, slow->ega.graphics);
        EXPECT_EQ(fast->ega.planes, slow->ega.planes);
        EXPECT_EQ(fast->ega.counters.sequencerWrites, slow->ega.counters.sequencerWrites);
        EXPECT_EQ(fast->ega.counters.graphicsWrites, slow->ega.counters.graphicsWrites);
        EXPECT_EQ(fastTrace, slowTrace);
        EXPECT_EQ(fast->guard.records, slow->guard.records);
    }
}

// The registers a case sets, `dataRotate` as Data Rotate/Function Select
// holds it.
void SetRegisters(Machine& m, uint8_t mapMask, uint8_t dataRotate, uint8_t mode, uint8_t enableSetReset,
                  uint8_t setReset, uint8_t bitMask) {
    m.ega.sequencer.mapMask = mapMask;
    m.ega.graphics.rotateCount = dataRotate & 7;
    m.ega.graphics.function = static_cast<Function>((dataRotate >> 3) & 3);
    m.ega.graphics.writeMode = mode;
    m.ega.graphics.enableSetReset = enableSetReset;
    m.ega.graphics.setReset = setReset;
    m.ega.graphics.bitMask = bitMask;
    m.ega.RegistersChanged();
}

// The mask writes of pixels x1..x2 of a row one by one, from the byte of x1
// at offset on.
void PixelMaskWrites(Machine& m, uint16_t offset, uint32_t x1, uint32_t x2) {
    for (uint32_t x = x1 & ~7u; x <= x2; x += 8) {
        uint8_t mask = 0;
        for (uint32_t p = x; p < x + 8; ++p)
            if (p >= x1 && p <= x2) mask |= static_cast<uint8_t>(0x80 >> (p - x));
        m.VideoMaskWrite(static_cast<uint16_t>(offset + (x - (x1 & ~7u)) / 8), mask);
    }
}

// Rows of mask writes in one call, as a span (VideoMaskRows) and as pixels
// (VideoPixelRows), equal their mask writes one by one: planes, latches,
// counters, trace and guard records. Every width and edge of a row, one row
// and three, the registers a drawing mode sets and those the model's words do
// not take (write mode 2, a rotate, set/reset), an erase's flipped masks, a
// traced machine, and rows that end at the last byte the guard allows.
TEST(Machine, mask_rows_equal_their_mask_writes) {
    struct Case {
        const char* what;
        uint8_t mapMask, function, mode, enableSetReset, setReset, bitMask, flip;
        uint16_t row;
        bool traced;
    };
    const Case cases[] = {
        {"OR, every plane", 0x0F, 0x10, 0, 0, 0, 0xFF, 0, 800, false},
        {"XOR, two planes", 0x05, 0x18, 0, 0, 0, 0xFF, 0, 4000, false},
        {"AND, one plane", 0x08, 0x08, 0, 0, 0, 0xFF, 0, 0, false},
        {"AND, every plane, erasing", 0x0F, 0x08, 0, 0, 0, 0xFF, 0xFF, 2400, false},
        {"replace under a bit mask", 0x0F, 0x00, 0, 0, 0, 0x3C, 0, 15600, false},
        {"set/reset of one colour everywhere", 0x0F, 0x10, 0, 0x0F, 0x0F, 0xFF, 0, 160, false},
        {"set/reset of two colours", 0x0F, 0x10, 0, 0x0F, 0x05, 0xFF, 0, 160, false},
        {"write mode 2", 0x0F, 0x00, 2, 0, 0, 0xFF, 0, 160, false},
        {"a rotate", 0x0F, 0x13, 0, 0, 0, 0xFF, 0, 160, false},
        {"traced", 0x0F, 0x10, 0, 0, 0, 0xFF, 0, 800, true},
        {"at the end of what the guard allows", 0x0F, 0x10, 0, 0, 0, 0xFF, 0, videoWritableEnd - 80, false},
    };
    std::mt19937 random(31);
    auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
    auto planes = std::make_unique<std::array<std::array<uint8_t, Ega::planeSize>, 4>>();
    for (auto& plane : *planes)
        for (auto& b : plane) b = static_cast<uint8_t>(random());
    for (const Case& c : cases) {
        for (int trial = 0; trial < 120; ++trial) {
            uint16_t x1 = static_cast<uint16_t>(random() % 640), x2 = static_cast<uint16_t>(random() % 640);
            if (trial < 32)
                x1 = static_cast<uint16_t>(trial / 8 * 9 + 600 * (trial % 2)),
                x2 = static_cast<uint16_t>(x1 + trial % 8);
            else if (trial < 64)  // rows of nine to sixteen bytes: two words
                x1 = static_cast<uint16_t>(random() % 500),
                x2 = static_cast<uint16_t>((x1 & ~7u) + 64 + (trial - 32) * 2);
            else if (trial < 72)  // rows of 79 and 80 bytes
                x1 = static_cast<uint16_t>((trial - 64) * 3), x2 = static_cast<uint16_t>(639 - (trial - 64) * 2);
            if (x1 > x2) std::swap(x1, x2);
            // Three rows where they stay inside what the guard allows: a run
            // it refuses is refused whole, its ends recorded.
            const bool three = trial % 3 == 2 && c.row + 240 <= videoWritableEnd;
            const uint16_t offset = static_cast<uint16_t>(c.row + x1 / 8), rows = three ? 3 : 1;
            for (const bool pixels : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << ", pixels " << x1 << ".." << x2 << ", rows " << rows
                                                << (pixels ? ", as pixels" : ", as a span"));
                std::vector<BusEvent> fastTrace, slowTrace;
                for (Machine* m : {fast.get(), slow.get()}) {
                    m->ega.planes = *planes;
                    m->ega.SetLatches({});
                    m->ega.counters = {};
                    m->guard.records.clear();
                    m->trace = nullptr;
                    SetRegisters(*m, c.mapMask, c.function, c.mode, c.enableSetReset, c.setReset, c.bitMask);
                }
                if (c.traced) fast->trace = &fastTrace, slow->trace = &slowTrace;
                for (uint16_t r = 0; r < rows; ++r) {
                    for (uint32_t x = x1 & ~7u; x <= x2; x += 8) {
                        uint8_t mask = 0;
                        for (uint32_t p = x; p < x + 8; ++p)
                            if (p >= x1 && p <= x2) mask |= static_cast<uint8_t>(0x80 >> (p - x));
                        slow->VideoMaskWrite(static_cast<uint16_t>(c.row + 80 * r + x / 8), mask ^ c.flip);
                    }
                }
                if (pixels) {
                    fast->VideoPixelRows(offset, x1, x2, rows, c.flip);
                } else {
                    MaskSpan span;
                    const uint32_t first = x1 & 7u, last = x2 - (x1 & ~7u);
                    span.first = static_cast<uint8_t>(0xFF >> first);
                    span.hasFirst = true;
                    if (last < 8) {
                        span.first &= static_cast<uint8_t>(0xFF << (7 - last));
                    } else {
                        span.run = 0xFF ^ c.flip;
                        span.runLength = static_cast<uint16_t>(last / 8 - 1);
                        span.last = static_cast<uint8_t>((0xFF << (7 - (last & 7))) ^ c.flip);
                        span.hasLast = true;
                    }
                    span.first ^= c.flip;
                    fast->VideoMaskRows(offset, span, rows, 80);
                }
                ExpectMachinesAlike(*fast, *slow, fastTrace, slowTrace);
                if (testing::Test::HasFailure()) return;
            }
        }
    }
}

// A row's plan follows the Map Mask and the function a colour's preset writes
// through the ports between rows: every plane and two, OR, XOR and replace,
// each narrow row equal to its mask writes one by one.
TEST(Machine, pixel_rows_follow_the_registers_written_between_them) {
    struct Preset {
        uint8_t mapMask, function;
    };
    const Preset presets[] = {{0x0F, 0x10}, {0x05, 0x10}, {0x0F, 0x18}, {0x0F, 0x00}, {0x0F, 0x10}, {0x08, 0x18}};
    std::mt19937 random(53);
    auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t i = 0; i < Ega::planeSize; ++i)
            fast->ega.planes[plane][i] = slow->ega.planes[plane][i] = static_cast<uint8_t>(random());
    const std::vector<BusEvent> noTrace;
    for (uint16_t row = 0; row < 60; ++row) {
        const Preset& p = presets[row % std::size(presets)];
        const uint16_t x1 = static_cast<uint16_t>(random() % 600), x2 = static_cast<uint16_t>(x1 + random() % 40);
        SCOPED_TRACE(testing::Message() << "row " << row << ", pixels " << x1 << ".." << x2);
        const uint16_t offset = static_cast<uint16_t>(80 * row + x1 / 8);
        for (Machine* m : {fast.get(), slow.get()}) {
            m->OutIndexed(sequencerIndexPort, static_cast<uint8_t>(SequencerReg::mapMask), p.mapMask);
            m->OutIndexed(graphicsIndexPort, static_cast<uint8_t>(GraphicsReg::dataRotate), p.function);
        }
        fast->VideoPixelRows(offset, x1, x2, 1, 0);
        PixelMaskWrites(*slow, offset, x1, x2);
        ExpectMachinesAlike(*fast, *slow, noTrace, noTrace);
        if (testing::Test::HasFailure()) return;
    }
}

// A row of pixels leaves the latches of its last byte as it was before the
// row, and they are picked out only when asked for: whatever reads them next
// must find what the mask writes one by one leave. Under XOR a plain write
// stores them, and so does a saved area's row put back. Rows of one word
// (ending in each of its 16 lanes) and of more, under every plane and two.
TEST(Machine, latches_a_pixel_row_leaves_reach_what_reads_them_next) {
    struct Next {
        const char* what;
        void (*read)(Machine& m, uint16_t offset);
    };
    const Next nexts[] = {
        {"a plain write", [](Machine& m, uint16_t offset) { m.VideoWrite(static_cast<uint16_t>(offset + 160), 0x5A); }},
        {"a saved row put back",
         [](Machine& m, uint16_t offset) {
             m.FarToVideo({static_cast<uint16_t>(offset + 240), 6, 1, 80, 0x9000, 0x10});
         }},
    };
    std::mt19937 random(77);
    auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
    for (Machine* m : {fast.get(), slow.get()}) m->guard.AddDriverBlock(0x9000, 0x0100);
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t i = 0; i < Ega::planeSize; ++i)
            fast->ega.planes[plane][i] = slow->ega.planes[plane][i] = static_cast<uint8_t>(random());
    for (uint32_t i = 0x90000; i < 0x91000; ++i)
        fast->memory.data()[i] = slow->memory.data()[i] = static_cast<uint8_t>(random());
    const std::vector<BusEvent> noTrace;
    for (const Next& next : nexts) {
        for (const uint8_t mapMask : {uint8_t{0x0F}, uint8_t{0x06}}) {
            for (uint16_t x1 = 0; x1 < 16; x1 += 5) {
                for (uint16_t x2 = x1; x2 < (x1 & ~7u) + 144; x2 += 3) {
                    SCOPED_TRACE(testing::Message()
                                 << next.what << ", map mask " << int{mapMask} << ", pixels " << x1 << ".." << x2);
                    const uint16_t offset = static_cast<uint16_t>(800 + 80 * x2 + x1 / 8);
                    for (Machine* m : {fast.get(), slow.get()}) SetRegisters(*m, mapMask, 0x18, 0, 0, 0, 0xFF);
                    fast->VideoPixelRows(offset, x1, x2, 1, 0);
                    PixelMaskWrites(*slow, offset, x1, x2);
                    for (Machine* m : {fast.get(), slow.get()}) next.read(*m, offset);
                    ExpectMachinesAlike(*fast, *slow, noTrace, noTrace);
                    if (testing::Test::HasFailure()) return;
                }
            }
        }
    }
}

// A row's mask bytes come from the span's fields: a row with or without its
// first and last byte, runs of any length and mask, as the driver's spans and
// erasures make them, under plans the row words take (every plane alike) and
// one they do not. Each row equals its mask writes one by one.
TEST(Machine, mask_rows_of_every_span_shape_equal_their_mask_writes) {
    struct Case {
        const char* what;
        uint8_t mapMask, function;
    };
    const Case cases[] = {
        {"OR, every plane", 0x0F, 0x10},
        {"XOR, three planes", 0x0B, 0x18},
        {"AND, every plane", 0x0F, 0x08},
        {"replace, every plane", 0x0F, 0x00},
        {"a rotate", 0x0F, 0x11},
    };
    std::mt19937 random(2718);
    auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
    for (Machine* m : {fast.get(), slow.get()})
        for (auto& plane : m->ega.planes)
            for (auto& b : plane) b = static_cast<uint8_t>(m == fast.get() ? random() : 0);
    slow->ega.planes = fast->ega.planes;
    const std::vector<BusEvent> noTrace;
    for (const Case& c : cases) {
        for (Machine* m : {fast.get(), slow.get()}) {
            m->OutIndexed(sequencerIndexPort, 2, c.mapMask);
            m->OutIndexed(graphicsIndexPort, 3, c.function);
        }
        for (int trial = 0; trial < 400; ++trial) {
            MaskSpan span;
            span.hasFirst = (trial & 1) != 0;
            span.hasLast = (trial & 2) != 0;
            span.runLength = static_cast<uint16_t>(trial / 4 % 12);
            if (span.width() == 0) continue;
            span.first = static_cast<uint8_t>(random());
            span.last = static_cast<uint8_t>(random());
            span.run = trial % 3 == 0 ? 0xFF : trial % 3 == 1 ? 0x00 : static_cast<uint8_t>(random());
            const uint16_t offset = static_cast<uint16_t>(random() % (videoWritableEnd - 16));
            SCOPED_TRACE(testing::Message() << c.what << ", first " << span.hasFirst << ", run " << span.runLength
                                            << ", last " << span.hasLast << ", at " << offset);
            fast->VideoMaskRows(offset, span, 1, 80);
            uint16_t o = offset;
            if (span.hasFirst) slow->VideoMaskWrite(o++, span.first);
            for (uint16_t i = 0; i < span.runLength; ++i) slow->VideoMaskWrite(o++, span.run);
            if (span.hasLast) slow->VideoMaskWrite(o, span.last);
            ExpectMachinesAlike(*fast, *slow, noTrace, noTrace);
            if (testing::Test::HasFailure()) return;
        }
    }
}

// A bitmap row in one call (VideoBitmapRow) equals its far reads and mask
// writes one by one, as the driver made them before: planes, latches and
// counters after every row, memory, trace and guard records after each batch.
// Every shift and width 1..81, rows from a screen row's start, ending at its
// byte 79, at the screen's last byte, at the last byte the guard allows and
// across it; under the registers the driver presets and those the model's
// words do not take, with the far bytes in memory, past their segment's end,
// running into the video window and in it, and traced.
TEST(Machine, bitmap_rows_equal_their_far_reads_and_mask_writes) {
    struct Case {
        const char* what;
        uint8_t mapMask, function, mode, enableSetReset, setReset;
        uint16_t segment, at;
        bool traced;
    };
    const Case cases[] = {
        {"OR, every plane", 0x0F, 0x10, 0, 0, 0, 0x8000, 0x0100, false},
        {"XOR, two planes", 0x05, 0x18, 0, 0, 0, 0x8000, 0x0100, false},
        {"AND, one plane", 0x08, 0x08, 0, 0, 0, 0x8000, 0x0100, false},
        {"replace, three planes", 0x0E, 0x00, 0, 0, 0, 0x8000, 0x0100, false},
        {"no plane", 0x00, 0x10, 0, 0, 0, 0x8000, 0x0100, false},
        {"write mode 1", 0x0F, 0x10, 1, 0, 0, 0x8000, 0x0100, false},
        {"write mode 2", 0x0F, 0x10, 2, 0, 0, 0x8000, 0x0100, false},
        {"a rotate", 0x0F, 0x13, 0, 0, 0, 0x8000, 0x0100, false},
        {"set/reset of one colour everywhere", 0x0F, 0x00, 0, 0x0F, 0x0F, 0x8000, 0x0100, false},
        {"set/reset of two colours", 0x0F, 0x10, 0, 0x0F, 0x05, 0x8000, 0x0100, false},
        {"far bytes past the segment's end", 0x0F, 0x18, 0, 0, 0, 0x8000, 0xFFE0, false},
        {"far bytes into the video window", 0x0F, 0x18, 0, 0, 0, 0x9FFE, 0x0000, false},
        {"far bytes in the video window", 0x0F, 0x18, 0, 0, 0, videoSegment, 0x3E70, false},
        {"traced", 0x0F, 0x10, 0, 0, 0, 0x8000, 0x0100, true},
    };
    // Where a row of `count` writes starts.
    struct Place {
        const char* what;
        uint16_t (*offset)(uint32_t count);
    };
    const Place places[] = {
        {"from a row's start", [](uint32_t) -> uint16_t { return 800; }},
        {"to a row's byte 79", [](uint32_t count) { return static_cast<uint16_t>(1680 - count); }},
        {"to the screen's last byte", [](uint32_t count) { return static_cast<uint16_t>(16000 - count); }},
        {"to the guard's last byte", [](uint32_t count) { return static_cast<uint16_t>(videoWritableEnd - count); }},
        {"across the guard's end",
         [](uint32_t count) { return static_cast<uint16_t>(videoWritableEnd - (count + 1) / 2); }},
    };
    std::mt19937 random(4242);
    auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t i = 0; i < Ega::planeSize; ++i)
            fast->ega.planes[plane][i] = slow->ega.planes[plane][i] = static_cast<uint8_t>(random());
    for (uint32_t i = 0; i < Memory::size; ++i)
        fast->memory.data()[i] = slow->memory.data()[i] = static_cast<uint8_t>(random());
    std::vector<BusEvent> fastTrace, slowTrace;
    for (const Case& c : cases) {
        for (Machine* m : {fast.get(), slow.get()}) {
            SetRegisters(*m, c.mapMask, c.function, c.mode, c.enableSetReset, c.setReset, 0xFF);
            m->trace = nullptr;
        }
        if (c.traced) fast->trace = &fastTrace, slow->trace = &slowTrace;
        for (const Place& place : places) {
            for (uint8_t shift = 0; shift < 8; ++shift) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << place.what << ", shift " << int{shift});
                for (uint16_t width = 1; width <= 81; ++width) {
                    SCOPED_TRACE(testing::Message() << "width " << width);
                    const uint16_t offset = place.offset(width + (shift != 0));
                    fast->VideoBitmapRow(offset, c.segment, c.at, width, shift);
                    uint16_t from = c.at;
                    uint8_t previous = 0;
                    for (uint16_t j = 0; j <= width; ++j) {
                        if (j == width && shift == 0) break;
                        const uint8_t b = j < width ? slow->FarRead(Linear(c.segment, from++)) : 0;
                        slow->VideoMaskWrite(static_cast<uint16_t>(offset + j),
                                             static_cast<uint8_t>((previous << (8 - shift)) | (b >> shift)));
                        previous = b;
                    }
                    ASSERT_EQ(fast->ega.Latches(), slow->ega.Latches());
                    ASSERT_EQ(fast->ega.counters.videoReads, slow->ega.counters.videoReads);
                    ASSERT_EQ(fast->ega.counters.videoWrites, slow->ega.counters.videoWrites);
                }
                ExpectMachinesAlike(*fast, *slow, fastTrace, slowTrace);
                if (testing::Test::HasFailure()) return;
            }
        }
    }
    EXPECT_FALSE(fast->guard.records.empty());
}

// A glyph's column in one call (VideoGlyphRows) equals its mask writes one by
// one: planes, latches and counters after every column, trace and guard
// records after each batch. Every shift and 1..8 rows, with random bytes, the
// column's base on a middle row, its top on row 0, its top above row 0 (the
// offsets wrap), its right byte on the guard's last byte and past it; under
// the registers the driver presets, others the entries do not share, and
// traced.
TEST(Machine, glyph_rows_equal_their_mask_writes) {
    struct Case {
        const char* what;
        uint8_t mapMask, function, mode, enableSetReset, setReset, bitMask;
        bool traced;
    };
    const Case cases[] = {
        {"OR, every plane", 0x0F, 0x10, 0, 0, 0, 0xFF, false},
        {"XOR, two planes", 0x05, 0x18, 0, 0, 0, 0xFF, false},
        {"AND, one plane", 0x08, 0x08, 0, 0, 0, 0xFF, false},
        {"replace, three planes", 0x0E, 0x00, 0, 0, 0, 0xFF, false},
        {"write mode 1", 0x0F, 0x10, 1, 0, 0, 0xFF, false},
        {"write mode 2 under a bit mask", 0x0F, 0x00, 2, 0, 0, 0x5A, false},
        {"a rotate", 0x0F, 0x13, 0, 0, 0, 0xFF, false},
        {"set/reset of two colours", 0x0F, 0x10, 0, 0x0F, 0x05, 0xFF, false},
        {"traced", 0x0F, 0x10, 0, 0, 0, 0xFF, true},
    };
    // Where a column of `rows` rows has its base byte.
    struct Place {
        const char* what;
        uint16_t (*offset)(uint16_t rows);
    };
    const Place places[] = {
        {"in the middle", [](uint16_t) -> uint16_t { return 100 * 80 + 37; }},
        {"its top on row 0", [](uint16_t rows) { return static_cast<uint16_t>(80 * (rows - 1) + 5); }},
        {"its top above row 0", [](uint16_t rows) { return static_cast<uint16_t>(80 * (rows - 1) - 75); }},
        {"on the guard's last byte", [](uint16_t) { return static_cast<uint16_t>(videoWritableEnd - 2); }},
        {"past the guard's end", [](uint16_t) { return static_cast<uint16_t>(videoWritableEnd - 1); }},
    };
    std::mt19937 random(3141);
    auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t i = 0; i < Ega::planeSize; ++i)
            fast->ega.planes[plane][i] = slow->ega.planes[plane][i] = static_cast<uint8_t>(random());
    std::vector<BusEvent> fastTrace, slowTrace;
    for (const Case& c : cases) {
        for (Machine* m : {fast.get(), slow.get()}) {
            SetRegisters(*m, c.mapMask, c.function, c.mode, c.enableSetReset, c.setReset, c.bitMask);
            m->trace = c.traced ? (m == fast.get() ? &fastTrace : &slowTrace) : nullptr;
        }
        for (const Place& place : places) {
            for (uint8_t shift = 0; shift < 8; ++shift) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << place.what << ", shift " << int{shift});
                for (uint16_t rows = 1; rows <= 8; ++rows) {
                    uint8_t bits[8];
                    for (uint8_t& b : bits) b = static_cast<uint8_t>(random());
                    const uint16_t offset = place.offset(rows);
                    fast->VideoGlyphRows(offset, bits, rows, shift);
                    uint16_t o = offset;
                    for (uint16_t k = 0; k < rows; ++k, o = static_cast<uint16_t>(o - 80)) {
                        slow->VideoMaskWrite(o, static_cast<uint8_t>(bits[k] >> shift));
                        if (shift != 0)
                            slow->VideoMaskWrite(static_cast<uint16_t>(o + 1), static_cast<uint8_t>(bits[k] << (8 - shift)));
                    }
                    ASSERT_EQ(fast->ega.Latches(), slow->ega.Latches()) << rows << " rows";
                    ASSERT_EQ(fast->ega.counters.videoReads, slow->ega.counters.videoReads) << rows << " rows";
                    ASSERT_EQ(fast->ega.counters.videoWrites, slow->ega.counters.videoWrites) << rows << " rows";
                }
                ExpectMachinesAlike(*fast, *slow, fastTrace, slowTrace);
                if (testing::Test::HasFailure()) return;
            }
        }
    }
    EXPECT_FALSE(fast->guard.records.empty());
    EXPECT_FALSE(fastTrace.empty());
}

// The saved areas' case: the registers as the mode set leaves them (writes
// replace the planes), one plane or all enabled, rows of every width a save
// can have, so that each way of copying a row meets the byte loop.
TEST(Machine, saved_area_rows_of_every_width_equal_their_bytes_one_by_one) {
    std::mt19937 random(1618);
    auto fast = std::make_unique<Machine>(), slow = std::make_unique<Machine>();
    std::vector<BusEvent> trace;
    slow->trace = &trace;
    for (Machine* m : {fast.get(), slow.get()}) m->guard.AddDriverBlock(0x9000, 0x0F00);
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t i = 0; i < Ega::planeSize; ++i)
            fast->ega.planes[plane][i] = slow->ega.planes[plane][i] = static_cast<uint8_t>(random());
    for (uint32_t i = 0x90000; i < 0x94000; ++i)
        fast->memory.data()[i] = slow->memory.data()[i] = static_cast<uint8_t>(random());

    for (uint16_t width = 1; width <= 80; ++width) {
        for (uint8_t mapMask : {0x01, 0x04, 0x0F}) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", map mask " << int(mapMask));
            const uint16_t rows = static_cast<uint16_t>(1 + random() % 3);
            const FarBlock block{static_cast<uint16_t>(random() % (videoWritableEnd - 160 - 3 * 80)),
                                 width,
                                 rows,
                                 80,
                                 0x9000,
                                 static_cast<uint16_t>(random() % 0x3000)};
            for (Machine* m : {fast.get(), slow.get()}) {
                m->ega.Out(sequencerIndexPort, static_cast<uint8_t>(SequencerReg::mapMask));
                m->ega.Out(sequencerDataPort, mapMask);
                m->VideoToFar(block);
                m->FarToVideo({static_cast<uint16_t>(block.offset + 160), width, rows, 80, 0x9000, block.at});
            }
            ASSERT_EQ(fast->ega.planes, slow->ega.planes);
            ASSERT_EQ(fast->ega.Latches(), slow->ega.Latches());
            ASSERT_EQ(fast->ega.counters.videoReads, slow->ega.counters.videoReads);
            ASSERT_EQ(fast->ega.counters.videoWrites, slow->ega.counters.videoWrites);
            ASSERT_EQ(std::memcmp(fast->memory.data(), slow->memory.data(), Memory::size), 0);
        }
    }
    EXPECT_TRUE(fast->guard.records.empty());
    EXPECT_TRUE(slow->guard.records.empty());
}

}  // namespace
}  // namespace pc
