#include "pc/ega.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>

namespace pc {
namespace {

using Planes = std::array<uint8_t, 4>;

constexpr uint16_t at = 0x1234;

// A fresh adapter in its mode 0x0E state, held on the heap (256 KiB of planes).
class EgaTest : public ::testing::Test {
  protected:
    EgaTest() { ega.SetGraphicsMode(); }

    void Set(uint8_t index, uint8_t value) { SetGc(ega, index, value); }
    static void SetGc(Ega& e, uint8_t index, uint8_t value) {
        e.Out(graphicsIndexPort, index);
        e.Out(graphicsDataPort, value);
    }
    void SetMapMask(uint8_t value) {
        ega.Out(sequencerIndexPort, static_cast<uint8_t>(SequencerReg::mapMask));
        ega.Out(sequencerDataPort, value);
    }
    void Store(uint16_t offset, Planes bytes) {
        for (int p = 0; p < 4; ++p) ega.planes[p][offset] = bytes[p];
    }
    Planes Load(uint16_t offset) const {
        return {ega.planes[0][offset], ega.planes[1][offset], ega.planes[2][offset], ega.planes[3][offset]};
    }

    std::unique_ptr<Ega> owner = std::make_unique<Ega>();
    Ega& ega = *owner;
};

// Register state for one write; the fields left out keep the mode-set values.
struct WriteCase {
    const char* name;
    uint8_t mode;      // GC 5
    uint8_t rotate;    // GC 3: function in bits 3-4, count in bits 0-2
    uint8_t setReset;  // GC 0
    uint8_t enable;    // GC 1
    uint8_t bitMask;   // GC 8
    uint8_t mapMask;   // Sequencer 2
    uint8_t cpu;
    Planes expected;
};

// Every case starts from these bytes at `at`, read once to load the latches.
constexpr Planes before = {0xF0, 0x0F, 0xAA, 0x00};

const WriteCase writeCases[] = {
    // name                      mode  rot   s/r   en    mask  map   cpu   expected planes 0..3
    {"replace", 0x00, 0x00, 0x00, 0x00, 0xFF, 0x0F, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
    {"and", 0x00, 0x08, 0x00, 0x00, 0xFF, 0x0F, 0x3C, {0x30, 0x0C, 0x28, 0x00}},
    {"or", 0x00, 0x10, 0x00, 0x00, 0xFF, 0x0F, 0x3C, {0xFC, 0x3F, 0xBE, 0x3C}},
    {"xor", 0x00, 0x18, 0x00, 0x00, 0xFF, 0x0F, 0x3C, {0xCC, 0x33, 0x96, 0x3C}},
    {"map mask keeps planes", 0x00, 0x00, 0x00, 0x00, 0xFF, 0x05, 0x3C, {0x3C, 0x0F, 0x3C, 0x00}},
    {"no plane enabled", 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x3C, before},
    {"bit mask takes latch", 0x00, 0x00, 0x00, 0x00, 0x81, 0x0F, 0xFF, {0xF1, 0x8F, 0xAB, 0x81}},
    {"or under bit mask", 0x00, 0x10, 0x00, 0x00, 0x0F, 0x0F, 0xFF, {0xFF, 0x0F, 0xAF, 0x0F}},
    {"xor under bit mask", 0x00, 0x18, 0x00, 0x00, 0x3C, 0x0F, 0xFF, {0xCC, 0x33, 0x96, 0x3C}},
    {"rotate right 1", 0x00, 0x01, 0x00, 0x00, 0xFF, 0x0F, 0x81, {0xC0, 0xC0, 0xC0, 0xC0}},
    {"rotate right 7", 0x00, 0x07, 0x00, 0x00, 0xFF, 0x0F, 0x81, {0x03, 0x03, 0x03, 0x03}},
    {"rotate then xor", 0x00, 0x1C, 0x00, 0x00, 0xFF, 0x0F, 0x0F, {0x00, 0xFF, 0x5A, 0xF0}},
    {"set/reset all planes", 0x00, 0x00, 0x05, 0x0F, 0xFF, 0x0F, 0x3C, {0xFF, 0x00, 0xFF, 0x00}},
    {"set/reset some planes", 0x00, 0x00, 0x0F, 0x03, 0xFF, 0x0F, 0x3C, {0xFF, 0xFF, 0x3C, 0x3C}},
    {"set/reset under mask", 0x00, 0x00, 0x0A, 0x0F, 0xF0, 0x0F, 0x00, {0x00, 0xFF, 0x0A, 0xF0}},
    {"set/reset ignores rotate", 0x00, 0x03, 0x01, 0x01, 0xFF, 0x0F, 0x80, {0xFF, 0x10, 0x10, 0x10}},
    {"latch copy", 0x01, 0x18, 0x0F, 0x0F, 0x00, 0x0F, 0x3C, before},
    {"colour", 0x02, 0x00, 0x00, 0x00, 0xFF, 0x0F, 0x06, {0x00, 0xFF, 0xFF, 0x00}},
    {"colour no rotate", 0x02, 0x03, 0x00, 0x00, 0xFF, 0x0F, 0x09, {0xFF, 0x00, 0x00, 0xFF}},
    {"colour under mask", 0x02, 0x00, 0x00, 0x00, 0x80, 0x0F, 0x0F, {0xF0, 0x8F, 0xAA, 0x80}},
    {"colour xor", 0x02, 0x18, 0x00, 0x00, 0xFF, 0x0F, 0x03, {0x0F, 0xF0, 0xAA, 0x00}},
    {"colour and", 0x02, 0x08, 0x00, 0x00, 0xFF, 0x0F, 0x05, {0xF0, 0x00, 0xAA, 0x00}},
    {"colour ignores set/reset", 0x02, 0x00, 0x0F, 0x0F, 0xFF, 0x0F, 0x00, {0x00, 0x00, 0x00, 0x00}},
    {"mode 3 acts as mode 0", 0x03, 0x00, 0x00, 0x00, 0xFF, 0x0F, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
};

TEST_F(EgaTest, write_path_follows_the_registers) {
    for (const WriteCase& c : writeCases) {
        SCOPED_TRACE(c.name);
        ega.SetGraphicsMode();
        Store(at, before);
        ega.Read(at);
        Set(static_cast<uint8_t>(GraphicsReg::mode), c.mode);
        Set(static_cast<uint8_t>(GraphicsReg::dataRotate), c.rotate);
        Set(static_cast<uint8_t>(GraphicsReg::setReset), c.setReset);
        Set(static_cast<uint8_t>(GraphicsReg::enableSetReset), c.enable);
        Set(static_cast<uint8_t>(GraphicsReg::bitMask), c.bitMask);
        SetMapMask(c.mapMask);
        ega.Write(at, c.cpu);
        EXPECT_EQ(Load(at), c.expected);
        EXPECT_EQ(ega.Latches(), before) << "a write leaves the latches alone";
    }
}

TEST_F(EgaTest, latch_copy_moves_all_four_planes) {
    Store(100, {0x12, 0x34, 0x56, 0x78});
    Store(200, {0xFF, 0xFF, 0xFF, 0xFF});
    Set(static_cast<uint8_t>(GraphicsReg::mode), 1);
    ega.Read(100);
    ega.Write(200, 0x00);
    EXPECT_EQ(Load(200), (Planes{0x12, 0x34, 0x56, 0x78}));

    SetMapMask(0x06);
    Store(300, {0xEE, 0xEE, 0xEE, 0xEE});
    ega.Write(300, 0xFF);
    EXPECT_EQ(Load(300), (Planes{0xEE, 0x34, 0x56, 0xEE}));
}

TEST_F(EgaTest, read_mode_0_returns_the_selected_map_and_loads_all_latches) {
    Store(at, {0x11, 0x22, 0x33, 0x44});
    for (uint8_t map = 0; map < 4; ++map) {
        Set(static_cast<uint8_t>(GraphicsReg::readMapSelect), map);
        EXPECT_EQ(ega.Read(at), Load(at)[map]);
        EXPECT_EQ(ega.Latches(), Load(at));
    }
}

TEST_F(EgaTest, read_mode_1_compares_colours) {
    // Eight pixels of colours 0, 1, 2, 3, 15, 5, 6, 7 (bit k of a colour in plane k).
    Store(at, {0b0101'1101, 0b0011'1011, 0b0000'1111, 0b0000'1000});
    struct Case {
        uint8_t compare;
        uint8_t dontCare;
        uint8_t expected;
    };
    const Case cases[] = {
        {0x00, 0x0F, 0b1000'0000},  // colour 0 only
        {0x07, 0x0F, 0b0000'0001},  // colour 7 only
        {0x0F, 0x0F, 0b0000'1000},  // colour 15 only
        {0x07, 0x07, 0b0000'1001},  // plane 3 ignored: 7 and 15
        {0x01, 0x01, 0b0101'1101},  // plane 0 only: odd colours
        {0x0A, 0x00, 0b1111'1111},  // nothing compared: all match
    };
    Set(static_cast<uint8_t>(GraphicsReg::mode), 0x08);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compare " << int{c.compare} << " don't care " << int{c.dontCare});
        Set(static_cast<uint8_t>(GraphicsReg::colorCompare), c.compare);
        Set(static_cast<uint8_t>(GraphicsReg::colorDontCare), c.dontCare);
        EXPECT_EQ(ega.Read(at), c.expected);
        EXPECT_EQ(ega.Latches(), Load(at));
    }
}

TEST_F(EgaTest, data_ports_set_the_indexed_register_and_count_it) {
    Set(static_cast<uint8_t>(GraphicsReg::dataRotate), 0x1B);
    EXPECT_EQ(ega.graphics.rotateCount, 3);
    EXPECT_EQ(ega.graphics.function, Function::xorLatch);
    Set(static_cast<uint8_t>(GraphicsReg::mode), 0x0A);
    EXPECT_EQ(ega.graphics.writeMode, 2);
    EXPECT_EQ(ega.graphics.readMode, 1);
    Set(static_cast<uint8_t>(GraphicsReg::bitMask), 0x5A);
    EXPECT_EQ(ega.graphics.bitMask, 0x5A);
    SetMapMask(0x03);
    EXPECT_EQ(ega.sequencer.mapMask, 0x03);

    // The index stays selected: a second data byte goes to the same register.
    ega.Out(graphicsDataPort, 0x33);
    EXPECT_EQ(ega.graphics.bitMask, 0x33);

    EXPECT_EQ(ega.counters.graphicsWrites[static_cast<int>(GraphicsReg::dataRotate)], 1u);
    EXPECT_EQ(ega.counters.graphicsWrites[static_cast<int>(GraphicsReg::mode)], 1u);
    EXPECT_EQ(ega.counters.graphicsWrites[static_cast<int>(GraphicsReg::bitMask)], 2u);
    EXPECT_EQ(ega.counters.sequencerWrites[static_cast<int>(SequencerReg::mapMask)], 1u);
    EXPECT_EQ(ega.counters.graphicsWrites[static_cast<int>(GraphicsReg::setReset)], 0u);
}

TEST_F(EgaTest, out_of_range_index_ignores_the_data_byte) {
    const Sequencer sequencer = ega.sequencer;
    const GraphicsController graphics = ega.graphics;
    const EgaCounters counters = ega.counters;
    ega.Out(sequencerIndexPort, sequencerRegCount);
    ega.Out(sequencerDataPort, 0x00);
    ega.Out(graphicsIndexPort, 0xFF);
    ega.Out(graphicsDataPort, 0x00);
    ega.Out(0x3D4, 0x00);
    EXPECT_EQ(ega.sequencer.mapMask, sequencer.mapMask);
    EXPECT_EQ(ega.graphics.bitMask, graphics.bitMask);
    EXPECT_EQ(ega.counters.graphicsWrites, counters.graphicsWrites);
    EXPECT_EQ(ega.counters.sequencerWrites, counters.sequencerWrites);
}

TEST_F(EgaTest, mode_set_clears_planes_and_registers) {
    Store(0, {1, 2, 3, 4});
    Store(0xFFFF, {1, 2, 3, 4});
    for (uint8_t index = 0; index < graphicsRegCount; ++index) Set(index, 0x5B);
    SetMapMask(0x01);
    ega.Read(0);
    ega.SetGraphicsMode();
    EXPECT_EQ(Load(0), (Planes{}));
    EXPECT_EQ(Load(0xFFFF), (Planes{}));
    EXPECT_EQ(ega.sequencer.mapMask, 0x0F);
    EXPECT_EQ(ega.graphics.enableSetReset, 0);
    EXPECT_EQ(ega.graphics.setReset, 0);
    EXPECT_EQ(ega.graphics.bitMask, 0xFF);
    EXPECT_EQ(ega.graphics.function, Function::replace);
    EXPECT_EQ(ega.graphics.rotateCount, 0);
    EXPECT_EQ(ega.graphics.writeMode, 0);
    EXPECT_EQ(ega.graphics.readMode, 0);
    EXPECT_EQ(ega.graphics.readMapSelect, 0);
    EXPECT_EQ(ega.graphics.colorDontCare, 0x0F);
}

TEST_F(EgaTest, pixel_gathers_one_bit_per_plane) {
    ega.planes[0][80 * 3 + 1] = 0x01;  // x = 15, y = 3
    ega.planes[2][80 * 3 + 1] = 0x01;
    ega.planes[3][80 * 199 + 79] = 0x01;  // bottom-right corner
    ega.planes[1][0] = 0x80;              // top-left corner
    EXPECT_EQ(ega.Pixel(15, 3), 5);
    EXPECT_EQ(ega.Pixel(14, 3), 0);
    EXPECT_EQ(ega.Pixel(16, 3), 0);
    EXPECT_EQ(ega.Pixel(639, 199), 8);
    EXPECT_EQ(ega.Pixel(0, 0), 2);
}

// Random register states, including the modes the driver never uses, and random
// runs, some wrapping past offset 0xFFFF: the run must match the byte loop exactly.
// Every Graphics Controller register and the Map Mask at random, zeros often.
void RandomRegisters(Ega& ega, std::mt19937& random) {
    for (uint8_t index = 0; index < graphicsRegCount; ++index) {
        ega.Out(graphicsIndexPort, index);
        ega.Out(graphicsDataPort, random() % 3 == 0 ? 0 : static_cast<uint8_t>(random()));
    }
    ega.Out(sequencerIndexPort, static_cast<uint8_t>(SequencerReg::mapMask));
    ega.Out(sequencerDataPort, static_cast<uint8_t>(random()));
}

// Every plane byte at random.
void RandomPlanes(Ega& ega, std::mt19937& random) {
    for (auto& plane : ega.planes) {
        for (auto& b : plane) b = static_cast<uint8_t>(random());
    }
}

// A fast path and the single calls it stands for leave the same planes,
// latches and access counts.
void ExpectSameAccesses(const Ega& fast, const Ega& slow) {
    ASSERT_EQ(fast.planes, slow.planes);
    ASSERT_EQ(fast.Latches(), slow.Latches());
    ASSERT_EQ(fast.counters.videoReads, slow.counters.videoReads);
    ASSERT_EQ(fast.counters.videoWrites, slow.counters.videoWrites);
}

// A span's mask writes one by one, row after row.
void MaskRowsByBytes(Ega& ega, uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride) {
    for (uint16_t r = 0; r < rows; ++r) {
        uint16_t o = static_cast<uint16_t>(offset + stride * r);
        if (span.hasFirst) ega.Read(o), ega.Write(o++, span.first);
        for (uint16_t i = 0; i < span.runLength; ++i, ++o) ega.Read(o), ega.Write(o, span.run);
        if (span.hasLast) ega.Read(o), ega.Write(o, span.last);
    }
}

TEST(EgaMaskRun, equals_a_read_and_write_per_byte) {
    std::mt19937 random(1234);
    auto byte = [&] { return static_cast<uint8_t>(random()); };
    auto fast = std::make_unique<Ega>();
    auto slow = std::make_unique<Ega>();
    RandomPlanes(*fast, random);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        RandomRegisters(*fast, random);
        *slow = *fast;

        const uint16_t offset = trial % 5 == 0 ? static_cast<uint16_t>(0xFFFF - random() % 64) : byte() * 250u;
        const uint16_t count = trial % 7 == 0 ? static_cast<uint16_t>(random()) : static_cast<uint16_t>(random() % 400);
        const uint8_t mask = byte();
        fast->MaskRun(offset, mask, count);
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t o = static_cast<uint16_t>(offset + i);
            slow->Read(o);
            slow->Write(o, mask);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameAccesses(*fast, *slow));
    }
}

TEST(EgaMaskRows, equal_their_mask_writes_row_by_row) {
    std::mt19937 random(4321);
    auto byte = [&] { return static_cast<uint8_t>(random()); };
    auto fast = std::make_unique<Ega>();
    auto slow = std::make_unique<Ega>();
    RandomPlanes(*fast, random);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        RandomRegisters(*fast, random);
        *slow = *fast;

        MaskSpan span;
        span.first = byte();
        span.run = byte();
        span.last = byte();
        span.hasFirst = random() % 2 == 0;
        span.hasLast = random() % 2 == 0;
        span.runLength = static_cast<uint16_t>(random() % 79);
        if (span.width() > 80) span.runLength = 78;
        const uint16_t rows = static_cast<uint16_t>(1 + random() % 200);
        const uint16_t offset = static_cast<uint16_t>(random() % 1000);
        fast->MaskRows(offset, span, rows, 80);
        MaskRowsByBytes(*slow, offset, span, rows, 80);
        ASSERT_NO_FATAL_FAILURE(ExpectSameAccesses(*fast, *slow));
    }
}

// Register states for the mask-row tables: each function and write mode,
// planes alike and not.
struct Registers {
    const char* name;
    uint8_t dataRotate, mode, setReset, enableSetReset, bitMask, mapMask;
};
// clang-format off
constexpr Registers maskRowRegisters[] = {
    // name              rotate mode  s/r   enable mask  map
    {"replace",          0x00,  0,    0x0,  0x0,   0xFF, 0xF},
    {"and",              0x08,  0,    0x0,  0x0,   0xFF, 0xF},
    {"or, some planes",  0x10,  0,    0x0,  0x0,   0xFF, 0x5},
    {"xor",              0x18,  0,    0x0,  0x0,   0xFF, 0xF},
    {"xor, bit mask",    0x18,  0,    0x0,  0x0,   0x5A, 0x7},
    {"set/reset",        0x10,  0,    0x9,  0xC,   0xFF, 0xE},
    {"rotated, masked",  0x1B,  0,    0x0,  0x0,   0x3C, 0xF},
    {"write mode 1",     0x00,  1,    0x0,  0x0,   0xFF, 0xF},
    {"write mode 2",     0x08,  2,    0x0,  0x0,   0xA5, 0xB},
};
// clang-format on

void SetRegisters(Ega& ega, const Registers& c) {
    auto set = [&](GraphicsReg index, uint8_t value) {
        ega.Out(graphicsIndexPort, static_cast<uint8_t>(index));
        ega.Out(graphicsDataPort, value);
    };
    set(GraphicsReg::dataRotate, c.dataRotate);
    set(GraphicsReg::mode, c.mode);
    set(GraphicsReg::setReset, c.setReset);
    set(GraphicsReg::enableSetReset, c.enableSetReset);
    set(GraphicsReg::bitMask, c.bitMask);
    ega.Out(sequencerIndexPort, static_cast<uint8_t>(SequencerReg::mapMask));
    ega.Out(sequencerDataPort, c.mapMask);
}

// Mask rows take whole words of the row, the first and the last overlapping,
// and a narrow row a word reaching past it: every width from 1 to 80 bytes,
// with and without edge bytes, on one row (a word for all planes) and on rows
// that abut and rows apart, in the planes' middle and at their end, under each
// function and write mode, must
// change the same bytes as the single calls and nothing beside them.
TEST(EgaMaskRows, equal_their_mask_writes_at_every_width) {
    std::mt19937 random(77);
    auto fast = std::make_unique<Ega>();
    auto slow = std::make_unique<Ega>();
    RandomPlanes(*fast, random);
    for (const Registers& c : maskRowRegisters) {
        SetRegisters(*fast, c);
        for (uint16_t width = 1; width <= 80; ++width) {
            for (int edges = 0; edges < 4; ++edges) {
                MaskSpan span = {0x3C, 0xFF, 0xE7, (edges & 1) != 0, (edges & 2) != 0, 0};
                if (span.width() > width) continue;
                span.runLength = static_cast<uint16_t>(width - span.hasFirst - span.hasLast);
                for (const uint16_t stride : {width, uint16_t{80}}) {
                    for (const uint16_t rows : {uint16_t{1}, uint16_t{3}}) {
                        for (const bool atEnd : {false, true}) {
                            SCOPED_TRACE(testing::Message()
                                         << c.name << ", width " << width << ", edges " << edges << ", stride "
                                         << stride << ", rows " << rows << (atEnd ? ", at the end" : ""));
                            *slow = *fast;
                            const uint16_t offset =
                                atEnd ? static_cast<uint16_t>(Ega::planeSize - stride * (rows - 1) - width)
                                      : static_cast<uint16_t>(1000 + random() % 64);
                            fast->MaskRows(offset, span, rows, stride);
                            MaskRowsByBytes(*slow, offset, span, rows, stride);
                            ASSERT_NO_FATAL_FAILURE(ExpectSameAccesses(*fast, *slow));
                        }
                    }
                }
            }
        }
    }
}

// Rows of a stride that is a multiple of 16 go in words aligned in memory:
// 32-byte words where the processor has AVX2 (two sets of masks, even rows and
// odd rows, for the screen's 80) and 16-byte ones otherwise. Every place of the
// span's first byte in a word, widths about each word size, the planes' ends
// where the aligned words would pass them, and strides that are not such a
// multiple must change the same bytes as the single calls and nothing beside
// them, under functions, masks, set/reset and write modes with planes alike
// and not.
TEST(EgaMaskRows, in_aligned_words_equal_their_mask_writes) {
    constexpr uint16_t widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 79, 80};
    struct Block {
        uint16_t stride, rows;
        int from, places;  // the first offset, or when negative the last byte's distance from the planes' end
    };
    // clang-format off
    constexpr Block blocks[] = {
        // stride rows  from  places
        {80,      3,    4000, 32},   // every place in a word
        {80,      1,    4000, 2},
        {80,      2,    4000, 2},
        {96,      4,    4000, 2},    // a multiple of 32: one set of masks
        {160,     3,    4000, 2},
        {81,      3,    4000, 2},    // not a multiple of 16: overlapping words
        {80,      3,    -33,  3},    // the last byte 33, 32 and 31 bytes before the planes' end
        {80,      3,    0,    33},   // the first byte at 0 .. 32, the head word before the planes or not
    };
    // clang-format on
    std::mt19937 random(2468);
    auto fast = std::make_unique<Ega>();
    RandomPlanes(*fast, random);
    auto slow = std::make_unique<Ega>(*fast);
    const bool avx2 = fast->wideWords;
    for (const bool wide : {false, true}) {
        if (wide && !avx2) continue;
        fast->wideWords = wide;
        for (const Registers& c : maskRowRegisters) {
            SetRegisters(*fast, c);
            SetRegisters(*slow, c);
            for (const uint16_t width : widths) {
                for (int edges = 0; edges < 4; ++edges) {
                    MaskSpan span = {0x3C, 0xFF, 0xE7, (edges & 1) != 0, (edges & 2) != 0, 0};
                    if (span.width() > width) continue;
                    span.runLength = static_cast<uint16_t>(width - span.hasFirst - span.hasLast);
                    for (const Block& b : blocks) {
                        for (int place = b.from; place < b.from + b.places; ++place) {
                            const uint32_t block = uint32_t{b.stride} * (b.rows - 1) + width;
                            const uint16_t offset =
                                static_cast<uint16_t>(place < 0 ? Ega::planeSize + place + 1 - block : place);
                            SCOPED_TRACE(testing::Message()
                                         << (wide ? "32" : "16") << "-byte words, " << c.name << ", width " << width
                                         << ", edges " << edges << ", stride " << b.stride << ", rows " << b.rows
                                         << ", offset " << offset);
                            fast->MaskRows(offset, span, b.rows, b.stride);
                            MaskRowsByBytes(*slow, offset, span, b.rows, b.stride);
                            ASSERT_NO_FATAL_FAILURE(ExpectSameAccesses(*fast, *slow));
                        }
                    }
                }
            }
        }
    }
}

// The write plan is rebuilt from the data-sheet path on every register write;
// any register state, latch and CPU byte must store what that path says.
TEST(EgaWritePlan, stores_what_the_data_sheet_path_gives) {
    std::mt19937 random(99);
    auto byte = [&] { return static_cast<uint8_t>(random()); };
    auto ega = std::make_unique<Ega>();
    RandomPlanes(*ega, random);
    for (int trial = 0; trial < 2000; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const uint8_t index = static_cast<uint8_t>(random() % graphicsRegCount);
        ega->Out(graphicsIndexPort, index);
        ega->Out(graphicsDataPort, random() % 3 == 0 ? 0 : byte());
        if (trial % 4 == 0) {
            ega->Out(sequencerIndexPort, static_cast<uint8_t>(SequencerReg::mapMask));
            ega->Out(sequencerDataPort, byte());
        }
        const uint16_t source = static_cast<uint16_t>(random()), target = static_cast<uint16_t>(random());
        ega->Read(source);
        const std::array<uint8_t, 4> latches = ega->Latches();
        std::array<uint8_t, 4> expected;
        const uint8_t cpu = byte();
        for (int plane = 0; plane < 4; ++plane) {
            const bool enabled = (ega->sequencer.mapMask >> plane) & 1;
            expected[plane] =
                enabled ? PlaneByte(ega->graphics, plane, cpu, latches[plane]) : ega->planes[plane][target];
        }
        ega->Write(target, cpu);
        for (int plane = 0; plane < 4; ++plane)
            ASSERT_EQ(ega->planes[plane][target], expected[plane]) << "plane " << plane;
    }
}

// Fields assigned directly take effect once the model is told.
TEST(EgaWritePlan, follows_fields_assigned_directly_after_registers_changed) {
    auto ega = std::make_unique<Ega>();
    ega->graphics.function = Function::xorLatch;
    ega->RegistersChanged();
    ega->planes[0][5] = 0xF0;
    ega->Read(5);
    ega->Write(5, 0xFF);
    EXPECT_EQ(ega->planes[0][5], 0x0F);

    // A Data Rotate write compares with the fields the plan was last made
    // from: writing the power-on value back takes effect, and so does a
    // write over fields assigned out of range.
    ega->Out(graphicsIndexPort, static_cast<uint8_t>(GraphicsReg::dataRotate));
    ega->Out(graphicsDataPort, 0x00);
    EXPECT_EQ(ega->graphics.function, Function::replace);
    ega->Read(5);
    ega->Write(5, 0xFF);
    EXPECT_EQ(ega->planes[0][5], 0xFF);
    ega->graphics.rotateCount = 9;
    ega->RegistersChanged();
    ega->Out(graphicsDataPort, 0x01);
    EXPECT_EQ(ega->graphics.rotateCount, 1);
    EXPECT_EQ(ega->counters.graphicsWrites[static_cast<int>(GraphicsReg::dataRotate)], 2u);
}

}  // namespace
}  // namespace pc
