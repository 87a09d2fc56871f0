#include "pc/ega.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace pc {
namespace {

// The word helpers take and return words of up to 32 bytes. A 32-byte word is
// made only inside TransformAligned32, where every helper is inline, so no
// call passes one and the ABI the compiler warns of never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

bool Bit(uint8_t value, int k) { return ((value >> k) & 1) != 0; }

uint8_t Spread(bool bit) { return bit ? 0xFF : 0x00; }

uint8_t Rotate(uint8_t value, uint8_t count) {
    count &= 7;
    return static_cast<uint8_t>((value >> count) | (value << ((8 - count) & 7)));
}

// Enable Set/Reset (GC 1) replaces the CPU byte of a plane by Set/Reset's bit (GC 0).
uint8_t SetReset(const GraphicsController& gc, uint8_t rotated, int plane) {
    return Bit(gc.enableSetReset, plane) ? Spread(Bit(gc.setReset, plane)) : rotated;
}

uint8_t Combine(Function function, uint8_t source, uint8_t latch) {
    switch (function) {
        case Function::replace: return source;
        case Function::andLatch: return source & latch;
        case Function::orLatch: return source | latch;
        case Function::xorLatch: return source ^ latch;
    }
    return source;
}

// Bits outside Bit Mask (GC 8) come from the latch.
uint8_t UnderBitMask(uint8_t value, uint8_t latch, uint8_t bitMask) {
    return static_cast<uint8_t>((value & bitMask) | (latch & ~bitMask));
}

// Read mode 1: a bit is set where every plane that Color Don't Care (GC 7) includes
// matches its bit of Color Compare (GC 2).
uint8_t ColourCompare(const std::array<uint8_t, 4>& latches, uint8_t compare, uint8_t dontCare) {
    uint8_t differ = 0;
    for (int plane = 0; plane < 4; ++plane) {
        if (Bit(dontCare, plane)) differ |= latches[plane] ^ Spread(Bit(compare, plane));
    }
    return static_cast<uint8_t>(~differ);
}

uint8_t PlaneOf(uint32_t fourPlanes, int plane) { return static_cast<uint8_t>(fourPlanes >> (8 * plane)); }

uint64_t Broadcast(uint8_t value) { return value * uint64_t{0x0101010101010101}; }

template <typename Word>
[[gnu::always_inline]] inline Word Load(const uint8_t* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

template <typename Word>
[[gnu::always_inline]] inline void Store(uint8_t* at, Word word) {
    std::memcpy(at, &word, sizeof word);
}

// (old & keep) ^ invert on the first and the last word of `count` bytes,
// sizeof(Word) <= count <= 2 * sizeof(Word): where the two overlap, both are
// computed from the old bytes, so the overlap gets the same value twice.
template <typename Word>
void ApplyEnds(uint8_t* bytes, uint32_t count, uint64_t keep8, uint64_t invert8) {
    const Word keep = static_cast<Word>(keep8), invert = static_cast<Word>(invert8);
    const Word first = (Load<Word>(bytes) & keep) ^ invert;
    const Word last = (Load<Word>(bytes + count - sizeof(Word)) & keep) ^ invert;
    Store(bytes, first);
    Store(bytes + count - sizeof(Word), last);
}

// (old & keep) ^ invert over `count` bytes, eight at a time; the bytes past
// the last whole eight as the eight that end the run, computed before the
// loop changes any of them. A row's run is a few dozen bytes: no tail loop.
inline void ApplyRun(uint8_t* bytes, uint32_t count, uint8_t keep, uint8_t invert) {
    if (keep == 0xFF && invert == 0) return;
    if (keep == 0 && count >= 256) {
        std::memset(bytes, invert, count);
        return;
    }
    const uint64_t keep8 = Broadcast(keep), invert8 = Broadcast(invert);
    if (count >= 8) {
        const uint64_t last = (Load<uint64_t>(bytes + count - 8) & keep8) ^ invert8;
        for (uint32_t i = 0; i + 8 <= count; i += 8) Store(bytes + i, (Load<uint64_t>(bytes + i) & keep8) ^ invert8);
        Store(bytes + count - 8, last);
    } else if (count >= 4) {
        ApplyEnds<uint32_t>(bytes, count, keep8, invert8);
    } else if (count >= 2) {
        ApplyEnds<uint16_t>(bytes, count, keep8, invert8);
    } else if (count == 1) {
        bytes[0] = static_cast<uint8_t>((bytes[0] & keep) ^ invert);
    }
}

// One row of a saved area between a plane and far memory (distinct buffers).
// The rows are short (a pop-up's are some 20 bytes), where a library call per
// row costs more than the copy: up to 32 bytes the row is two moves of a fixed
// size, one from its start and one ending at its end, overlapping in between,
// each a register load and store once inlined. (A loop of fixed moves would be
// turned back into the library call.)
template <typename Word>
void CopyEnds(uint8_t* __restrict to, const uint8_t* __restrict from, uint32_t width) {
    Store(to, Load<Word>(from));
    Store(to + width - sizeof(Word), Load<Word>(from + width - sizeof(Word)));
}

inline void CopyRow(uint8_t* __restrict to, const uint8_t* __restrict from, uint32_t width) {
    if (width > 32) {
        std::memcpy(to, from, width);
    } else if (width >= 16) {
        CopyEnds<Bytes16>(to, from, width);
    } else if (width >= 8) {
        CopyEnds<uint64_t>(to, from, width);
    } else if (width >= 4) {
        CopyEnds<uint32_t>(to, from, width);
    } else if (width >= 2) {
        CopyEnds<uint16_t>(to, from, width);
    } else if (width == 1) {
        to[0] = from[0];
    }
}

// A span's mask writes on the four planes, byte k for plane k: the run's
// (old & keep) ^ invert, and how the first and the last byte's keep and invert
// differ from the run's.
struct SpanTransform {
    uint32_t keep, invert;
    uint32_t firstKeep, firstInvert;
    uint32_t lastKeep, lastInvert;
};

uint8_t Low(uint32_t fourPlanes) { return static_cast<uint8_t>(fourPlanes); }

// The plane's bytes of t as its low bytes.
SpanTransform OfPlane(const SpanTransform& t, int plane) {
    const int n = 8 * plane;
    return {t.keep >> n, t.invert >> n, t.firstKeep >> n, t.firstInvert >> n, t.lastKeep >> n, t.lastInvert >> n};
}


template <typename Word>
[[gnu::always_inline]] inline Word Spread(uint8_t value) {
    if constexpr (std::is_integral_v<Word>)
        return static_cast<Word>(Broadcast(value));
    else
        return Word{} + value;
}

// `value` in byte i of the word, the others clear.
template <typename Word>
[[gnu::always_inline]] inline Word ByteAt(uint8_t value, uint32_t i) {
    if constexpr (std::is_integral_v<Word>) {
        return static_cast<Word>(uint64_t{value} << (8 * i));
    } else {
        Word lane{};
        lane[i] = 0xFF;
        return Spread<Word>(value) & lane;
    }
}

// Which lanes of a row's first word (head) and last word (tail, which may be
// the head) hold the span's bytes, and which its first and last byte when it
// has them: each lane all ones or none.
template <typename Word>
struct EdgeLanes {
    Word headIn, tailIn;
    Word headFirst, headLast, tailFirst, tailLast;
};

// Words that start and end with the row, overlapping: every lane is the span's.
template <typename Word>
[[gnu::always_inline]] inline EdgeLanes<Word> OverlappingLanes(const MaskSpan& span) {
    const Word none{}, all = static_cast<Word>(~none);
    const Word firstLane = ByteAt<Word>(0xFF, 0), lastLane = ByteAt<Word>(0xFF, sizeof(Word) - 1);
    const bool oneWord = span.width() == sizeof(Word);
    return {all,
            all,
            span.hasFirst ? firstLane : none,
            span.hasLast && oneWord ? lastLane : none,
            span.hasFirst && oneWord ? firstLane : none,
            span.hasLast ? lastLane : none};
}

// Keep and invert for the head, the tail and the words between, on the plane
// whose bytes are the low bytes of t; lanes beside the span keep their byte.
// Made in registers: words loaded from bytes just stored would wait for the
// stores.
template <typename Word>
struct RowMasks {
    Word headKeep, headInvert, tailKeep, tailInvert, keep, invert;
    [[gnu::always_inline]] RowMasks(const SpanTransform& t, const EdgeLanes<Word>& lanes) {
        keep = Spread<Word>(Low(t.keep)), invert = Spread<Word>(Low(t.invert));
        const Word firstKeep = Spread<Word>(Low(t.firstKeep)), firstInvert = Spread<Word>(Low(t.firstInvert));
        const Word lastKeep = Spread<Word>(Low(t.lastKeep)), lastInvert = Spread<Word>(Low(t.lastInvert));
        // Operations on a narrow Word are done in int: each result is cast back.
        // Inline even unoptimised: a call would pass a 32-byte Word outside
        // the AVX2 code that made it.
        auto keepOf = [&](Word in, Word first, Word last) __attribute__((always_inline)) {
            return static_cast<Word>(((keep & in) | ~in) ^ (firstKeep & first) ^ (lastKeep & last));
        };
        auto invertOf = [&](Word in, Word first, Word last) __attribute__((always_inline)) {
            return static_cast<Word>((invert & in) ^ (firstInvert & first) ^ (lastInvert & last));
        };
        headKeep = keepOf(lanes.headIn, lanes.headFirst, lanes.headLast);
        headInvert = invertOf(lanes.headIn, lanes.headFirst, lanes.headLast);
        tailKeep = keepOf(lanes.tailIn, lanes.tailFirst, lanes.tailLast);
        tailInvert = invertOf(lanes.tailIn, lanes.tailFirst, lanes.tailLast);
    }
};

// (old & keep) ^ invert over `width` bytes of each row, width >= sizeof(Word),
// as the row's first word, the whole words after it and its last word. The
// last is computed from the old bytes before the others change any that it
// shares with them. A row costs a few words whatever its edges are; where the
// run keeps nothing of the old bytes (a fill), the words between are plain
// stores.
template <typename Word, bool fill>
void TransformRows(uint8_t* row, uint32_t width, uint16_t rows, uint16_t stride, const RowMasks<Word>& m) {
    const uint32_t tailAt = width - sizeof(Word);
    for (uint16_t r = 0; r < rows; ++r, row += stride) {
        const Word tail = static_cast<Word>((Load<Word>(row + tailAt) & m.tailKeep) ^ m.tailInvert);
        Store<Word>(row, static_cast<Word>((Load<Word>(row) & m.headKeep) ^ m.headInvert));
        for (uint32_t c = sizeof(Word); c + sizeof(Word) < width; c += sizeof(Word))
            Store<Word>(row + c, fill ? m.invert : static_cast<Word>((Load<Word>(row + c) & m.keep) ^ m.invert));
        Store<Word>(row + tailAt, tail);
    }
}

// The span on each plane the Map Mask enables, in words of the span's row;
// the masks made once when every plane's are the same.
template <typename Word, bool fill>
void TransformPlanes(std::array<std::array<uint8_t, Ega::planeSize>, 4>& planes, uint8_t mapMask, uint16_t offset,
                     const MaskSpan& span, uint16_t rows, uint16_t stride, const SpanTransform& t, bool alike) {
    const EdgeLanes<Word> lanes = OverlappingLanes<Word>(span);
    RowMasks<Word> masks(t, lanes);
    for (int plane = 0; plane < 4; ++plane) {
        if (!Bit(mapMask, plane)) continue;
        if (!alike) masks = RowMasks<Word>(OfPlane(t, plane), lanes);
        TransformRows<Word, fill>(planes[plane].data() + offset, span.width(), rows, stride, masks);
    }
}

// A span of up to eight bytes, the one-row span of discs and wide lines above
// all: one word a row, whose bytes beside the span are kept (keep all ones,
// invert none), so that they are stored back as they were. The word starts
// with the span unless the last row's would pass the plane's end; then it
// ends with the span.
void TransformNarrowPlanes(std::array<std::array<uint8_t, Ega::planeSize>, 4>& planes, uint8_t mapMask,
                           uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride,
                           const SpanTransform& t, bool alike) {
    const uint32_t width = span.width();
    const uint32_t lead = uint32_t{offset} + uint32_t{stride} * (rows - 1) + 8 <= Ega::planeSize ? 0 : 8 - width;
    const uint64_t inside = (width == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1) << (8 * lead);
    const uint32_t firstAt = 8 * lead, lastAt = 8 * (lead + width - 1);
    auto keepOf = [&](const SpanTransform& p) {
        uint64_t keep = ~inside | (Broadcast(Low(p.keep)) & inside);
        if (span.hasFirst) keep ^= uint64_t{Low(p.firstKeep)} << firstAt;
        if (span.hasLast) keep ^= uint64_t{Low(p.lastKeep)} << lastAt;
        return keep;
    };
    auto invertOf = [&](const SpanTransform& p) {
        uint64_t invert = Broadcast(Low(p.invert)) & inside;
        if (span.hasFirst) invert ^= uint64_t{Low(p.firstInvert)} << firstAt;
        if (span.hasLast) invert ^= uint64_t{Low(p.lastInvert)} << lastAt;
        return invert;
    };
    uint64_t keep = keepOf(t), invert = invertOf(t);
    for (int plane = 0; plane < 4; ++plane) {
        if (!Bit(mapMask, plane)) continue;
        if (!alike) keep = keepOf(OfPlane(t, plane)), invert = invertOf(OfPlane(t, plane));
        uint8_t* row = planes[plane].data() + offset - lead;
        for (uint16_t r = 0; r < rows; ++r, row += stride) Store(row, (Load<uint64_t>(row) & keep) ^ invert);
    }
}

// Rows in words aligned in memory. An unaligned word costs about two
// accesses where it crosses an aligned one, which the overlapping words above
// mostly do; rows whose stride is a multiple of the word lie at the same place
// in their words, so that one set of masks serves them all. A row is then the
// aligned words from the one holding its first byte to the one holding its
// last, and the bytes of those two beside the span are kept.
//
// All ones in the lanes where a comparison holds.
template <typename Word, typename Comparison>
[[gnu::always_inline]] inline Word Where(Comparison holds) {
    return reinterpret_cast<Word>(holds);
}

// `lead`: the lane of the span's first byte in the head; `count` words a row.
template <typename Word>
[[gnu::always_inline]] inline EdgeLanes<Word> AlignedLanes(const MaskSpan& span, uint32_t lead, uint32_t count) {
    const Word lanes = Load<Word>(laneNumbers), none{};
    const uint8_t first = static_cast<uint8_t>(lead);
    const uint8_t last = static_cast<uint8_t>((lead + span.width() - 1) & (sizeof(Word) - 1));
    const Word firstLane = span.hasFirst ? Where<Word>(lanes == first) : none;
    const Word lastLane = span.hasLast ? Where<Word>(lanes == last) : none;
    Word headIn = Where<Word>(lanes >= first), tailIn = Where<Word>(lanes <= last);
    if (count > 1) return {headIn, tailIn, firstLane, none, none, lastLane};
    headIn &= tailIn;
    return {headIn, headIn, firstLane, lastLane, firstLane, lastLane};
}

// (old & keep) ^ invert over `count` aligned words of each row: the head, the
// words between (plain stores for a fill) and the tail. The words are apart,
// so the order of the stores does not matter. Up to three words a row are
// spelled out: the inner loop's test and step cost as much as a word.
template <typename Word, bool fill>
[[gnu::always_inline]] inline void TransformAlignedRows(uint8_t* row, uint32_t count, uint16_t rows, uint32_t stride,
                                                        const RowMasks<Word>& m) {
    constexpr uint32_t size = sizeof(Word);
    auto apply = [](uint8_t* at, Word keep, Word invert) { Store<Word>(at, (Load<Word>(at) & keep) ^ invert); };
    auto head = [&](uint8_t* at) { apply(at, m.headKeep, m.headInvert); };
    auto tail = [&](uint8_t* at) { apply(at, m.tailKeep, m.tailInvert); };
    auto between = [&](uint8_t* at) {
        if (fill)
            Store<Word>(at, m.invert);
        else
            apply(at, m.keep, m.invert);
    };
    const uint32_t tailAt = size * (count - 1);
    if (count == 1) {
        for (uint16_t r = 0; r < rows; ++r, row += stride) head(row);
    } else if (count == 2) {
        for (uint16_t r = 0; r < rows; ++r, row += stride) head(row), tail(row + size);
    } else if (count == 3) {
        for (uint16_t r = 0; r < rows; ++r, row += stride) head(row), between(row + size), tail(row + 2 * size);
    } else {
        for (uint16_t r = 0; r < rows; ++r, row += stride) {
            head(row);
            for (uint32_t c = size; c < tailAt; c += size) between(row + c);
            tail(row + tailAt);
        }
    }
}

// Rows `stride` apart, a multiple of the word, on each plane the Map Mask
// enables; the masks made once when every plane's are the same.
template <typename Word, bool fill>
[[gnu::always_inline]] inline void TransformAlignedPass(std::array<std::array<uint8_t, Ega::planeSize>, 4>& planes,
                                                        uint8_t mapMask, uint32_t offset, const MaskSpan& span,
                                                        uint16_t rows, uint32_t stride, const SpanTransform& t,
                                                        bool alike) {
    // The planes lie 64 KiB apart, so a byte's lane is the same on each.
    const uint32_t lead = reinterpret_cast<uintptr_t>(planes[0].data() + offset) & (sizeof(Word) - 1);
    const uint32_t count = (lead + span.width() + sizeof(Word) - 1) / sizeof(Word);
    const EdgeLanes<Word> lanes = AlignedLanes<Word>(span, lead, count);
    RowMasks<Word> masks(t, lanes);
    for (int plane = 0; plane < 4; ++plane) {
        if (!Bit(mapMask, plane)) continue;
        if (!alike) masks = RowMasks<Word>(OfPlane(t, plane), lanes);
        TransformAlignedRows<Word, fill>(planes[plane].data() + offset - lead, count, rows, stride, masks);
    }
}

// The span's rows in aligned words, for a stride that is a multiple of 16 and
// a block whose words lie in the planes. The rows of a stride that is an odd
// multiple of 16 (the screen's 80) alternate between two places in 32-byte
// words: the even rows go first, then the odd ones.
template <typename Word, bool fill>
[[gnu::always_inline]] inline void TransformAligned(std::array<std::array<uint8_t, Ega::planeSize>, 4>& planes,
                                                    uint8_t mapMask, uint16_t offset, const MaskSpan& span,
                                                    uint16_t rows, uint16_t stride, const SpanTransform& t,
                                                    bool alike) {
    if (stride % sizeof(Word) == 0)
        return TransformAlignedPass<Word, fill>(planes, mapMask, offset, span, rows, stride, t, alike);
    const uint32_t twice = 2 * uint32_t{stride};
    TransformAlignedPass<Word, fill>(planes, mapMask, offset, span, (rows + 1) / 2, twice, t, alike);
    if (rows > 1) TransformAlignedPass<Word, fill>(planes, mapMask, offset + stride, span, rows / 2, twice, t, alike);
}

void TransformAligned16(std::array<std::array<uint8_t, Ega::planeSize>, 4>& planes, uint8_t mapMask, uint16_t offset,
                        const MaskSpan& span, uint16_t rows, uint16_t stride, const SpanTransform& t, bool alike,
                        bool fill) {
    if (fill)
        TransformAligned<Bytes16, true>(planes, mapMask, offset, span, rows, stride, t, alike);
    else
        TransformAligned<Bytes16, false>(planes, mapMask, offset, span, rows, stride, t, alike);
}

#if defined(__x86_64__) || defined(__i386__)
// Thirty-two bytes as one value, on a processor with AVX2 (Ega::wideWords):
// a row of the screen's width is three or four words a plane, where 16-byte
// words take five or six. Compiled for AVX2, with everything it calls inline.
using Bytes32 = uint8_t __attribute__((vector_size(32)));

[[gnu::target("avx2")]] void TransformAligned32(std::array<std::array<uint8_t, Ega::planeSize>, 4>& planes,
                                                uint8_t mapMask, uint16_t offset, const MaskSpan& span, uint16_t rows,
                                                uint16_t stride, const SpanTransform& t, bool alike, bool fill) {
    if (fill)
        TransformAligned<Bytes32, true>(planes, mapMask, offset, span, rows, stride, t, alike);
    else
        TransformAligned<Bytes32, false>(planes, mapMask, offset, span, rows, stride, t, alike);
}

bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
// Off x86 (the WebAssembly build) there is no AVX2: 16-byte words throughout.
constexpr auto TransformAligned32 = TransformAligned16;

bool HasAvx2() { return false; }
#endif

}  // namespace

bool WideWordsAvailable() { return HasAvx2(); }

// Write mode 3 does not exist on the EGA; it behaves as write mode 0 here.
uint8_t PlaneByte(const GraphicsController& gc, int plane, uint8_t cpu, uint8_t latch) {
    if (gc.writeMode == 1) return latch;
    const bool colourMode = gc.writeMode == 2;
    const uint8_t rotated = colourMode ? cpu : Rotate(cpu, gc.rotateCount);
    const uint8_t source = colourMode ? Spread(Bit(cpu, plane)) : SetReset(gc, rotated, plane);
    const uint8_t combined = Combine(gc.function, source, latch);
    return UnderBitMask(combined, latch, gc.bitMask);
}

// The source s is all zeros for a CPU byte of 0x00 and all ones for 0xFF in every
// write mode, so four evaluations of the data-sheet path give each bit's truth
// table over (s, l), and from it the plan's terms.
void Ega::RegistersChanged() {
    WritePlan plan;
    for (int plane = 0; plane < 4; ++plane) {
        const uint32_t f00 = PlaneByte(graphics, plane, 0x00, 0x00);
        const uint32_t f01 = PlaneByte(graphics, plane, 0x00, 0xFF);
        const uint32_t f10 = PlaneByte(graphics, plane, 0xFF, 0x00);
        const uint32_t f11 = PlaneByte(graphics, plane, 0xFF, 0xFF);
        const int shift = 8 * plane;
        plan.d |= f00 << shift;
        plan.lOnly |= (f00 ^ f01) << shift;
        plan.sOnly |= (f00 ^ f10) << shift;
        plan.both |= (f00 ^ f01 ^ f10 ^ f11) << shift;
    }
    plan.rotateCount = graphics.writeMode == 2 ? 0 : graphics.rotateCount;
    // None for fields assigned out of range, so that the next write sets them.
    const uint8_t function = static_cast<uint8_t>(graphics.function);
    const bool inRange = graphics.rotateCount < 8 && function < 4;
    plan.dataRotate = inRange ? static_cast<uint8_t>(graphics.rotateCount | function << 3) : uint8_t{0xFF};
    plan.colourSource = graphics.writeMode == 2;
    plan.plainSource = !plan.colourSource && plan.rotateCount == 0;
    auto alike = [](uint32_t fourPlanes) { return fourPlanes == (fourPlanes & 0xFF) * uint32_t{0x01010101}; };
    plan.planesAlike =
        !plan.colourSource && alike(plan.d) && alike(plan.sOnly) && alike(plan.lOnly) && alike(plan.both);
    plan.wordRows = plan.planesAlike && plan.plainSource;
    plan.row = {Broadcast(Low(plan.d)), Broadcast(Low(plan.sOnly)), Broadcast(Low(plan.lOnly)),
                Broadcast(Low(plan.both))};
    plan.row.zeroMaskKeeps = plan.wordRows && plan.row.lOnly == ~uint64_t{0} && plan.row.d == 0;
    plan_ = plan;
    CountRegisterChange();
}

void Ega::CountRegisterChange() {
    plainRows_ = plan_.row.zeroMaskKeeps && sequencer.mapMask == 0x0F;
    if (++registerChanges_ != 0) return;
    for (MaskEntry& e : maskEntries_) e.made = 0;
    pixelEntriesMade_ = 0;
    registerChanges_ = 1;
}

void Ega::MakePixelEntriesNow() {
    MakeMaskEntry(0);
    for (uint32_t bit = 0; bit < 8; ++bit) MakeMaskEntry(static_cast<uint8_t>(1u << bit));
    pixelEntriesMade_ = registerChanges_;
}

// A plane the Map Mask leaves out keeps its byte: keep all ones, invert 0.
const Ega::MaskEntry& Ega::MakeMaskEntry(uint8_t mask) {
    uint32_t enabled = 0;
    for (int plane = 0; plane < 4; ++plane)
        if ((sequencer.mapMask >> plane) & 1) enabled |= uint32_t{0xFF} << (8 * plane);
    const Transform t = MaskTransform(mask);
    MaskEntry& e = maskEntries_[mask];
    e = {(t.keep & enabled) | ~enabled, t.invert & enabled, registerChanges_};
    return e;
}

uint8_t Ega::CompareRead() const { return ColourCompare(Latches(), graphics.colorCompare, graphics.colorDontCare); }

uint32_t Ega::RowLatches() const {
    uint32_t word = 0;
    for (uint32_t p = 0; p < 4; ++p)
        word |= uint32_t{rowWords_[p][latched_.lane]} << (8 * p);
    return word;
}

void Ega::SomePlanesWords(uint8_t* at, uint8_t planes, uint64_t keep, uint64_t invert) {
    for (uint32_t p = 0; p < 4; ++p)
        if ((planes >> p) & 1) Store(at + p * planeSize, (Load<uint64_t>(at + p * planeSize) & keep) ^ invert);
}

// A row wider than a word, under a plan that treats every plane alike and
// takes the CPU byte as it is: its first and last word, overlapping, and the
// words between, their keep and invert from the plan's bytes, once for all
// planes. The last word is made from the old bytes before the others change
// any it shares with them, and stored after them; its old words hold the
// latches, in their last lane.
void Ega::WideRow(uint16_t offset, uint32_t width, uint64_t head, uint64_t tail, uint8_t run) {
    const uint32_t tailAt = width - 8;
    const RowWord t = RowWordOf(plan_.row, tail), r = RowWordOf(plan_.row, Broadcast(run));
    uint8_t* row = RowAt(offset);
    const uint8_t enabled = sequencer.mapMask;
    uint64_t last[4];
    EachPlane([&](uint32_t p) {
        const uint64_t old = Load<uint64_t>(row + p * planeSize + tailAt);
        Store(rowWords_[p], old);
        last[p] = (old & t.keep) ^ t.invert;
    });
    PlaneWords(row, enabled, RowWordOf(plan_.row, head));
    for (uint32_t c = 8; c < tailAt; c += 8) PlaneWords(row + c, enabled, r);
    EachEnabledPlane(enabled, [&](uint32_t p) { Store(row + p * planeSize + tailAt, last[p]); });
    counters.videoReads += width;
    counters.videoWrites += width;
    LatchRowLane(7);
}

namespace {

using Words16 = uint64_t __attribute__((vector_size(16)));

// The lanes a bitmap row's masks keep, by shift, for a load at 16 - n: the
// first n (n <= 16) whole, and of lane n the high `shift` bits, which the row's
// last byte gave it (none at 16). One load where compares of the lane numbers
// needed broadcasts too.
struct BitmapCuts {
    uint8_t lanes[8][32] = {};
    constexpr BitmapCuts() {
        for (int shift = 0; shift < 8; ++shift) {
            for (int k = 0; k < 16; ++k) lanes[shift][k] = 0xFF;
            lanes[shift][16] = static_cast<uint8_t>(0xFF00 >> shift);
        }
    }
};
inline constexpr BitmapCuts bitmapCuts{};
Bytes16 Cut(uint32_t n, uint32_t shift) { return Load<Bytes16>(bitmapCuts.lanes[shift] + 16 - n); }
Bytes16 FirstLanes(uint32_t n) { return Cut(n, 0); }

// The masks of a bitmap row's bytes c..c+15, lane k byte c + k: the row's
// bits from byte c on (`left` bytes of them), pixel 0 highest, shifted right
// by `shift` with `before`, the row's byte before c, shifted in from the left.
// Two words hold them highest byte first, so that a shift crosses every byte;
// the byte after the row gives lane `left` its low bits and the lanes after
// it theirs, which are cut. A row of up to eight bytes (`isShort`) is one word,
// the next one what the shift carries out of it.
template <bool isShort>
[[gnu::always_inline]] inline Bytes16 BitmapMasks(const uint8_t* bits, uint32_t left, uint32_t shift,
                                                  uint8_t before) {
    uint64_t high = __builtin_bswap64(Load<uint64_t>(bits)), low;
    if constexpr (isShort) {
        // No test of the shift: shifted left by one and then 63 - shift, a
        // shift of 0 carries nothing out.
        low = high << 1 << (63 - shift);
        high >>= shift;
    } else {
        low = __builtin_bswap64(Load<uint64_t>(bits + 8));
        if (shift != 0) {
            low = low >> shift | high << (64 - shift);
            high = high >> shift | uint64_t{before} << (64 - shift);
        }
    }
    const Words16 words = {__builtin_bswap64(high), __builtin_bswap64(low)};
    return reinterpret_cast<Bytes16>(words) & Cut(std::min<uint32_t>(left, 16), shift);
}

// (old & keep) ^ invert on the 16 bytes at `at` (in planes[0]) of each plane
// the Map Mask `planes` enables. With all four, every plane's word is loaded
// before any is stored, as in Ega::PlaneWords: a load that follows a store to
// the same address modulo 4 KiB, as the next plane's does, waits for it, and
// a row took the four one after another.
[[gnu::always_inline]] inline void BitmapWords(uint8_t* at, uint8_t planes, Bytes16 keep, Bytes16 invert) {
    constexpr uint32_t planeSize = Ega::planeSize;
    if (planes != 0x0F) [[unlikely]] {
        for (uint32_t p = 0; p < 4; ++p)
            if ((planes >> p) & 1) Store(at + p * planeSize, (Load<Bytes16>(at + p * planeSize) & keep) ^ invert);
        return;
    }
    Bytes16 w0 = Load<Bytes16>(at), w1 = Load<Bytes16>(at + planeSize);
    Bytes16 w2 = Load<Bytes16>(at + 2 * planeSize), w3 = Load<Bytes16>(at + 3 * planeSize);
#if defined(__x86_64__) || defined(__i386__)
    asm("" : "+x"(w0), "+x"(w1), "+x"(w2), "+x"(w3));  // holds the loads here, as in PlaneWords
#endif
    Store(at, (w0 & keep) ^ invert);
    Store(at + planeSize, (w1 & keep) ^ invert);
    Store(at + 2 * planeSize, (w2 & keep) ^ invert);
    Store(at + 3 * planeSize, (w3 & keep) ^ invert);
}

// A row plan's term, plane 0's byte in every lane.
Bytes16 PlanLanes(uint64_t term) { return reinterpret_cast<Bytes16>(Words16{term, term}); }

// A bitmap row's plan: the row plan's terms in 16 lanes.
struct BitmapPlan {
    Bytes16 d, sOnly, lOnly, both;
};

// The row plan's terms, as Ega::RowPlan holds them.
struct RowTerms {
    uint64_t d, sOnly, lOnly, both;
};

[[gnu::always_inline]] inline BitmapPlan BitmapPlanOf(const RowTerms& t) {
    return {PlanLanes(t.d), PlanLanes(t.sOnly), PlanLanes(t.lOnly), PlanLanes(t.both)};
}

// Bytes c..c+15 of a bitmap row of `count` mask writes from `width` bytes of
// bits, `before` the bits' byte before c.
template <bool isShort = false>
[[gnu::always_inline]] inline void BitmapChunk(uint8_t* row, const uint8_t* bits, uint32_t c, uint32_t width,
                                               uint32_t count, uint32_t shift, uint8_t before, uint8_t planes,
                                               const BitmapPlan& p) {
    const Bytes16 masks = BitmapMasks<isShort>(bits + c, width - c, shift, before);
    const Bytes16 inside = FirstLanes(std::min<uint32_t>(count - c, 16));
    const Bytes16 keep = (p.lOnly ^ (masks & p.both)) | ~inside, invert = (p.d ^ (masks & p.sOnly)) & inside;
    BitmapWords(row + c, planes, keep, invert);
}

// A row of more than 16 bytes, out of line and making its own plan: the
// usual row, one chunk, then keeps no loop's registers and no plan in memory.
// Returns true, as Ega::BitmapRow does, which then ends with the call.
[[gnu::noinline]] bool LongBitmapRow(uint8_t* row, const uint8_t* bits, uint32_t width, uint32_t count,
                                     uint32_t shift, uint8_t planes, RowTerms terms) {
    const BitmapPlan p = BitmapPlanOf(terms);
    for (uint32_t c = 0; c < count; c += 16)
        BitmapChunk(row, bits, c, width, count, shift, c == 0 ? 0 : bits[c - 1], planes, p);
    return true;
}

}  // namespace

// No byte is written twice, so the latches are the last byte's planes before
// the row, and each word is the plan on its own old bytes; lanes past the row
// keep theirs.
bool Ega::BitmapRow(uint16_t offset, const uint8_t* bits, uint32_t width, uint32_t shift) {
    const uint32_t count = width + (shift != 0);
    if (!plan_.wordRows || count == 0 || shift > 7 || offset + count + 15 > planeSize) return false;
    // The latches and the counters first, so that a long row's call ends the
    // function and the usual row keeps nothing across it.
    counters.videoReads += count;
    uint8_t* const row = RowAt(offset);
    SetLatchWord(LatchesAt(row + count - 1));
    counters.videoWrites += count;
    const RowTerms terms = {plan_.row.d, plan_.row.sOnly, plan_.row.lOnly, plan_.row.both};
    if (count > 16) [[unlikely]]
        return LongBitmapRow(row, bits, width, count, shift, sequencer.mapMask, terms);
    if (width <= 8) [[likely]]
        BitmapChunk<true>(row, bits, 0, width, count, shift, 0, sequencer.mapMask, BitmapPlanOf(terms));
    else
        BitmapChunk(row, bits, 0, width, count, shift, 0, sequencer.mapMask, BitmapPlanOf(terms));
    return true;
}

// A plan under which a mask byte of 0 changes its byte (the bytes past the
// row are cut), or a Map Mask that leaves a plane out. Each enabled plane is
// one load, AND, XOR and store of a word; the latches are the last byte's four
// planes before any store.
bool Ega::OtherPixelRow(uint16_t offset, uint32_t from, uint32_t to, uint8_t flip) {
    const uint32_t width = (to >> 3) + 1;
    if (width > 8) return WidePixelRow(offset, from, to, flip);
    if (!plan_.wordRows) return false;
    const uint64_t inside = ~uint64_t{0} >> (64 - 8 * width);
    const uint64_t masks =
        (Load<uint64_t>(pixelMasks.from[from]) & Load<uint64_t>(pixelMasks.to[to])) ^ (Broadcast(flip) & inside);
    counters.videoReads += width;
    uint8_t* const row = RowAt(offset);
    const RowPlan& plan = plan_.row;
    const RowWord w = RowWordOf(plan, masks);
    const uint8_t planes = sequencer.mapMask;
    uint64_t keep = w.keep, invert = w.invert;
    // Bytes past the row keep their value: by a mask of 0 where the plan
    // leaves a byte so, else by the word's mask.
    if (!plan.zeroMaskKeeps) {
        keep |= ~inside;
        invert &= inside;
    }
    if (planes != 0x0F) {
        SetLatchWord(LatchesAt(row + width - 1));
        SomePlanesWords(row, planes, keep, invert);
    } else {
        PlaneWords(row, planes, {keep, invert}, rowWords_);
        LatchRowLane(width - 1);
    }
    counters.videoWrites += width;
    return true;
}

bool Ega::WidePixelRow(uint16_t offset, uint32_t from, uint32_t to, uint8_t flip) {
    const uint32_t width = (to >> 3) + 1;
    if (!plan_.wordRows || offset > planeSize - width) return false;
    const uint64_t flips = Broadcast(flip);
    WideRow(offset, width, Load<uint64_t>(pixelMasks.from[from]) ^ flips,
            Load<uint64_t>(pixelMasks.to[56 + (to & 7)]) ^ flips,
            static_cast<uint8_t>(0xFF ^ flip));
    return true;
}

void Ega::MaskRows(uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride) {
    const uint16_t width = span.width();
    if (rows == 0 || width == 0) return;
    if (rows == 1 && width > 8 && offset <= planeSize - width && plan_.wordRows) {
        // The span's mask bytes as its first and last word hold them.
        const uint64_t run = Broadcast(span.run);
        uint64_t head = run, tail = run;
        if (span.hasFirst) head = (head & ~uint64_t{0xFF}) | span.first;
        if (span.hasLast) tail = (tail & ~(uint64_t{0xFF} << 56)) | uint64_t{span.last} << 56;
        return WideRow(offset, width, head, tail, span.run);
    }
    const uint32_t bytes = uint32_t{width} * rows;
    counters.videoReads += bytes;
    const uint16_t last = static_cast<uint16_t>(offset + stride * (rows - 1) + width - 1);
    const uint32_t lastLatches = LatchesAt(planes[0].data() + last);

    const Transform first = MaskTransform(span.first), run = MaskTransform(span.run), end = MaskTransform(span.last);
    const SpanTransform t = {run.keep,          run.invert,         first.keep ^ run.keep,
                             first.invert ^ run.invert, end.keep ^ run.keep, end.invert ^ run.invert};
    const uint8_t m = sequencer.mapMask;
    const bool alike = plan_.planesAlike;
    const bool fill = run.keep == 0;
    // Aligned words start at most `lead` bytes before the block and end at most
    // 31 after it, which must stay in the planes; else the widest overlapping
    // word no wider than the row.
    const uint32_t lead = reinterpret_cast<uintptr_t>(planes[0].data() + offset) & 31;
    if (stride % 16 == 0 && offset >= lead && uint32_t{last} + 32 <= planeSize)
        (wideWords ? TransformAligned32 : TransformAligned16)(planes, m, offset, span, rows, stride, t, alike, fill);
    else if (width > 32 && fill)
        TransformPlanes<Bytes16, true>(planes, m, offset, span, rows, stride, t, alike);
    else if (width >= 16)
        TransformPlanes<Bytes16, false>(planes, m, offset, span, rows, stride, t, alike);
    else if (width > 8)
        TransformPlanes<uint64_t, false>(planes, m, offset, span, rows, stride, t, alike);
    else
        TransformNarrowPlanes(planes, m, offset, span, rows, stride, t, alike);
    SetLatchWord(lastLatches);
    counters.videoWrites += bytes;
}

void Ega::MaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
    if (count == 0) return;
    // Apart, so that the compiler does not fuse the two counters into one wide
    // access, which the single reads' and writes' increments cannot forward to.
    counters.videoReads += count;
    // count < 64 Ki, so no byte of the run is visited twice and the last read sees
    // the byte as it was before the run.
    const uint16_t last = static_cast<uint16_t>(offset + count - 1);
    const uint32_t lastLatches = LatchesAt(planes[0].data() + last);

    const Transform t = MaskTransform(mask);
    const uint32_t head = std::min<uint32_t>(count, planeSize - offset);
    for (int plane = 0; plane < 4; ++plane) {
        if (!Bit(sequencer.mapMask, plane)) continue;
        const uint8_t k = PlaneOf(t.keep, plane), x = PlaneOf(t.invert, plane);
        ApplyRun(planes[plane].data() + offset, head, k, x);
        if (count > head) ApplyRun(planes[plane].data(), count - head, k, x);  // wrapped to 0
    }
    SetLatchWord(lastLatches);
    counters.videoWrites += count;
}

namespace {

// A saved area's rows in words of a fixed size, where one row is a word or
// two: a row of a pop-up (some 20 bytes) is then one load and one store, not
// the four of its two ends and the tests that choose them.

// Rows of a plane to far memory, where they lie end to end: a row's last word
// runs on into the next rows' bytes, which their own words write afterwards.
// The rows whose words would pass the block's end or the plane's (`room`
// bytes from `from` on) go as their bytes.
template <typename Word>
[[gnu::always_inline]] inline void RowsToFar(uint8_t* __restrict to, const uint8_t* __restrict from, uint32_t room,
                                             uint32_t width, uint32_t rows, uint32_t stride) {
    constexpr uint32_t size = sizeof(Word);
    const uint32_t reach = (width + size - 1) / size * size, bytes = width * rows;
    uint32_t whole = 0;
    if (reach <= bytes && reach <= room)
        whole = std::min({rows, (bytes - reach) / width + 1, (room - reach) / std::max(stride, 1u) + 1});
    uint32_t r = 0;
    if (reach == size) {
#pragma GCC unroll 4
        for (; r < whole; ++r, to += width, from += stride) Store(to, Load<Word>(from));
    } else if (reach == 2 * size) {
        for (; r < whole; ++r, to += width, from += stride) {
            const Word head = Load<Word>(from), tail = Load<Word>(from + size);
            Store(to, head);
            Store(to + size, tail);
        }
    }
    for (; r < rows; ++r, to += width, from += stride) CopyRow(to, from, width);
}

// Far bytes to a plane's rows, each byte a ^ (its far byte & b), `as` and
// `bs` a and b in every lane: a row of a word or more its whole words and one
// more ending at its end, the overlap made twice from the same far bytes; a
// narrower one its word with the bytes past the row as they were, which must
// lie in the plane. The far words may read up to 15 bytes past the block.
// `copy`: a is 0 and b all ones (the restore's replace), the bytes as they are.
// The words come by reference: a 32-byte word passed by value to a function
// not compiled for AVX is an ABI clang refuses.
template <typename Word, bool copy>
[[gnu::always_inline]] inline void RowsFromFar(uint8_t* __restrict row, const uint8_t* __restrict from,
                                               uint32_t width, uint32_t rows, uint32_t stride, const Word& as,
                                               const Word& bs) {
    constexpr uint32_t size = sizeof(Word);
    auto made = [&](const uint8_t* at) __attribute__((always_inline)) {
        if constexpr (copy)
            return Load<Word>(at);
        else
            return as ^ (Load<Word>(at) & bs);
    };
    if (width < size) {
        const Word inside = Where<Word>(Load<Word>(laneNumbers) < static_cast<uint8_t>(width));
        for (uint32_t r = 0; r < rows; ++r, from += width, row += stride) {
            const Word old = Load<Word>(row);
            Store(row, old ^ ((old ^ made(from)) & inside));
        }
    } else if (width <= 2 * size) {
#pragma GCC unroll 2
        for (uint32_t r = 0; r < rows; ++r, from += width, row += stride) {
            const Word head = made(from), tail = made(from + width - size);
            Store(row, head);
            Store(row + width - size, tail);
        }
    } else {
        for (uint32_t r = 0; r < rows; ++r, from += width, row += stride) {
            for (uint32_t c = 0; c + size < width; c += size) Store(row + c, made(from + c));
            Store(row + width - size, made(from + width - size));
        }
    }
}

// The words' lanes filled here, in the function compiled for them: filled
// in a helper compiled without AVX2, a 32-byte word is built a byte at a time.
void RowsToFar16(uint8_t* to, const uint8_t* from, uint32_t room, uint32_t width, uint32_t rows, uint32_t stride) {
    RowsToFar<Bytes16>(to, from, room, width, rows, stride);
}

void RowsFromFar16(uint8_t* row, const uint8_t* from, uint32_t width, uint32_t rows, uint32_t stride, uint8_t a,
                   uint8_t b) {
    if (a == 0 && b == 0xFF) return RowsFromFar<Bytes16, true>(row, from, width, rows, stride, Bytes16{}, Bytes16{});
    RowsFromFar<Bytes16, false>(row, from, width, rows, stride, Bytes16{} | a, Bytes16{} | b);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void RowsToFar32(uint8_t* to, const uint8_t* from, uint32_t room, uint32_t width,
                                         uint32_t rows, uint32_t stride) {
    RowsToFar<Bytes32>(to, from, room, width, rows, stride);
}

// A row of 16 to 31 bytes goes as two 16-byte words: one 32-byte word kept
// in part was slower than the two.
[[gnu::target("avx2")]] void RowsFromFar32(uint8_t* row, const uint8_t* from, uint32_t width, uint32_t rows,
                                           uint32_t stride, uint8_t a, uint8_t b) {
    if (width < 32) return RowsFromFar16(row, from, width, rows, stride, a, b);
    if (a == 0 && b == 0xFF) return RowsFromFar<Bytes32, true>(row, from, width, rows, stride, Bytes32{}, Bytes32{});
    RowsFromFar<Bytes32, false>(row, from, width, rows, stride, Bytes32{} | a, Bytes32{} | b);
}
#else
constexpr auto RowsToFar32 = RowsToFar16;
constexpr auto RowsFromFar32 = RowsFromFar16;
#endif

}  // namespace

void Ega::ReadRows(uint16_t offset, uint16_t width, uint16_t rows, uint16_t stride, uint8_t* to) {
    if (width == 0 || rows == 0) return;
    counters.videoReads += uint32_t{width} * rows;
    const uint8_t* plane = planes[graphics.readMapSelect & 3].data();
    (wideWords ? RowsToFar32 : RowsToFar16)(to, plane + offset, planeSize - offset, width, rows, stride);
    const uint16_t last = static_cast<uint16_t>(offset + stride * (rows - 1) + width - 1);
    SetLatchWord(LatchesAt(planes[0].data() + last));
}

// The latches stay as they are over writes, so each plane's stored byte is
// a ^ (s & b) with a and b fixed for the block.
void Ega::WriteRows(uint16_t offset, uint16_t width, uint16_t rows, uint16_t stride, const uint8_t* from) {
    if (width == 0 || rows == 0) return;
    if (!plan_.plainSource || (width < 16 && offset + uint32_t{stride} * (rows - 1) + 16 > planeSize)) {
        for (uint16_t r = 0; r < rows; ++r)
            for (uint16_t i = 0; i < width; ++i) Write(static_cast<uint16_t>(offset + stride * r + i), *from++);
        return;
    }
    const uint32_t l = LatchWord();
    const uint32_t a = plan_.d ^ (l & plan_.lOnly), b = plan_.sOnly ^ (l & plan_.both);
    for (int plane = 0; plane < 4; ++plane) {
        if (!Bit(sequencer.mapMask, plane)) continue;
        (wideWords ? RowsFromFar32 : RowsFromFar16)(planes[plane].data() + offset, from, width, rows, stride,
                                                    PlaneOf(a, plane), PlaneOf(b, plane));
    }
    counters.videoWrites += uint32_t{width} * rows;
}

void Ega::SetGraphicsMode() {
    ResetRegisters();
    for (auto& plane : planes) plane.fill(0);
}

void Ega::ResetRegisters() {
    sequencer = Sequencer{};
    graphics = GraphicsController{};
    SetLatchWord(0);
    RegistersChanged();
}

uint8_t Ega::Pixel(int x, int y) const {
    const uint16_t offset = static_cast<uint16_t>(80 * y + x / 8);
    const int bit = 7 - (x & 7);
    uint8_t value = 0;
    for (int plane = 0; plane < 4; ++plane) value |= static_cast<uint8_t>(((planes[plane][offset] >> bit) & 1) << plane);
    return value;
}

}  // namespace pc
