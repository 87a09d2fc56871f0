// The stand-in PC: memory, the adapter, BIOS and DOS, and the guard in front of
// them. Both targets reach the machine only through the bus calls below, so the
// guard sees every read and write either makes and the counters see the same
// traffic.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/ega.h"
#include "pc/guard.h"
#include "pc/memory.h"
#include "pc/regs.h"

namespace pc {

// Memory map of the machine as it starts: the DOS arena begins at arenaStart and
// free memory runs up to segment 0x9FFF; video memory is at 0xA000.
constexpr uint16_t arenaStart = 0x0700;
constexpr uint16_t arenaEnd = 0xA000;
constexpr uint16_t videoSegment = 0xA000;

// One port output or video access, as the bus saw it.
struct BusEvent {
    enum Kind : uint8_t { out, videoRead, videoWrite };
    Kind kind;
    uint16_t address;  // port, or offset in video memory
    uint8_t value;
    bool operator==(const BusEvent&) const = default;
};

// `width` bytes on each of `rows` rows `stride` bytes apart from video `offset`
// on, and as many far bytes end to end from segment:at on, row after row.
struct FarBlock {
    uint16_t offset;
    uint16_t width;
    uint16_t rows;
    uint16_t stride;
    uint16_t segment;
    uint16_t at;
};

class Machine {
  public:
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The driver's bus, checked by the guard.
    inline void Out(uint16_t port, uint8_t value);
    // Out(indexPort, index), then Out(indexPort + 1, value): untraced, with
    // the index known, the guard's checks and the register's decoding fold to
    // the register write.
    inline void OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value);
    inline uint8_t VideoRead(uint16_t offset);
    inline void VideoWrite(uint16_t offset, uint8_t value);
    // A read, its value dropped, then a write of `mask` at the same byte: the
    // latches pass from one to the other in a register.
    inline void VideoMaskWrite(uint16_t offset, uint8_t mask);
    inline void VideoMaskRun(uint16_t offset, uint8_t mask, uint16_t count);
    // A span on `rows` rows `stride` bytes apart; a block the guard would refuse
    // any part of, or a traced one, goes as its mask writes and runs one by one.
    inline void VideoMaskRows(uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride);
    // The mask writes of pixels x1..x2 (x1 <= x2 <= 639) from the byte of x1
    // at `offset` on, each byte's pixel bits XOR `flip`, on `rows` rows 80
    // bytes apart: VideoMaskRows of their MaskSpan, where one row is made
    // from its pixels.
    inline void VideoPixelRows(uint16_t offset, uint16_t x1, uint16_t x2, uint16_t rows, uint8_t flip);
    // The mask writes of a bitmap row: `width` far bytes from segment:at on
    // (the offset wrapping at 0xFFFF), each read before the write it is the
    // mask of, shifted right by `shift` (0..7) across the video bytes from
    // `offset` on, pixel 0 the high bit; when `shift` is not 0, one write
    // more, of the last byte's low bits. In one go (Ega::BitmapRow) when the
    // far bytes lie in conventional memory within their segment, so that no
    // read reaches the adapter, else the single calls.
    inline void VideoBitmapRow(uint16_t offset, uint16_t segment, uint16_t at, uint16_t width, uint8_t shift);
    // The mask writes of a glyph's column: `rows` bytes from `bits` on, one a
    // row, each 80 bytes above the last from `offset` on, shifted right by
    // `shift` (0..7) across the row's byte and, when `shift` is not 0, the
    // next. The guard is asked once for the whole box; a traced machine, or a
    // box it would refuse any byte of, takes the single calls.
    void VideoGlyphRows(uint16_t offset, const uint8_t* bits, uint16_t rows, uint8_t shift);
    uint8_t ReadByte(uint32_t linear) const { return memory.ReadByte(linear); }
    uint16_t ReadWord(uint32_t linear) const { return memory.ReadWord(linear); }
    // The driver's reads and writes through far addresses: those in the video
    // window reach the adapter, as the CPU's do (a read loads the latches); the
    // guard sees the others (a refused read is recorded and still made).
    inline uint8_t FarRead(uint32_t linear);
    // A video block copied to far memory and back, byte by byte, or a plane
    // at a time when neither the trace nor the guard would tell the difference.
    void VideoToFar(const FarBlock& block);
    void FarToVideo(const FarBlock& block);
    inline void WriteByte(uint32_t linear, uint8_t value);
    // A far word as two byte accesses, the second at offset + 1 in the same
    // segment; one access when both bytes lie in memory the guard allows
    // (to read, or to write).
    inline uint16_t FarReadWord(uint16_t segment, uint16_t offset);
    inline void FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value);
    inline void WriteWord(uint32_t linear, uint16_t value);
    // `count` pairs of far words, `first` then `second`, from segment:offset on:
    // one store a pair when the guard lets the whole block through and it lies
    // in conventional memory within the segment, else the single writes.
    inline void FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second, uint16_t count);

    // A stretch of mask writes and far reads with no port output between
    // them, as a drawing loop makes them (pc/mask_writes.h).
    class MaskWrites;
    // A line's walk: `walk(writes)` with a stretch whose masks are each one
    // pixel, none, or the line's pixels in one byte, and whose offsets lie
    // from first to last; where the guard lets them through on an untraced
    // machine, a PixelWrites, which asks the guard nothing a write and makes
    // no entry (pc/mask_writes.h).
    class PixelWrites;
    template <typename Walk>
    inline void PixelWalk(uint16_t first, uint16_t last, const Walk& walk);
    // A block of far words that a loop reads and writes many times: in
    // memory directly where the guard lets the whole block through and it
    // lies in conventional memory within its segment, so that no single
    // access to it could be refused or reach the adapter; else each access is
    // the single call.
    class FarWords;

    // Software interrupts made by the driver. DOS memory calls keep the guard's
    // list of driver blocks up to date.
    void Interrupt10(Regs& regs);
    void Interrupt21(Regs& regs);
    void Print(std::string_view textWithDollar);

    Memory memory;
    Ega ega;
    Bios bios{ega};
    Dos dos{memory, arenaStart, arenaEnd};
    Guard guard;

    // When set, receives every port output and video access in order; a mask run
    // shows as its reads and writes.
    std::vector<BusEvent>* trace = nullptr;

    // While set, the emulated CPU adds every instruction it executes to
    // `instructions` (the native target executes none).
    bool countInstructions = false;
    uint64_t instructions = 0;

    // The emulated CPU is a 386, except at linear addresses [begin, end), where
    // before each instruction FLAGS bits 12-15 become `flagBits`: all set as on
    // an 8086 or 186, all clear as on a 286 in real mode, whatever was popped
    // into them. begin == end is none.
    struct OlderCpu {
        uint32_t begin = 0;
        uint32_t end = 0;
        uint16_t flagBits = 0;
        bool operator==(const OlderCpu&) const = default;
    };
    OlderCpu olderCpu;

  private:
    // The one question every fast path asks: may the driver's writes to video
    // bytes first..last (unwrapped offsets) go ahead with nobody told, the
    // trace off and the guard allowing them all?
    bool Untraced(uint32_t first, uint32_t last) const { return trace == nullptr && Guard::AllowsVideo(first, last); }
    // The memory of `bytes` far bytes from segment:offset on, for a loop to
    // read and write directly: when they lie in conventional memory within the
    // segment and the guard lets all of them through, read and written, so
    // that no single far access to them could be refused or reach the
    // adapter; else null.
    inline uint8_t* DirectBlock(uint16_t segment, uint16_t offset, uint32_t bytes);
    void Trace(BusEvent event) { trace->push_back(event); }
    // A run's mask writes one by one, for the trace and the guard.
    void MaskRunByCalls(uint16_t offset, uint8_t mask, uint16_t count);
    // OutIndexed as its two port outputs, out of line: the loops that write
    // registers inline then keep no registers for the trace.
    [[gnu::noinline, gnu::cold]] void OutPair(uint16_t indexPort, uint8_t index, uint8_t value);
    // VideoPixelRows as VideoMaskRows of their MaskSpan, out of line: the
    // row loops that make one row inline then keep their registers.
    [[gnu::noinline]] void PixelRowsAsSpan(uint16_t offset, uint16_t x1, uint16_t x2, uint16_t rows, uint8_t flip);
    // A span's mask writes and runs one by one, for the trace and the guard.
    void MaskRowsByCalls(uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride);
    // A bitmap row's far reads and mask writes one by one.
    void BitmapRowByCalls(uint16_t offset, uint16_t segment, uint16_t at, uint16_t width, uint8_t shift);
    // A glyph's column as its mask writes one by one.
    void GlyphRowsByCalls(uint16_t offset, const uint8_t* bits, uint16_t rows, uint8_t shift);
    // The block's bytes as single calls, for the trace and the guard.
    void FarBlockByBytes(const FarBlock& block, bool toFar);
};

class Machine::FarWords {
  public:
    [[gnu::always_inline]] FarWords(Machine& machine, uint16_t segment, uint16_t offset, uint16_t bytes)
        : machine_(machine), direct_(machine.DirectBlock(segment, offset, bytes)), segment_(segment), offset_(offset) {}
    [[gnu::always_inline]] uint16_t Read(uint16_t at) const {
        if (direct_ == nullptr) [[unlikely]]
            return SingleRead(*this, at);
        uint16_t value;
        std::memcpy(&value, direct_ + at, 2);
        return value;
    }
    [[gnu::always_inline]] void Write(uint16_t at, uint16_t value) {
        if (direct_ == nullptr) [[unlikely]]
            return SingleWrite(*this, at, value);
        std::memcpy(direct_ + at, &value, 2);
    }

  private:
    // The single calls, out of line and given the block itself: a loop over
    // the block then keeps only the direct pointer in a register.
    [[gnu::noinline, gnu::cold]] static uint16_t SingleRead(const FarWords& block, uint16_t at) {
        return block.machine_.FarReadWord(block.segment_, static_cast<uint16_t>(block.offset_ + at));
    }
    [[gnu::noinline, gnu::cold]] static void SingleWrite(const FarWords& block, uint16_t at, uint16_t value) {
        block.machine_.FarWriteWord(block.segment_, static_cast<uint16_t>(block.offset_ + at), value);
    }

    Machine& machine_;
    uint8_t* direct_;
    uint16_t segment_, offset_;
};

constexpr uint32_t videoBegin = uint32_t{videoSegment} << 4;
constexpr uint32_t videoEnd = videoBegin + 0x10000;
constexpr bool InVideoWindow(uint32_t linear) { return linear >= videoBegin && linear < videoEnd; }

// Inline to the last call: the driver's ports are constants, so the checks
// and the adapter's decoding fold to the one register write.
[[gnu::always_inline]] inline void Machine::Out(uint16_t port, uint8_t value) {
    if (trace) [[unlikely]]
        Trace({BusEvent::out, port, value});
    if (!guard.CheckPort(port)) return;
    if (port == sequencerDataPort && !guard.CheckRegisterWrite(port, ega.sequencer.index)) return;
    if (port == graphicsDataPort && !guard.CheckRegisterWrite(port, ega.graphics.index)) return;
    ega.Out(port, value);
}

[[gnu::always_inline]] inline void Machine::OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value) {
    const uint16_t dataPort = static_cast<uint16_t>(indexPort + 1);
    if (trace || (indexPort != sequencerIndexPort && indexPort != graphicsIndexPort)) [[unlikely]]
        return OutPair(indexPort, index, value);
    ega.Out(indexPort, index);
    if (guard.CheckRegisterWrite(dataPort, index)) ega.WriteIndexed(dataPort, index, value);
}

// The two calls every pixel makes: inline, so that the driver's loops reach the
// planes directly; the counters, the trace and the guard see what they saw.
[[gnu::always_inline]] inline uint8_t Machine::VideoRead(uint16_t offset) {
    uint8_t value = ega.Read(offset);
    if (trace) [[unlikely]]
        Trace({BusEvent::videoRead, offset, value});
    return value;
}

[[gnu::always_inline]] inline void Machine::VideoWrite(uint16_t offset, uint8_t value) {
    if (trace) [[unlikely]]
        Trace({BusEvent::videoWrite, offset, value});
    if (guard.CheckVideoWrite(offset)) [[likely]]
        ega.Write(offset, value);
}

[[gnu::always_inline]] inline void Machine::VideoMaskWrite(uint16_t offset, uint8_t mask) {
    if (trace) [[unlikely]] {
        VideoRead(offset);
        VideoWrite(offset, mask);
        return;
    }
    const uint32_t latches = ega.LoadLatches(offset);
    if (guard.CheckVideoWrite(offset)) [[likely]]
        ega.Write(offset, mask, latches);
}

// A traced run shows as its reads and writes, one by one; a run the guard
// refuses any byte of is refused as a whole, its ends recorded.
inline void Machine::VideoMaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
    if (count == 0) return;
    if (trace) [[unlikely]]
        return MaskRunByCalls(offset, mask, count);
    const uint32_t last = uint32_t{offset} + count - 1;
    if (Untraced(offset, last)) [[likely]]
        return ega.MaskRun(offset, mask, count);
    if (guard.CheckVideoWrite(offset)) guard.CheckVideoWrite(last);
}

// Inline: a span row of a disc or a wide line is one call, and its
// checks are a few compares.
inline void Machine::VideoMaskRows(uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride) {
    const uint16_t width = span.width();
    if (rows == 0 || width == 0) return;
    const uint32_t last = uint32_t{offset} + uint32_t{stride} * (rows - 1) + width - 1;
    if (width <= stride && Untraced(offset, last)) [[likely]]
        return ega.MaskRows(offset, span, rows, stride);
    MaskRowsByCalls(offset, span, rows, stride);
}

// The guard lets through no byte whose row word would pass the planes' end.
static_assert(videoWritableEnd + 16 <= Ega::planeSize);

inline void Machine::VideoPixelRows(uint16_t offset, uint16_t x1, uint16_t x2, uint16_t rows, uint8_t flip) {
    const uint32_t to = x2 - (x1 & ~7u), after = to >> 3;  // x2 from the first byte's pixel 0; bytes after it
    if (rows == 1 && Untraced(offset, offset + after) && ega.PixelRow(offset, x1 & 7u, to, flip))
        [[likely]]
        return;
    PixelRowsAsSpan(offset, x1, x2, rows, flip);
}

// Whether `bytes` far bytes from segment:offset (at `linear`) lie side by side
// in conventional memory: within the segment and below the video window.
constexpr bool BlockInMemory(uint32_t linear, uint16_t offset, uint32_t bytes) {
    return offset + bytes <= 0x10000 && linear + bytes <= videoBegin;
}

// The row's far bytes lie below the video window, so the 16 bytes after them
// lie in memory too.
inline void Machine::VideoBitmapRow(uint16_t offset, uint16_t segment, uint16_t at, uint16_t width, uint8_t shift) {
    const uint32_t count = width + (shift != 0);
    const uint32_t linear = Linear(segment, at);
    if (count != 0 && BlockInMemory(linear, at, width) && Untraced(offset, offset + count - 1) &&
        (width == 0 || guard.AllowsRead(linear, width)) && ega.BitmapRow(offset, memory.data() + linear, width, shift))
        [[likely]]
        return;
    BitmapRowByCalls(offset, segment, at, width, shift);
}

// Inline too: the driver's tables in its buffers are read and written a byte
// at a time.
[[gnu::always_inline]] inline uint8_t Machine::FarRead(uint32_t linear) {
    if (InVideoWindow(linear)) [[unlikely]]
        return VideoRead(static_cast<uint16_t>(linear - videoBegin));
    guard.CheckMemoryRead(linear);
    return memory.ReadByte(linear);
}

[[gnu::always_inline]] inline void Machine::WriteByte(uint32_t linear, uint8_t value) {
    if (InVideoWindow(linear)) [[unlikely]]
        return VideoWrite(static_cast<uint16_t>(linear - videoBegin), value);
    if (guard.CheckMemoryWrite(linear, 1)) [[likely]]
        memory.WriteByte(linear, value);
}

[[gnu::always_inline]] inline uint16_t Machine::FarReadWord(uint16_t segment, uint16_t offset) {
    const uint32_t linear = Linear(segment, offset);
    if (BlockInMemory(linear, offset, 2) && guard.AllowsRead(linear, 2)) [[likely]] {
        uint16_t value;  // the host is little-endian, as the latches' word assumes
        std::memcpy(&value, memory.data() + linear, 2);
        return value;
    }
    return static_cast<uint16_t>(FarRead(linear) | FarRead(Linear(segment, static_cast<uint16_t>(offset + 1))) << 8);
}

[[gnu::always_inline]] inline void Machine::FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
    const uint32_t linear = Linear(segment, offset);
    if (BlockInMemory(linear, offset, 2) && guard.Allows(linear, 2)) [[likely]]
        return static_cast<void>(std::memcpy(memory.data() + linear, &value, 2));
    WriteByte(linear, static_cast<uint8_t>(value));
    WriteByte(Linear(segment, static_cast<uint16_t>(offset + 1)), static_cast<uint8_t>(value >> 8));
}

inline uint8_t* Machine::DirectBlock(uint16_t segment, uint16_t offset, uint32_t bytes) {
    const uint32_t linear = Linear(segment, offset);
    if (BlockInMemory(linear, offset, bytes) && guard.Allows(linear, bytes) && guard.AllowsRead(linear, bytes))
        [[likely]]
        return memory.data() + linear;
    return nullptr;
}

inline void Machine::FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second, uint16_t count) {
    if (uint8_t* at = DirectBlock(segment, offset, 4u * count)) [[likely]] {
        const uint32_t pair = first | static_cast<uint32_t>(second) << 16;  // little-endian, as the CPU stores
        const uint64_t pairs = pair | uint64_t{pair} << 32;
        const uint64_t sixteen[8] = {pairs, pairs, pairs, pairs, pairs, pairs, pairs, pairs};
        const uint32_t bytes = 4u * count;
        // 64 bytes a store of fixed size, which the compiler makes a few
        // vector stores, then the rest.
        uint32_t done = 0;
        for (; done + 64 <= bytes; done += 64) std::memcpy(at + done, sixteen, 64);
        std::memcpy(at + done, sixteen, bytes - done);
        return;
    }
    for (uint16_t i = 0; i < count; ++i, offset = static_cast<uint16_t>(offset + 4)) {
        FarWriteWord(segment, offset, first);
        FarWriteWord(segment, static_cast<uint16_t>(offset + 2), second);
    }
}

inline void Machine::WriteWord(uint32_t linear, uint16_t value) {
    if (guard.CheckMemoryWrite(linear, 2)) memory.WriteWord(linear, value);
}

}  // namespace pc
