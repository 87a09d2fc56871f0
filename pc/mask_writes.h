// A stretch of mask writes with no port output between them, as a drawing loop
// makes them (a line's pixels, a glyph's rows, a bitmap's bytes).
//
// Machine::VideoMaskWrite stores bytes, and a byte store may alias anything, so a
// loop of single calls loads the plan, the Map Mask, the counters and the trace
// pointer again after every pixel. A MaskWrites copies what a write needs into
// its own fields once (the Ega's table of each mask byte's transform, the
// guard's limit, whether tracing); declared on the loop's stack and never
// handed on, they stay in registers. It also holds the byte it last wrote as
// its four plane bytes and stores them when the loop moves to another byte, so
// the pixels of a line that share a byte cost one load and one store between
// them; the reads that must see the previous write see it in the register. At
// its end it stores that byte, adds its reads and writes to the counters and
// leaves the latches of the last access.
//
// A traced machine and any write the guard would refuse take the single call,
// so trace and guard records are those of the single calls. No register may change while
// one is alive: make the stretch's accesses through it, and end it before the
// next port output.
#pragma once

#include <cstdint>
#include <cstring>

#include "pc/machine.h"

namespace pc {

class MaskWrites {
  public:
    // Inline, like everything the loop calls: the copies stay in registers
    // only while nothing outside the loop's function is handed the object.
    [[gnu::always_inline]] inline explicit MaskWrites(Machine& machine);
    [[gnu::always_inline]] inline ~MaskWrites();
    MaskWrites(const MaskWrites&) = delete;
    MaskWrites& operator=(const MaskWrites&) = delete;

    // Machine::VideoMaskWrite. Unchecked, for a stretch whose every offset the
    // caller has found below the guard's limit on an untraced machine: with no
    // call left in it, the loop keeps its own variables in registers too.
    template <bool checked = true>
    inline void Write(uint16_t offset, uint8_t mask);
    // Machine::FarRead: the video window goes to the adapter, after the held
    // byte is stored.
    inline uint8_t FarRead(uint32_t linear);
    // A bitmap row (door::BitmapRowByBytes) in one go, when neither the trace
    // nor the guard would tell: its video bytes below the limit, its far bytes
    // in conventional memory without passing the segment's end. Returns whether
    // it did; if not, nothing has happened.
    [[gnu::always_inline]] inline bool FarBitmapRow(uint16_t offset, uint16_t segment, uint16_t from, uint16_t width,
                                                    uint8_t shift);

  private:
    static constexpr uint32_t nothingHeld = 0x10000;

    inline uint32_t Load(uint32_t offset) const;
    inline void Store(uint32_t offset, uint32_t bytes);
    inline void Store();
    // The single call, for traced or refused writes; it returns the
    // latches. Out of line and given no `this`, so that the loop's copies need
    // not live in memory.
    [[gnu::noinline, gnu::cold]] static uint32_t Single(Machine& machine, uint16_t offset, uint8_t mask) {
        machine.VideoMaskWrite(offset, mask);
        return Latches(machine.ega);
    }
    static uint32_t Latches(const Ega& ega) {
        uint32_t latches;
        std::memcpy(&latches, ega.latches.data(), 4);
        return latches;
    }

    Machine& machine_;
    const uint8_t* memory_;
    const Ega::Transform* table_;  // of each mask byte
    uint32_t limit_;               // offsets below it are written here; the rest by the single call
    uint32_t at_ = nothingHeld;
    uint32_t bytes_ = 0;   // the four plane bytes at at_, byte k plane k
    uint32_t latches_;     // as the last access left them
    uint64_t writes_ = 0;  // each one read and one write
};

// The guard lets video writes through below videoWritableEnd and nowhere else.
[[gnu::always_inline]] inline MaskWrites::MaskWrites(Machine& machine)
    : machine_(machine), memory_(machine.memory.data()), table_(machine.ega.MaskTable()) {
    limit_ = machine.trace == nullptr ? videoWritableEnd : 0;
    latches_ = Latches(machine.ega);
}

[[gnu::always_inline]] inline MaskWrites::~MaskWrites() {
    Store();
    const uint32_t latches = latches_;
    std::memcpy(machine_.ega.latches.data(), &latches, 4);
    machine_.ega.counters.videoReads += writes_;
    machine_.ega.counters.videoWrites += writes_;
}

[[gnu::always_inline]] inline uint32_t MaskWrites::Load(uint32_t offset) const {
    const auto& planes = machine_.ega.planes;
    return planes[0][offset] | planes[1][offset] << 8 | planes[2][offset] << 16 | uint32_t{planes[3][offset]} << 24;
}

// A plane the Map Mask leaves out gets back the byte it had.
[[gnu::always_inline]] inline void MaskWrites::Store(uint32_t offset, uint32_t bytes) {
    auto& planes = machine_.ega.planes;
    planes[0][offset] = static_cast<uint8_t>(bytes);
    planes[1][offset] = static_cast<uint8_t>(bytes >> 8);
    planes[2][offset] = static_cast<uint8_t>(bytes >> 16);
    planes[3][offset] = static_cast<uint8_t>(bytes >> 24);
}

[[gnu::always_inline]] inline void MaskWrites::Store() {
    if (at_ == nothingHeld) return;
    Store(at_, bytes_);
}

// A write to the held byte is a look-up, an AND and an XOR. A traced stretch
// holds no byte and a refused offset is never held, so those
// come here every time; the single call may leave the held byte in the
// register, as a refused write changes no plane.
template <bool checked>
[[gnu::always_inline]] inline void MaskWrites::Write(uint16_t offset, uint8_t mask) {
    if (offset != at_) [[unlikely]] {
        if (checked && offset >= limit_) [[unlikely]] {
            latches_ = Single(machine_, offset, mask);
            return;
        }
        Store();
        at_ = offset;
        bytes_ = Load(offset);
    }
    latches_ = bytes_;
    const Ega::Transform t = table_[mask];
    bytes_ = (bytes_ & t.keep) ^ t.invert;
    ++writes_;
}

[[gnu::always_inline]] inline uint8_t MaskWrites::FarRead(uint32_t linear) {
    if (InVideoWindow(linear)) [[unlikely]] {
        Store();
        const uint8_t value = machine_.FarRead(linear);
        latches_ = Latches(machine_.ega);
        return value;
    }
    return memory_[linear & (Memory::size - 1)];
}

// No byte twice and no far byte in video memory, so the masks are the far
// bytes as they are and each mask write is the plan on the byte's own planes.
[[gnu::always_inline]] inline bool MaskWrites::FarBitmapRow(uint16_t offset, uint16_t segment, uint16_t from,
                                                            uint16_t width, uint8_t shift) {
    const uint32_t count = width + (shift != 0 ? 1u : 0u);
    const uint32_t linear = Linear(segment, from);
    if (count == 0 || offset + count > limit_ || uint32_t{from} + width > 0x10000 || linear + width > videoBegin)
        return false;
    Store();
    at_ = nothingHeld;
    if (count <= 16) {
        // The row's bytes as one bit string, pixel 0 highest, shifted right to
        // the video bytes: its bytes from the top are the masks. The sixteen
        // bytes read lie below the video window, whatever the width.
        using Bits = unsigned __int128;
        uint64_t first, second;
        std::memcpy(&first, memory_ + linear, 8);
        std::memcpy(&second, memory_ + linear + 8, 8);
        Bits bits = Bits{__builtin_bswap64(first)} << 64 | __builtin_bswap64(second);
        if (width < 16) bits &= ~(~Bits{0} >> (8 * width));
        bits >>= shift;
        const uint64_t low = __builtin_bswap64(static_cast<uint64_t>(bits >> 64));
        const uint64_t high = __builtin_bswap64(static_cast<uint64_t>(bits));
        if (machine_.ega.MaskByteRow(offset, count, low, high)) {
            latches_ = Latches(machine_.ega);
            return true;
        }
    }
    uint32_t before = 0;
    auto write = [&](uint32_t at, uint8_t mask) {
        before = Load(at);
        Store(at, (before & table_[mask].keep) ^ table_[mask].invert);
    };
    // The far bytes read so far, the latest in the low byte.
    const uint8_t* bytes = memory_ + linear;
    uint32_t window = 0;
    for (uint32_t j = 0; j < width; ++j) {
        window = window << 8 | bytes[j];
        write(offset + j, static_cast<uint8_t>(window >> shift));
    }
    if (shift != 0) write(offset + width, static_cast<uint8_t>(window << 8 >> shift));
    latches_ = before;
    writes_ += count;
    return true;
}

}  // namespace pc
