// The Enhanced Graphics Adapter: four 64 KiB planes, four latches, and the
// Sequencer and Graphics Controller registers the CPU programs through
// index/data port pairs.
//
// The write path follows the adapter's data sheet, in this order: rotate the CPU
// byte, apply set/reset (write mode 0) or take the colour bits (write mode 2) or
// the latches (write mode 1), combine with the latches by the selected function,
// merge under the bit mask, store in the planes the map mask enables. A CPU read
// loads all four latches and returns one plane (read mode 0) or the colour-compare
// result (read mode 1). The registers are write-only on the real adapter; the
// model keeps them as named fields.
//
// A CPU write is the hot path of everything the driver draws, so the model
// does not walk the data sheet on every byte: whenever a register changes it
// evaluates the data-sheet path (PlaneByte) once and keeps the result as a write
// plan, and a write is then a few logical operations on the four planes at once.
// Code that assigns register fields directly instead of writing the ports calls
// RegistersChanged() afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace pc {

// Ports and register indices.
constexpr uint16_t sequencerIndexPort = 0x3C4;
constexpr uint16_t sequencerDataPort = 0x3C5;
constexpr uint16_t graphicsIndexPort = 0x3CE;
constexpr uint16_t graphicsDataPort = 0x3CF;

enum class SequencerReg : uint8_t { reset = 0, clockingMode = 1, mapMask = 2, characterMapSelect = 3, memoryMode = 4 };
constexpr int sequencerRegCount = 5;

enum class GraphicsReg : uint8_t {
    setReset = 0,
    enableSetReset = 1,
    colorCompare = 2,
    dataRotate = 3,  // Data Rotate/Function Select: bits 0-2 rotate count, bits 3-4 function
    readMapSelect = 4,
    mode = 5,  // bits 0-1 write mode, bit 3 read mode
    miscellaneous = 6,
    colorDontCare = 7,
    bitMask = 8,
};
constexpr int graphicsRegCount = 9;

enum class Function : uint8_t { replace = 0, andLatch = 1, orLatch = 2, xorLatch = 3 };

struct Sequencer {
    uint8_t index = 0;
    uint8_t reset = 0x03;
    uint8_t clockingMode = 0x01;
    uint8_t mapMask = 0x0F;
    uint8_t characterMapSelect = 0x00;
    uint8_t memoryMode = 0x06;
};

struct GraphicsController {
    uint8_t index = 0;
    uint8_t setReset = 0;
    uint8_t enableSetReset = 0;
    uint8_t colorCompare = 0;
    uint8_t rotateCount = 0;
    Function function = Function::replace;
    uint8_t readMapSelect = 0;
    uint8_t writeMode = 0;
    uint8_t readMode = 0;
    uint8_t miscellaneous = 0x05;
    uint8_t colorDontCare = 0x0F;
    uint8_t bitMask = 0xFF;
    bool operator==(const GraphicsController&) const = default;
};

// The data-sheet write path: the byte a CPU write of `cpu` stores in `plane`
// (when the Map Mask enables it), given that plane's latch.
uint8_t PlaneByte(const GraphicsController& gc, int plane, uint8_t cpu, uint8_t latch);

// One span of mask writes on a row: `first` at its start when `hasFirst`, then
// `runLength` writes of `run`, then `last` when `hasLast`.
struct MaskSpan {
    uint8_t first = 0;
    uint8_t run = 0;
    uint8_t last = 0;
    bool hasFirst = false;
    bool hasLast = false;
    uint16_t runLength = 0;
    uint16_t width() const { return static_cast<uint16_t>(hasFirst + runLength + hasLast); }

    // The mask writes of pixels x1..x2 (x1 <= x2) from the byte of x1 on,
    // each byte's pixel bits XOR `flip`.
    static MaskSpan OfPixels(uint16_t x1, uint16_t x2, uint8_t flip) {
        const uint16_t after = static_cast<uint16_t>((x2 >> 3) - (x1 >> 3));
        const uint8_t first = static_cast<uint8_t>(0xFF >> (x1 & 7)), last = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
        if (after == 0) return {static_cast<uint8_t>((first & last) ^ flip), 0, 0, true, false, 0};
        return {static_cast<uint8_t>(first ^ flip), static_cast<uint8_t>(0xFF ^ flip), static_cast<uint8_t>(last ^ flip),
                true, true, static_cast<uint16_t>(after - 1)};
    }
};

// Bus traffic, for tests and benchmarks.
struct EgaCounters {
    std::array<uint32_t, sequencerRegCount> sequencerWrites{};
    std::array<uint32_t, graphicsRegCount> graphicsWrites{};
    uint64_t videoReads = 0;
    uint64_t videoWrites = 0;
};

// Whether this processor has AVX2, for Ega::wideWords.
bool WideWordsAvailable();

// Sixteen bytes as one value: SSE2 on x86-64, a pair of words elsewhere.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

class Ega {
public:
    static constexpr uint32_t planeSize = 0x10000;

    Ega() { RegistersChanged(); }

    // Port output: an index port selects the register the next data-port byte sets.
    inline void Out(uint16_t port, uint8_t value);
    // Out(dataPort, value) with the index register already holding `index`.
    inline void WriteIndexed(uint16_t dataPort, uint8_t index, uint8_t value);

    inline uint8_t Read(uint16_t offset);
    inline void Write(uint16_t offset, uint8_t value);
    // A read that returns the four latches (byte k plane k), and a write given
    // them: a mask write without the latches' round trip through memory.
    inline uint32_t LoadLatches(uint16_t offset);
    inline void Write(uint16_t offset, uint8_t value, uint32_t latchBytes);

    // `count` mask writes of `mask` at offset, offset + 1, ...: each a read, then a
    // write of `mask`. Same result, latches and counters as the single calls.
    void MaskRun(uint16_t offset, uint8_t mask, uint16_t count);

    // Reads in read mode 0 of `width` bytes on `rows` rows `stride` apart, row
    // after row, their bytes to `to`; and writes of `from`'s bytes there (no
    // byte twice, the block not past 0xFFFF). Same result, latches and counters
    // as the single calls. The 15 bytes after `from`'s block must be readable
    // (they change nothing).
    void ReadRows(uint16_t offset, uint16_t width, uint16_t rows, uint16_t stride, uint8_t* to);
    void WriteRows(uint16_t offset, uint16_t width, uint16_t rows, uint16_t stride, const uint8_t* from);

    // The span on `rows` rows `stride` bytes apart, row after row, no byte twice
    // (the span is narrower than the stride, and the block does not pass
    // 0xFFFF). Same result, latches and counters as its mask writes one by one.
    void MaskRows(uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride);
    // The mask writes of pixels from..to (from < 8, from <= to < 640) counted
    // from the high bit of the byte at offset, each byte's pixel bits XOR
    // `flip`, in words of the row, when the plan treats every plane alike and
    // takes the CPU byte as it is and the words lie in the planes: under the
    // usual plan up to 16 bytes one 16-byte word a plane, inline, under the
    // others up to eight one 8-byte word; a wider row its first and last word
    // and those between. The caller keeps offset + 16 within the planes.
    // Returns whether it made them; if not, nothing has happened.
    [[gnu::always_inline]] inline bool PixelRow(uint16_t offset, uint32_t from, uint32_t to, uint8_t flip);
    // The mask writes of a bitmap row: `width` bytes from `bits` on, pixel 0
    // the high bit of the first, shifted right by `shift` (0..7) across the
    // bytes from offset on, and when `shift` is not 0 one write more, of the
    // last byte's low bits; as a word a plane for every 16 bytes, under the
    // plans PixelRow takes. The 16 bytes after the row must be readable (they
    // change nothing). Returns whether it made them; if not, nothing has
    // happened.
    bool BitmapRow(uint16_t offset, const uint8_t* bits, uint32_t width, uint32_t shift);

    // The register state and cleared planes that BIOS mode 0x0E leaves.
    void SetGraphicsMode();
    // The register state alone (a mode set that keeps video memory).
    void ResetRegisters();
    // Call after assigning `sequencer` or `graphics` fields directly.
    void RegistersChanged();

    // What a mask write of a mask byte at the byte just read does to the four
    // planes' bytes (byte k plane k), the Map Mask folded in: (old & keep) ^
    // invert. A stretch of mask writes between two register writes looks its
    // masks up here. An entry is made when first asked for after a register
    // change, so that a change (every colour's preset) costs a count, not a
    // table.
    struct MaskEntry {
        uint32_t keep;
        uint32_t invert;
        uint32_t made;  // the registerChanges it was made at
    };
    const MaskEntry* MaskEntries() const { return maskEntries_.data(); }
    uint32_t RegisterChanges() const { return registerChanges_; }
    // Makes the entry of `mask` for the registers in force.
    const MaskEntry& MakeMaskEntry(uint8_t mask);
    // Makes the entries of the nine masks of one pixel or none, unless made
    // since the last register change: a line's walk looks up no other.
    void MakePixelEntries() {
        if (pixelEntriesMade_ != registerChanges_) [[unlikely]]
            MakePixelEntriesNow();
    }

    // Whether mask rows take 32-byte words (AVX2, found at start) rather than
    // 16-byte ones; a test clears it to check the 16-byte words too.
    bool wideWords = WideWordsAvailable();

    // The 4-bit value of device pixel (x, y) in the 640-pixel-wide layout.
    uint8_t Pixel(int x, int y) const;

    // The four latches, byte k plane k.
    inline std::array<uint8_t, 4> Latches() const;
    inline void SetLatches(const std::array<uint8_t, 4>& latches);
    uint32_t LatchWord() const {
        if (latched_.lane == latchedInWord) [[likely]]
            return latched_.word;
        return RowLatches();
    }
    void SetLatchWord(uint32_t word) {
        const uint64_t latched = word | uint64_t{latchedInWord} << 32;
        std::memcpy(static_cast<void*>(&latched_), &latched, 8);
    }
    // The four planes' bytes at offset as one word, byte k plane k, and
    // stored back from one; no counter, latch or Map Mask is involved.
    [[gnu::always_inline]] uint32_t PlaneBytes(uint32_t offset) const {
        return planes[0][offset] | planes[1][offset] << 8 | planes[2][offset] << 16 |
               uint32_t{planes[3][offset]} << 24;
    }
    [[gnu::always_inline]] void SetPlaneBytes(uint32_t offset, uint32_t bytes) {
        planes[0][offset] = static_cast<uint8_t>(bytes);
        planes[1][offset] = static_cast<uint8_t>(bytes >> 8);
        planes[2][offset] = static_cast<uint8_t>(bytes >> 16);
        planes[3][offset] = static_cast<uint8_t>(bytes >> 24);
    }

    Sequencer sequencer;
    GraphicsController graphics;

private:
    static constexpr uint32_t latchedInWord = 16;
    struct Latched {
        uint32_t word = 0;
        uint32_t lane = latchedInWord;
    };
    // Before the planes, where the latches' bytes were: where the planes lie
    // in the object moves a block fill's time by some 7 %.
    Latched latched_;

public:
    std::array<std::array<uint8_t, planeSize>, 4> planes{};
    EgaCounters counters;

private:
    // What a row's words take of the plan, under a plan that treats every
    // plane alike and takes the CPU byte as it is.
    struct RowPlan {
        uint64_t d = 0, sOnly = 0, lOnly = 0, both = 0;  // plane 0's terms in every byte of a word
        bool zeroMaskKeeps = false;                      // a mask byte of 0 keeps the byte (OR, XOR)
    };
    // PixelRow of up to 16 bytes under a plan other than the usual one: up to
    // eight one 8-byte word a plane, more as a wide row. Out of line: PixelRow
    // makes the usual plan's words itself, and a row loop keeps its registers
    // for them.
    [[gnu::noinline]] bool OtherPixelRow(uint16_t offset, uint32_t from, uint32_t to, uint8_t flip);
    // A row word's keep and invert from its mask bytes.
    struct RowWord {
        uint64_t keep, invert;
    };
    // (old & keep) ^ invert on the word at `at` (in planes[0]) of each plane
    // the Map Mask `planes` enables; with every plane enabled, the old words
    // to `old` when given.
    [[gnu::always_inline]] static inline void PlaneWords(uint8_t* at, uint8_t planes, const RowWord& w,
                                                         uint8_t (*old)[16] = nullptr);
    // PlaneWords under a Map Mask that leaves a plane out, out of line: the
    // rows' usual case, every plane, then keeps nothing in memory.
    [[gnu::noinline]] static void SomePlanesWords(uint8_t* at, uint8_t planes, uint64_t keep, uint64_t invert);
    // (old & ~clear) ^ invert on the 16-byte word at `at` (in planes[0]) of
    // every plane, the old words to rowWords_: the usual plan's row.
    [[gnu::always_inline]] inline void PlaneRow(uint8_t* at, Bytes16 clear, Bytes16 invert);
    // The planes' bytes at offset, in planes[0].
    uint8_t* RowAt(uint16_t offset) { return reinterpret_cast<uint8_t*>(planes.data()) + offset; }
    // What a mask write of `mask` at the byte just read does to each plane's
    // byte: (old & keep) ^ invert, byte k for plane k.
    struct Transform {
        uint32_t keep;
        uint32_t invert;
    };

    // Every bit of a stored byte is a function of the same bit of the source s
    // (the rotated CPU byte, or its colour bit in write mode 2) and of the latch
    // l. Over the four planes at once, byte k for plane k, it is
    //   d ^ (s & sOnly) ^ (l & lOnly) ^ (s & l & both).
    struct WritePlan {
        uint32_t d = 0;
        uint32_t sOnly = 0;
        uint32_t lOnly = 0;
        uint32_t both = 0;
        uint8_t rotateCount = 0;
        uint8_t dataRotate = 0;     // the rotate count and function as Data Rotate holds them
        bool colourSource = false;  // write mode 2
        bool plainSource = true;    // neither: the CPU byte as it is
        bool planesAlike = true;    // the same terms for every plane: mask runs make their masks once
        bool wordRows = true;       // planesAlike and plainSource: a row's masks are linear in its mask bytes
        // When planesAlike, plane 0's terms in every byte of a word, for the rows.
        RowPlan row;  // when wordRows; zeroMaskKeeps only then
    };
    // Sets a field the plan depends on; the plan is made again only when the
    // field changes, as the driver sets the same function and mode again and
    // again.
    template <typename Field>
    void SetPlanField(Field& field, Field value);

    void WriteSequencer(uint8_t index, uint8_t value);
    void WriteGraphics(uint8_t index, uint8_t value);
    uint8_t CompareRead() const;
    Transform MaskTransform(uint8_t mask) const;
    // The latches a narrow row leaves are its last byte's old planes, lane
    // `lane` of rowWords_; they are picked out only when something asks for
    // them, as most rows are followed by another that loads its own.
    // latchedInWord: `word` holds them. One 8-byte store sets both.
    void LatchRowLane(uint32_t lane) {
        const uint64_t latched = uint64_t{lane} << 32;
        std::memcpy(static_cast<void*>(&latched_), &latched, 8);
    }
    uint32_t RowLatches() const;
    // A row's old words, plane by plane: 16 bytes from the usual plan's row,
    // eight from the others'.
    uint8_t rowWords_[4][16] = {};
    static RowWord RowWordOf(const RowPlan& plan, uint64_t masks) {
        return {plan.lOnly ^ (masks & plan.both), plan.d ^ (masks & plan.sOnly)};
    }
    // Spelled out plane by plane, as in Write.
    template <typename Plane>
    [[gnu::always_inline]] static void EachPlane(const Plane& plane) {
        plane(0);
        plane(1);
        plane(2);
        plane(3);
    }
    // The planes the Map Mask enables; all four, as drawing in colour 15
    // leaves it, without a test a plane.
    template <typename Plane>
    [[gnu::always_inline]] static void EachEnabledPlane(uint8_t enabled, const Plane& plane) {
        if (enabled == 0x0F) [[likely]]
            return EachPlane(plane);
        EachPlane([&](uint32_t p) {
            if ((enabled >> p) & 1) plane(p);
        });
    }
    // The four planes' bytes at `at` in planes[0], byte k plane k: the
    // latches a row leaves, read before its words are stored.
    [[gnu::always_inline]] static uint32_t LatchesAt(const uint8_t* at) {
        return at[0] | at[planeSize] << 8 | at[2 * planeSize] << 16 | uint32_t{at[3 * planeSize]} << 24;
    }
    // A row of `width` (9..80) mask writes under the row plan: the mask bytes
    // of its first word (`head`, byte j at bits 8j), of its last (`tail`) and
    // `run` for every byte between.
    void WideRow(uint16_t offset, uint32_t width, uint64_t head, uint64_t tail, uint8_t run);
    // PixelRow of more than eight bytes, out of line: inline in every row
    // loop, its words would crowd the narrow row's registers.
    bool WidePixelRow(uint16_t offset, uint32_t from, uint32_t to, uint8_t flip);
    uint32_t Source(uint8_t cpu) const;

    // Counts the changes of the plan and the Map Mask; never 0, which no
    // entry is made at.
    void CountRegisterChange();
    void MakePixelEntriesNow();
    WritePlan plan_;
    std::array<MaskEntry, 256> maskEntries_{};
    uint32_t registerChanges_ = 1;
    uint32_t pixelEntriesMade_ = 0;  // the registerChanges the nine were made at
    // A row's usual plan, one test for a narrow row: word rows, every plane
    // enabled, and a mask byte of 0 keeping its byte (OR and XOR), so that
    // the bytes past the row need no cut. Set at every change of the plan or
    // the Map Mask.
    bool plainRows_ = false;
    // The rows' 16-byte old words made the adapter 32 bytes larger; 32 more
    // keep the machine's fields after it (the guard's ranges, the trace
    // pointer every call tests) where they lay in their cache lines: half a
    // line further on, lines and circles were 1 to 4 % slower.
    [[maybe_unused]] uint8_t lineFill_[32] = {};
};

[[gnu::always_inline]] inline void Ega::Out(uint16_t port, uint8_t value) {
    switch (port) {
        case sequencerIndexPort: sequencer.index = value; break;
        case graphicsIndexPort: graphics.index = value; break;
        case sequencerDataPort: WriteSequencer(sequencer.index, value); break;
        case graphicsDataPort: WriteGraphics(graphics.index, value); break;
        default: break;  // not an adapter port the model decodes
    }
}

[[gnu::always_inline]] inline void Ega::WriteIndexed(uint16_t dataPort, uint8_t index, uint8_t value) {
    if (dataPort == sequencerDataPort)
        WriteSequencer(index, value);
    else
        WriteGraphics(index, value);
}

// Register writes are inline with the port output: the driver writes the
// index and then the data, so that the register's case is known.
template <typename Field>
inline void Ega::SetPlanField(Field& field, Field value) {
    if (field == value) return;
    field = value;
    RegistersChanged();
}

inline void Ega::WriteSequencer(uint8_t index, uint8_t value) {
    if (index >= sequencerRegCount) return;
    ++counters.sequencerWrites[index];
    switch (static_cast<SequencerReg>(index)) {
        case SequencerReg::reset: sequencer.reset = value; break;
        case SequencerReg::clockingMode: sequencer.clockingMode = value; break;
        case SequencerReg::mapMask:
            if ((value & 0x0F) == sequencer.mapMask) break;
            sequencer.mapMask = value & 0x0F;
            CountRegisterChange();
            break;
        case SequencerReg::characterMapSelect: sequencer.characterMapSelect = value; break;
        case SequencerReg::memoryMode: sequencer.memoryMode = value; break;
    }
}

inline void Ega::WriteGraphics(uint8_t index, uint8_t value) {
    if (index >= graphicsRegCount) return;
    ++counters.graphicsWrites[index];
    switch (static_cast<GraphicsReg>(index)) {
        case GraphicsReg::setReset: SetPlanField(graphics.setReset, static_cast<uint8_t>(value & 0x0F)); break;
        case GraphicsReg::enableSetReset:
            SetPlanField(graphics.enableSetReset, static_cast<uint8_t>(value & 0x0F));
            break;
        case GraphicsReg::colorCompare: graphics.colorCompare = value & 0x0F; break;
        case GraphicsReg::dataRotate:
            // One compare for the value the plan was made for, which the
            // driver writes again for every row.
            if ((value & 0x1F) == plan_.dataRotate) break;
            SetPlanField(graphics.rotateCount, static_cast<uint8_t>(value & 0x07));
            SetPlanField(graphics.function, static_cast<Function>((value >> 3) & 0x03));
            break;
        case GraphicsReg::readMapSelect: graphics.readMapSelect = value & 0x03; break;
        case GraphicsReg::mode:
            SetPlanField(graphics.writeMode, static_cast<uint8_t>(value & 0x03));
            graphics.readMode = (value >> 3) & 0x01;
            break;
        case GraphicsReg::miscellaneous: graphics.miscellaneous = value; break;
        case GraphicsReg::colorDontCare: graphics.colorDontCare = value & 0x0F; break;
        case GraphicsReg::bitMask: SetPlanField(graphics.bitMask, value); break;
    }
}

// One four-byte store, so that a write's four-byte load of the latches is
// forwarded from it; four byte stores would stall that load.
[[gnu::always_inline]] inline uint32_t Ega::LoadLatches(uint16_t offset) {
    ++counters.videoReads;
    const uint32_t l = PlaneBytes(offset);
    SetLatchWord(l);
    return l;
}

[[gnu::always_inline]] inline uint8_t Ega::Read(uint16_t offset) {
    const uint32_t l = LoadLatches(offset);
    if (graphics.readMode == 1) [[unlikely]]
        return CompareRead();
    return static_cast<uint8_t>(l >> (8 * (graphics.readMapSelect & 3)));
}

[[gnu::always_inline]] inline void Ega::Write(uint16_t offset, uint8_t value) {
    Write(offset, value, LatchWord());
}

[[gnu::always_inline]] inline void Ega::Write(uint16_t offset, uint8_t value, uint32_t l) {
    ++counters.videoWrites;
    const uint32_t s = Source(value);
    const uint32_t stored = plan_.d ^ (s & plan_.sOnly) ^ (l & plan_.lOnly) ^ (s & l & plan_.both);
    // Spelled out plane by plane: a loop here costs more than the write itself.
    const uint8_t enabled = sequencer.mapMask;
    if (enabled & 1) planes[0][offset] = static_cast<uint8_t>(stored);
    if (enabled & 2) planes[1][offset] = static_cast<uint8_t>(stored >> 8);
    if (enabled & 4) planes[2][offset] = static_cast<uint8_t>(stored >> 16);
    if (enabled & 8) planes[3][offset] = static_cast<uint8_t>(stored >> 24);
}

// The four planes lie end to end, so that one address and a plane's constant
// distance reach each word. Every plane's word is loaded before any is
// stored: the planes lie 64 KiB apart, and a load that follows a store to the
// same address modulo 4 KiB waits for it. The empty asm holds the loads there;
// the compiler would move each back down to its store.
[[gnu::always_inline]] inline void Ega::PlaneWords(uint8_t* at, uint8_t planes, const RowWord& w, uint8_t (*old)[16]) {
    if (planes != 0x0F) [[unlikely]]
        return SomePlanesWords(at, planes, w.keep, w.invert);
    uint64_t words[4];
    EachPlane([&](uint32_t p) __attribute__((always_inline)) { std::memcpy(&words[p], at + p * planeSize, 8); });
    asm("" : "+r"(words[0]), "+r"(words[1]), "+r"(words[2]), "+r"(words[3]));
    // A word at a time: a block copy would load what these stores just made.
    if (old != nullptr)
        EachPlane([&](uint32_t p) __attribute__((always_inline)) { std::memcpy(old[p], &words[p], 8); });
    EachPlane([&](uint32_t p) __attribute__((always_inline)) {
        const uint64_t word = (words[p] & w.keep) ^ w.invert;
        std::memcpy(at + p * planeSize, &word, 8);
    });
}

// The mask bytes of a 16-byte word's pixels from..to, byte j at byte j, as
// the two tables' entries ANDed: from the pixel on (from < 8), and up to it
// (to < 128). An 8-byte word's are the first eight.
struct PixelMasks {
    uint8_t from[8][16]{};
    uint8_t to[128][16]{};
    constexpr PixelMasks() {
        for (int p = 0; p < 8; ++p)
            for (int j = 0; j < 16; ++j) from[p][j] = j == 0 ? static_cast<uint8_t>(0xFF >> p) : 0xFF;
        for (int p = 0; p < 128; ++p)
            for (int j = 0; j < 16; ++j)
                to[p][j] = j < p / 8 ? 0xFF : j == p / 8 ? static_cast<uint8_t>(0xFF << (7 - p % 8)) : 0;
    }
};
inline constexpr PixelMasks pixelMasks{};
// Lane k holds k: a word's lanes compared with a count.
alignas(32) inline constexpr uint8_t laneNumbers[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// The usual plan, every plane under OR or XOR, is one test: a mask byte of 0
// keeps its byte, so the bytes past the row need no cut, and its lOnly is all
// ones and its d 0, so a word's bits to clear and to invert are two ANDs. Its
// rows of up to 16 bytes, nearly all that discs, thick arcs and wide lines
// make, are one word a plane, where a row of nine was the wide row's four
// words and a call.
[[gnu::always_inline]] inline bool Ega::PixelRow(uint16_t offset, uint32_t from, uint32_t to, uint8_t flip) {
    const uint32_t width = (to >> 3) + 1;
    if (width > 16) return WidePixelRow(offset, from, to, flip);
    if (!plainRows_) [[unlikely]]
        return OtherPixelRow(offset, from, to, flip);
    Bytes16 fromMasks, toMasks, lanes;
    std::memcpy(&fromMasks, pixelMasks.from[from], 16);
    std::memcpy(&toMasks, pixelMasks.to[to], 16);
    std::memcpy(&lanes, laneNumbers, 16);
    const Bytes16 inside = reinterpret_cast<Bytes16>(lanes < static_cast<uint8_t>(width));
    const Bytes16 masks = (fromMasks & toMasks) ^ ((Bytes16{} + flip) & inside);
    // The reads counted before the words are stored and the writes after, as
    // two adds: once adjacent, the compiler makes them a vector add, which
    // costs more.
    counters.videoReads += width;
    using Words = uint64_t __attribute__((vector_size(16)));
    const Bytes16 both = reinterpret_cast<Bytes16>(Words{plan_.row.both, plan_.row.both});
    const Bytes16 sOnly = reinterpret_cast<Bytes16>(Words{plan_.row.sOnly, plan_.row.sOnly});
    PlaneRow(RowAt(offset), masks & both, masks & sOnly);
    LatchRowLane(width - 1);
    counters.videoWrites += width;
    return true;
}

[[gnu::always_inline]] inline void Ega::PlaneRow(uint8_t* at, Bytes16 clear, Bytes16 invert) {
    Bytes16 words[4];
    EachPlane([&](uint32_t p) __attribute__((always_inline)) { std::memcpy(&words[p], at + p * planeSize, 16); });
#if defined(__SSE2__)
    asm("" : "+x"(words[0]), "+x"(words[1]), "+x"(words[2]), "+x"(words[3]));  // as in PlaneWords
#endif
    EachPlane([&](uint32_t p) __attribute__((always_inline)) { std::memcpy(rowWords_[p], &words[p], 16); });
    EachPlane([&](uint32_t p) __attribute__((always_inline)) {
        const Bytes16 word = (words[p] & ~clear) ^ invert;
        std::memcpy(at + p * planeSize, &word, 16);
    });
}

// A mask write at the byte just read makes each new bit a function of the same
// old bit alone: with the source fixed, the plan is (l & keep) ^ invert.
inline Ega::Transform Ega::MaskTransform(uint8_t mask) const {
    const uint32_t s = Source(mask);
    return {plan_.lOnly ^ (s & plan_.both), plan_.d ^ (s & plan_.sOnly)};
}

[[gnu::always_inline]] inline uint32_t Ega::Source(uint8_t cpu) const {
    if (plan_.plainSource) [[likely]]
        return cpu * uint32_t{0x01010101};
    if (plan_.colourSource) {
        uint32_t s = 0;
        for (int plane = 0; plane < 4; ++plane)
            if ((cpu >> plane) & 1) s |= uint32_t{0xFF} << (8 * plane);
        return s;
    }
    const uint8_t count = plan_.rotateCount;
    const uint8_t rotated = count == 0 ? cpu : static_cast<uint8_t>((cpu >> count) | (cpu << (8 - count)));
    return rotated * uint32_t{0x01010101};
}

inline std::array<uint8_t, 4> Ega::Latches() const {
    std::array<uint8_t, 4> latches;
    const uint32_t word = LatchWord();
    std::memcpy(latches.data(), &word, 4);
    return latches;
}

inline void Ega::SetLatches(const std::array<uint8_t, 4>& latches) {
    uint32_t word;
    std::memcpy(&word, latches.data(), 4);
    SetLatchWord(word);
}

static_assert(sizeof(Ega::planes) == 4 * Ega::planeSize, "the planes lie end to end");

}  // namespace pc
