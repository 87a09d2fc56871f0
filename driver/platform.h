// The driver's one door to the outside.
//
// Everything the driver does to the machine goes through these functions: port
// output to the adapter, video memory at segment 0xA000, host memory through far
// addresses, and the BIOS video and DOS services. The build links exactly one
// binding: driver/realmode/ (port output with `out`, segment overrides, `int`) or
// driver/native/ (forwarding to the PC model in pc/). Nothing else in driver/
// knows which one it runs on.
//
// The calls the drawing loops make for every byte (port output and video memory)
// are defined inline by the binding in its door_inline.h, which the build finds
// in the binding's directory: on a real PC each is one instruction, and the
// native model's path is inlined into the loops. The rest is out of line.
#pragma once

#include "driver/types.h"

namespace door {

// Register file of a BIOS or DOS call: what goes in and what comes back.
struct Regs {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    uint16_t es;
    bool carry;  // set by DOS on failure
};

void OutByte(uint16_t port, uint8_t value);
// A register write: `index` to the index port, then `value` to the data port
// after it, two OutByte calls.
void OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value);

// Video memory at 0xA000:offset. A read loads the adapter's four latches.
uint8_t VideoRead(uint16_t offset);
void VideoWrite(uint16_t offset, uint8_t value);
// A mask write: a read of the byte, which only loads the latches, then the
// write of `mask` to it.
void VideoMaskWrite(uint16_t offset, uint8_t mask);

// `count` mask writes of `mask` at offset, offset + 1, ...: each a read that loads
// the latches, then the write. The same bus traffic as the loop of single reads and
// writes; the native binding does it a plane row at a time.
void VideoMaskRun(uint16_t offset, uint8_t mask, uint16_t count);

// The mask writes of one span on each of `rows` rows (at least 1), 80 bytes
// apart, row after row: `first` at the row's offset when `hasFirst`, then
// `runLength` writes of `run`, then `last` when `hasLast`. The same bus traffic
// as those mask writes and runs one by one; the native binding does the whole
// block a plane at a time.
struct SpanMasks {
    uint8_t first;
    uint8_t run;
    uint8_t last;
    bool hasFirst;
    bool hasLast;
    uint16_t runLength;
};
void VideoMaskRows(uint16_t offset, const SpanMasks& span, uint16_t rows);

// Pixels x1..x2 (x1 <= x2 <= 639) of the row at video offset `row`: from the
// byte of x1 on, a mask write of each byte's pixel bits, the span the driver
// would give VideoMaskRows. A binding that makes such a row cheaper from the
// pixels than from the masks does it and returns true; otherwise it returns
// false having done nothing, and the driver makes the span. On a real PC it
// is always false.
bool VideoPixelRow(uint16_t row, uint16_t x1, uint16_t x2);

// `width` bytes on each of `rows` rows, 80 bytes apart from video `offset` on,
// between video memory and the far bytes from segment:at on, which follow one
// another; `at` ends past them. When `toFar` each video byte is read (which
// loads the latches) and written to far memory, else each far byte is read and
// written to video memory. The same bus traffic as those reads and writes one
// by one; the native binding copies the block a plane at a time.
void VideoFarCopy(bool toFar, uint16_t offset, uint16_t width, uint16_t rows, uint16_t segment, uint16_t& at);

uint8_t FarReadByte(uint16_t segment, uint16_t offset);
uint16_t FarReadWord(uint16_t segment, uint16_t offset);
void FarWriteByte(uint16_t segment, uint16_t offset, uint8_t value);
void FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value);
// `count` pairs of words, `first` then `second`, from segment:offset on, which
// lie inside the segment: the memory the single FarWriteWord calls would leave.
// On a real PC one string store; the native binding fills the block at once.
void FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second, uint16_t count);

// A block of far words that one loop reads and writes many times (the span
// table): `bytes` bytes from segment:offset on, inside the segment. Read and
// Write at `at` (below `bytes`, even) are FarReadWord and FarWriteWord at
// offset + at.
//
//     struct FarWords {
//         FarWords(uint16_t segment, uint16_t offset, uint16_t bytes);
//         uint16_t Read(uint16_t at);
//         void Write(uint16_t at, uint16_t value);
//     };
//
// On a real PC it is the single calls; a binding that can do better defines
// its own and DOOR_OWN_FAR_WORDS. A binding whose Read and Write check each
// word may add Direct(): a view of the same block with Read and Write
// unchecked, which tests true when the whole block may be reached that way.
// The view may also have Lower(at, value) and Raise(at, value), the word
// lowered or raised to value as signed words, storing it even where that
// changes nothing when such a store costs less than the compare's branch.

// A stretch of pixel rows, each after the same two register writes (a fill's
// loop making each row under the draw preset): Row makes `first` and `second`
// as OutIndexed calls, then is VideoPixelRow(row, x1, x2). Nothing else makes
// port output while one is alive; the rows it does not make are left to the
// caller's mask writes.
//
//     struct PresetRows {
//         PresetRows(IndexedWrite first, IndexedWrite second);
//         bool Row(uint16_t row, uint16_t x1, uint16_t x2);
//     };
//
// On a real PC it is the single calls (below); a binding that can do better
// defines its own and DOOR_OWN_PRESET_ROWS.
struct IndexedWrite {
    uint16_t indexPort;
    uint8_t index, value;
};

// A stretch of mask writes with no port output between them, as a drawing loop
// makes them: declared on the loop's stack, it makes the loop's mask writes and
// far byte reads, and it ends before the next port output. Each write and read
// is the single call's bus traffic, in the same order.
//
//     struct MaskWrites {
//         void Write(uint16_t offset, uint8_t mask);            // VideoMaskWrite
//         uint8_t FarReadByte(uint16_t segment, uint16_t offset);
//         // BitmapRowByBytes (below)
//         void BitmapRow(uint16_t offset, uint16_t segment, uint16_t& from, uint16_t width, uint8_t shift);
//     };
//
// On a real PC it is nothing but the single calls (below). A binding that can do
// better defines its own in its door_inline.h and DOOR_OWN_MASK_WRITES.
//
// A MaskWritesWithin is a stretch whose every write lies at a video offset from
// `lowest` to `highest` (as 32-bit values, so that nothing wraps), when
// `MaskWritesWithin::Allows(lowest, highest)`: a binding that checks each
// write may then check the range once. Where it does not, the caller makes the
// stretch a MaskWrites.

// One row of a bitmap: `width` far bytes from segment:from on (`from` moves past
// them), each read before its mask write, shifted right by `shift` (0..7) across
// the video bytes from offset on: `width` mask writes, and one more for the last
// byte's low bits when the shift is not 0.
template <typename Writes>
[[gnu::always_inline]] inline void BitmapRowByBytes(Writes& writes, uint16_t offset, uint16_t segment, uint16_t& from,
                                                    uint16_t width, uint8_t shift) {
    if (shift == 0) {
        for (uint16_t j = 0; j < width; ++j, ++from)
            writes.Write(static_cast<uint16_t>(offset + j), writes.FarReadByte(segment, from));
        return;
    }
    uint8_t previous = 0;
    for (uint16_t j = 0; j <= width; ++j) {
        uint8_t b = 0;
        if (j < width) b = writes.FarReadByte(segment, from++);
        writes.Write(static_cast<uint16_t>(offset + j), static_cast<uint8_t>((previous << (8 - shift)) | (b >> shift)));
        previous = b;
    }
}

void VideoInterrupt(Regs& regs);  // int 10h
void DosInterrupt(Regs& regs);    // int 21h, every function but 09h
void DosPrint(const char* text);  // int 21h function 09h: text ends with '$'

// The paragraph the image was loaded at: the driver's code segment.
uint16_t LoadSegment();

// Paragraphs from the image start that the driver needs: image, data and stack.
uint16_t MemoryNeed();

}  // namespace door

#include "door_inline.h"

#ifndef DOOR_OWN_MASK_WRITES
namespace door {
struct MaskWrites {
    [[gnu::always_inline]] void Write(uint16_t offset, uint8_t mask) { VideoMaskWrite(offset, mask); }
    [[gnu::always_inline]] uint8_t FarReadByte(uint16_t segment, uint16_t offset) {
        return door::FarReadByte(segment, offset);
    }
    [[gnu::always_inline]] void BitmapRow(uint16_t offset, uint16_t segment, uint16_t& from, uint16_t width,
                                          uint8_t shift) {
        BitmapRowByBytes(*this, offset, segment, from, width, shift);
    }
};
// Nothing checks a write on a real PC.
struct MaskWritesWithin : MaskWrites {
    static constexpr bool Allows(int32_t, int32_t) { return true; }
};
}  // namespace door
#endif

#ifndef DOOR_OWN_PRESET_ROWS
namespace door {
struct PresetRows {
    [[gnu::always_inline]] PresetRows(IndexedWrite first, IndexedWrite second) : first_(first), second_(second) {}
    [[gnu::always_inline]] bool Row(uint16_t row, uint16_t x1, uint16_t x2) {
        OutIndexed(first_.indexPort, first_.index, first_.value);
        OutIndexed(second_.indexPort, second_.index, second_.value);
        return VideoPixelRow(row, x1, x2);
    }
    const IndexedWrite first_, second_;
};
}  // namespace door
#endif

#ifndef DOOR_OWN_FAR_WORDS
namespace door {
class FarWords {
  public:
    FarWords(uint16_t segment, uint16_t offset, uint16_t) : segment_(segment), offset_(offset) {}
    uint16_t Read(uint16_t at) const { return FarReadWord(segment_, static_cast<uint16_t>(offset_ + at)); }
    void Write(uint16_t at, uint16_t value) { FarWriteWord(segment_, static_cast<uint16_t>(offset_ + at), value); }

  private:
    uint16_t segment_, offset_;
};
}  // namespace door
#endif
