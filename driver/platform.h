// The driver's one door to the outside.
//
// Everything the driver does to the machine goes through the door: register
// writes to the adapter, video memory at segment 0xA000, host memory through far
// addresses, and the BIOS video and DOS services. A binding is a struct
// `door::Binding` of static functions that implements the concept `Door` below
// whole, in the door_binding.h of its own directory, which the build puts on the
// include path: driver/realmode (`out`, segment overrides, `int`) or
// driver/native (the PC model). The driver calls the functions after the
// concept, which hand each call to the binding; nothing else in driver/ knows
// which binding it runs on.
//
// Every run, row and stretch below is the bus traffic of the single calls it
// stands for, in the same order; a binding may only make it cheaper.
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

template <typename T, typename U>
constexpr bool sameType = false;
template <typename T>
constexpr bool sameType<T, T> = true;
template <typename T, typename U>
concept Returns = sameType<T, U>;

template <typename B>
concept Door = requires(uint16_t word, uint8_t byte, bool flag, uint16_t& at, Regs& regs, const char* text, const uint8_t* bits,
                        typename B::MaskWrites& writes, typename B::FarWords& words) {
    // Port output, and a register write: the index to the index port, then
    // the value to the data port after it.
    B::Out(word, byte);
    B::OutIndexed(word, byte, byte);

    // Video memory at 0xA000:offset. A read loads the adapter's four latches.
    { B::VideoRead(word) } -> Returns<uint8_t>;
    B::VideoWrite(word, byte);
    // A mask write: a read of the byte, which loads the latches, then the
    // write of the mask to it.
    B::MaskWrite(word, byte);
    // `count` mask writes of one mask at offset, offset + 1, ...
    B::MaskRun(word, byte, word);
    // The mask writes of pixels x1..x2 (x1 <= x2 <= 639) of a row: from the
    // byte of x1 at the offset given on, one a byte, each mask the byte's
    // pixels of x1..x2 XOR `flip` (0xFF complements them, for an erase under
    // AND); on each of `rows` rows (at least 1), 80 bytes apart.
    B::MaskRows(word, word, word, word, byte);
    // The mask writes of a bitmap row: the `width` far bytes from segment:at
    // on, each read before the write it is the mask of, shifted right by
    // `shift` (0..7) across the video bytes from offset on, pixel 0 the high
    // bit; a shifted row makes one write more, of the last byte's low bits.
    B::BitmapRow(word, word, word, word, byte);
    // The mask writes of a glyph's column: `rows` (at least 1) near bytes
    // from `bits` on, one a row, each 80 bytes above the last from offset on,
    // shifted right by `shift` (0..7) across the row's byte and, when `shift`
    // is not 0, the next.
    B::GlyphRows(word, bits, word, byte);
    // A stretch of mask writes that a drawing loop makes with no port output
    // between them: declared on the loop's stack, it ends before the next
    // port output.
    writes.Write(word, byte);
    // A line's walk: `walk(writes)` with a stretch that takes its mask
    // writes (Write alone), whose masks are each one pixel, none, or the
    // line's pixels in one byte, and whose offsets lie from `first` to `last`.
    B::PixelWalk(word, word, [](auto& pixels) { pixels.Write(uint16_t{0}, uint8_t{0}); });
    // `width` bytes on each of `rows` rows, 80 bytes apart from a video
    // offset on, between video memory and the far bytes from segment:at on,
    // which follow one another; `at` ends past them. When `toFar` each video
    // byte is read (which loads the latches) and written to far memory, else
    // each far byte is read and written to video memory.
    B::VideoFarCopy(flag, word, word, word, word, at);

    // Host and driver memory at segment:offset; a word at offset 0xFFFF
    // wraps to the segment's start, as the CPU does.
    { B::FarReadByte(word, word) } -> Returns<uint8_t>;
    { B::FarReadWord(word, word) } -> Returns<uint16_t>;
    B::FarWriteByte(word, word, byte);
    B::FarWriteWord(word, word, word);
    // `count` pairs of words, `first` then `second`, from segment:offset
    // on, inside the segment.
    B::FarFillPairs(word, word, word, word, word);
    // A block of far words that a loop reads and writes many times (the span
    // table): made of segment, offset and bytes, inside the segment; Read and
    // Write at `at` (an even offset below `bytes`) are FarReadWord and
    // FarWriteWord at offset + at.
    { typename B::FarWords(word, word, word) };
    { words.Read(word) } -> Returns<uint16_t>;
    words.Write(word, word);

    B::VideoInterrupt(regs);  // int 10h
    B::DosInterrupt(regs);    // int 21h, every function but 09h
    B::DosPrint(text);        // int 21h function 09h: the text ends with '$'

    // The paragraph the image was loaded at: the driver's code segment.
    { B::LoadSegment() } -> Returns<uint16_t>;
};

}  // namespace door

#include "door_binding.h"

namespace door {

static_assert(Door<Binding>, "the binding implements the whole door");

using MaskWrites = Binding::MaskWrites;
using FarWords = Binding::FarWords;

[[gnu::always_inline]] inline void Out(uint16_t port, uint8_t value) { Binding::Out(port, value); }
[[gnu::always_inline]] inline void OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value) {
    Binding::OutIndexed(indexPort, index, value);
}
[[gnu::always_inline]] inline uint8_t VideoRead(uint16_t offset) { return Binding::VideoRead(offset); }
[[gnu::always_inline]] inline void VideoWrite(uint16_t offset, uint8_t value) { Binding::VideoWrite(offset, value); }
[[gnu::always_inline]] inline void MaskWrite(uint16_t offset, uint8_t mask) { Binding::MaskWrite(offset, mask); }
[[gnu::always_inline]] inline void MaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
    Binding::MaskRun(offset, mask, count);
}
[[gnu::always_inline]] inline void MaskRows(uint16_t offset, uint16_t x1, uint16_t x2, uint16_t rows, uint8_t flip) {
    Binding::MaskRows(offset, x1, x2, rows, flip);
}
[[gnu::always_inline]] inline void BitmapRow(uint16_t offset, uint16_t segment, uint16_t at, uint16_t width,
                                             uint8_t shift) {
    Binding::BitmapRow(offset, segment, at, width, shift);
}
[[gnu::always_inline]] inline void GlyphRows(uint16_t offset, const uint8_t* bits, uint16_t rows, uint8_t shift) {
    Binding::GlyphRows(offset, bits, rows, shift);
}
template <typename Walk>
[[gnu::always_inline]] inline void PixelWalk(uint16_t first, uint16_t last, const Walk& walk) {
    Binding::PixelWalk(first, last, walk);
}
[[gnu::always_inline]] inline void VideoFarCopy(bool toFar, uint16_t offset, uint16_t width, uint16_t rows,
                                                uint16_t segment, uint16_t& at) {
    Binding::VideoFarCopy(toFar, offset, width, rows, segment, at);
}
[[gnu::always_inline]] inline uint8_t FarReadByte(uint16_t segment, uint16_t offset) {
    return Binding::FarReadByte(segment, offset);
}
[[gnu::always_inline]] inline uint16_t FarReadWord(uint16_t segment, uint16_t offset) {
    return Binding::FarReadWord(segment, offset);
}
[[gnu::always_inline]] inline void FarWriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
    Binding::FarWriteByte(segment, offset, value);
}
[[gnu::always_inline]] inline void FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
    Binding::FarWriteWord(segment, offset, value);
}
[[gnu::always_inline]] inline void FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second,
                                                uint16_t count) {
    Binding::FarFillPairs(segment, offset, first, second, count);
}
inline void VideoInterrupt(Regs& regs) { Binding::VideoInterrupt(regs); }
inline void DosInterrupt(Regs& regs) { Binding::DosInterrupt(regs); }
inline void DosPrint(const char* text) { Binding::DosPrint(text); }
inline uint16_t LoadSegment() { return Binding::LoadSegment(); }

}  // namespace door
