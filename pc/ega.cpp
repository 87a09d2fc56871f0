#include "pc/ega.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace pc {
namespace {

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
Word Load(const uint8_t* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

template <typename Word>
void Store(uint8_t* at, Word word) {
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

// A span's transforms on one plane: the first byte, the run, the last byte.
struct PlaneTransform {
    uint8_t firstKeep, firstInvert, keep, invert, lastKeep, lastInvert;
    // A plane the span leaves as it is needs no pass over its rows.
    bool Identity(const MaskSpan& span) const {
        const bool firstSame = !span.hasFirst || (firstKeep == 0xFF && firstInvert == 0);
        const bool runSame = span.runLength == 0 || (keep == 0xFF && invert == 0);
        const bool lastSame = !span.hasLast || (lastKeep == 0xFF && lastInvert == 0);
        return firstSame && runSame && lastSame;
    }
};

// Sixteen bytes as one value: SSE2 on x86-64, a pair of words elsewhere.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

// Keep and invert, byte by byte, for a row's first word, its last word (which
// may overlap the first) and the words between: the run's transform, with the
// span's first byte at the start of the row and its last byte at the end.
struct RowMasks {
    uint8_t headKeep[16], headInvert[16], tailKeep[16], tailInvert[16], keep[16], invert[16];
    RowMasks(const MaskSpan& span, const PlaneTransform& t, uint32_t wordBytes) {
        const uint32_t width = span.width(), tailAt = width - wordBytes;
        for (uint8_t* k : {keep, headKeep, tailKeep}) std::memset(k, t.keep, 16);
        for (uint8_t* x : {invert, headInvert, tailInvert}) std::memset(x, t.invert, 16);
        if (span.hasFirst) {
            headKeep[0] = t.firstKeep, headInvert[0] = t.firstInvert;
            if (tailAt == 0) tailKeep[0] = t.firstKeep, tailInvert[0] = t.firstInvert;
        }
        if (span.hasLast) {
            tailKeep[wordBytes - 1] = t.lastKeep, tailInvert[wordBytes - 1] = t.lastInvert;
            if (tailAt == 0) headKeep[wordBytes - 1] = t.lastKeep, headInvert[wordBytes - 1] = t.lastInvert;
        }
    }
};

// (old & keep) ^ invert over `width` bytes of each row, width >= sizeof(Word):
// the first word, the whole words after it, and the last word, which is
// computed from the old bytes before the others change any that it shares with
// them. A row costs a few words whatever its edges are; where the run keeps
// nothing of the old bytes (a fill), the words between are plain stores.
template <typename Word, bool fill>
void TransformRows(uint8_t* row, uint32_t width, uint16_t rows, uint16_t stride, const RowMasks& m) {
    const Word headKeep = Load<Word>(m.headKeep), headInvert = Load<Word>(m.headInvert);
    const Word tailKeep = Load<Word>(m.tailKeep), tailInvert = Load<Word>(m.tailInvert);
    const Word keep = Load<Word>(m.keep), invert = Load<Word>(m.invert);
    const uint32_t tailAt = width - sizeof(Word);
    // Stored as Word: a narrow word's operations are done in int.
    for (uint16_t r = 0; r < rows; ++r, row += stride) {
        const Word tail = (Load<Word>(row + tailAt) & tailKeep) ^ tailInvert;
        Store<Word>(row, (Load<Word>(row) & headKeep) ^ headInvert);
        for (uint32_t c = sizeof(Word); c + sizeof(Word) < width; c += sizeof(Word))
            Store<Word>(row + c, fill ? invert : (Load<Word>(row + c) & keep) ^ invert);
        Store<Word>(row + tailAt, tail);
    }
}

// The word for the span's width: no word is wider than the row.
void TransformPlaneRows(uint8_t* row, const MaskSpan& span, uint16_t rows, uint16_t stride, const PlaneTransform& t) {
    const uint16_t width = span.width();
    if (width > 32)  // words between the first and the last
        t.keep == 0 ? TransformRows<Bytes16, true>(row, width, rows, stride, RowMasks(span, t, 16))
                    : TransformRows<Bytes16, false>(row, width, rows, stride, RowMasks(span, t, 16));
    else if (width >= 16)
        TransformRows<Bytes16, false>(row, width, rows, stride, RowMasks(span, t, 16));
    else if (width >= 8)
        TransformRows<uint64_t, false>(row, width, rows, stride, RowMasks(span, t, 8));
    else if (width >= 4)
        TransformRows<uint32_t, false>(row, width, rows, stride, RowMasks(span, t, 4));
    else if (width >= 2)
        TransformRows<uint16_t, false>(row, width, rows, stride, RowMasks(span, t, 2));
    else
        TransformRows<uint8_t, false>(row, width, rows, stride, RowMasks(span, t, 1));
}

}  // namespace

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
    plan.colourSource = graphics.writeMode == 2;
    plan.plainSource = !plan.colourSource && plan.rotateCount == 0;
    plan.key = PlanKey(graphics);
    plan_ = plan;
}

uint64_t Ega::PlanKey(const GraphicsController& gc) {
    const uint8_t fields[] = {gc.setReset,  gc.enableSetReset, gc.rotateCount, static_cast<uint8_t>(gc.function),
                              gc.writeMode, gc.bitMask};
    uint64_t key = 0;
    std::memcpy(&key, fields, sizeof fields);
    return key;
}

void Ega::WriteSequencer(uint8_t index, uint8_t value) {
    if (index >= sequencerRegCount) return;
    ++counters.sequencerWrites[index];
    switch (static_cast<SequencerReg>(index)) {
        case SequencerReg::reset: sequencer.reset = value; break;
        case SequencerReg::clockingMode: sequencer.clockingMode = value; break;
        case SequencerReg::mapMask: sequencer.mapMask = value & 0x0F; break;
        case SequencerReg::characterMapSelect: sequencer.characterMapSelect = value; break;
        case SequencerReg::memoryMode: sequencer.memoryMode = value; break;
    }
}

void Ega::WriteGraphics(uint8_t index, uint8_t value) {
    if (index >= graphicsRegCount) return;
    ++counters.graphicsWrites[index];
    switch (static_cast<GraphicsReg>(index)) {
        case GraphicsReg::setReset: graphics.setReset = value & 0x0F; break;
        case GraphicsReg::enableSetReset: graphics.enableSetReset = value & 0x0F; break;
        case GraphicsReg::colorCompare: graphics.colorCompare = value & 0x0F; break;
        case GraphicsReg::dataRotate:
            graphics.rotateCount = value & 0x07;
            graphics.function = static_cast<Function>((value >> 3) & 0x03);
            break;
        case GraphicsReg::readMapSelect: graphics.readMapSelect = value & 0x03; break;
        case GraphicsReg::mode:
            graphics.writeMode = value & 0x03;
            graphics.readMode = (value >> 3) & 0x01;
            break;
        case GraphicsReg::miscellaneous: graphics.miscellaneous = value; break;
        case GraphicsReg::colorDontCare: graphics.colorDontCare = value & 0x0F; break;
        case GraphicsReg::bitMask: graphics.bitMask = value; break;
    }
    // The driver sets the same function and mode again and again.
    if (PlanKey(graphics) != plan_.key) RegistersChanged();
}

uint8_t Ega::CompareRead() const { return ColourCompare(latches, graphics.colorCompare, graphics.colorDontCare); }

// A mask write at the byte just read makes each new bit a function of the same
// old bit alone: with the source fixed, the plan is (l & keep) ^ invert.
Ega::Transform Ega::MaskTransform(uint8_t mask) const {
    const uint32_t s = Source(mask);
    return {plan_.lOnly ^ (s & plan_.both), plan_.d ^ (s & plan_.sOnly)};
}

void Ega::MaskRows(uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride) {
    const uint16_t width = span.width();
    if (rows == 0 || width == 0) return;
    const uint32_t bytes = uint32_t{width} * rows;
    counters.videoReads += bytes;
    const uint16_t last = static_cast<uint16_t>(offset + stride * (rows - 1) + width - 1);
    std::array<uint8_t, 4> lastLatches{};
    for (int plane = 0; plane < 4; ++plane) lastLatches[plane] = planes[plane][last];

    const Transform first = MaskTransform(span.first), run = MaskTransform(span.run), end = MaskTransform(span.last);
    for (int plane = 0; plane < 4; ++plane) {
        if (!Bit(sequencer.mapMask, plane)) continue;
        const PlaneTransform t = {PlaneOf(first.keep, plane), PlaneOf(first.invert, plane), PlaneOf(run.keep, plane),
                                  PlaneOf(run.invert, plane),   PlaneOf(end.keep, plane),    PlaneOf(end.invert, plane)};
        if (t.Identity(span)) continue;
        TransformPlaneRows(planes[plane].data() + offset, span, rows, stride, t);
    }
    latches = lastLatches;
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
    std::array<uint8_t, 4> lastLatches{};
    for (int plane = 0; plane < 4; ++plane) lastLatches[plane] = planes[plane][last];

    const Transform t = MaskTransform(mask);
    const uint32_t head = std::min<uint32_t>(count, planeSize - offset);
    for (int plane = 0; plane < 4; ++plane) {
        if (!Bit(sequencer.mapMask, plane)) continue;
        const uint8_t k = PlaneOf(t.keep, plane), x = PlaneOf(t.invert, plane);
        ApplyRun(planes[plane].data() + offset, head, k, x);
        if (count > head) ApplyRun(planes[plane].data(), count - head, k, x);  // wrapped to 0
    }
    latches = lastLatches;
    counters.videoWrites += count;
}

void Ega::ReadRows(uint16_t offset, uint16_t width, uint16_t rows, uint16_t stride, uint8_t* to) {
    if (width == 0 || rows == 0) return;
    counters.videoReads += uint32_t{width} * rows;
    const uint8_t* plane = planes[graphics.readMapSelect & 3].data();
    for (uint16_t r = 0; r < rows; ++r, to += width) std::memcpy(to, plane + offset + stride * r, width);
    const uint16_t last = static_cast<uint16_t>(offset + stride * (rows - 1) + width - 1);
    for (int p = 0; p < 4; ++p) latches[p] = planes[p][last];
}

// The latches stay as they are over writes, so each plane's stored byte is
// a ^ (s & b) with a and b fixed for the block.
void Ega::WriteRows(uint16_t offset, uint16_t width, uint16_t rows, uint16_t stride, const uint8_t* from) {
    if (!plan_.plainSource) {
        for (uint16_t r = 0; r < rows; ++r)
            for (uint16_t i = 0; i < width; ++i) Write(static_cast<uint16_t>(offset + stride * r + i), *from++);
        return;
    }
    uint32_t l;
    std::memcpy(&l, latches.data(), 4);
    const uint32_t a = plan_.d ^ (l & plan_.lOnly), b = plan_.sOnly ^ (l & plan_.both);
    for (int plane = 0; plane < 4; ++plane) {
        if (!Bit(sequencer.mapMask, plane)) continue;
        const uint8_t ap = PlaneOf(a, plane), bp = PlaneOf(b, plane);
        const uint8_t* source = from;
        for (uint16_t r = 0; r < rows; ++r, source += width) {
            uint8_t* __restrict row = planes[plane].data() + offset + stride * r;
            if (ap == 0 && bp == 0xFF) {
                std::memcpy(row, source, width);
                continue;
            }
            for (uint16_t i = 0; i < width; ++i) row[i] = static_cast<uint8_t>(ap ^ (source[i] & bp));
        }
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
    latches = {};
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
