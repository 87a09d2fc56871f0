// The machine's stretch of mask writes (Machine::MaskWrites): those a drawing
// loop makes with no port output between them (a line's pixels, a glyph's
// rows).
//
// Machine::VideoMaskWrite stores bytes, and a byte store may alias anything, so
// a loop of single calls loads the plan, the Map Mask, the counters and the
// trace pointer again after every pixel. A stretch copies what a write needs
// into its own fields once (the adapter's table of what each mask byte does,
// Ega::MaskEntries, the register change its entries must have been made at,
// and whether the machine is traced); declared on the loop's stack and never
// handed on, they stay in registers. It also holds the byte it last wrote as
// its four plane bytes and stores them when the loop moves to another byte, so
// the pixels of a line that share a byte cost one load and one store between
// them. At its end it stores that byte, adds its reads and writes to the
// counters and leaves the latches of the last access.
//
// A traced machine and any write the guard would refuse take the single call,
// so that trace and guard records are those of the single calls. No register
// may change while one is alive.
//
// A call anywhere in a loop, however cold, leaves GCC the six callee-saved
// registers for all that lives across it, and the rest of the loop's state
// goes to the stack. A line's walk (Machine::PixelWalk) makes none: its
// offsets lie in a box the guard is asked about once, and the nine entries of
// one pixel or none are made before it starts. A mask of several pixels (a
// line's pixels in one byte) takes its keep and invert from theirs: each bit
// of each plane byte the write leaves depends on at most one bit of the CPU
// byte, so for masks a and b with no bit in common, entry(a | b) = entry(a) ^
// entry(b) ^ entry(0); no entry is made in the walk.
#pragma once

#include <cstdint>
#include <cstring>

#include "pc/machine.h"

namespace pc {

class Machine::MaskWrites {
  public:
    // Inline, like everything the loop calls: the copies stay in registers
    // only while nothing outside the loop's function is handed the object.
    [[gnu::always_inline]] inline explicit MaskWrites(Machine& machine);
    [[gnu::always_inline]] inline ~MaskWrites();
    MaskWrites(const MaskWrites&) = delete;
    MaskWrites& operator=(const MaskWrites&) = delete;

    // Machine::VideoMaskWrite; unguarded for a stretch that has made sure
    // that no write needs the single call.
    template <bool guarded = true>
    inline void Write(uint16_t offset, uint8_t mask);

  protected:
    static constexpr uint32_t nothingHeld = 0x10000;

    template <bool guarded>
    inline bool Hold(uint16_t offset, uint8_t mask);
    inline void Apply(uint32_t keep, uint32_t invert);
    inline uint32_t Load(uint32_t offset) const;
    inline void Store();
    // The single call; it returns the latches. Out of line and given no
    // `this`, so that the loop's copies need not live in memory.
    [[gnu::noinline, gnu::cold]] static uint32_t Single(Machine& machine, uint16_t offset, uint8_t mask) {
        machine.VideoMaskWrite(offset, mask);
        return Latches(machine.ega);
    }
    [[gnu::noinline, gnu::cold]] static const Ega::MaskEntry& Make(Machine& machine, uint8_t mask) {
        return machine.ega.MakeMaskEntry(mask);
    }
    static uint32_t Latches(const Ega& ega) { return ega.LatchWord(); }

    Machine& machine_;
    const Ega::MaskEntry* entries_;
    const uint32_t made_;  // the register change entries must have been made at
    const bool traced_;
    uint32_t at_ = nothingHeld;
    uint32_t bytes_ = 0;   // the four plane bytes at at_, byte k plane k
    uint32_t latches_;     // as the last access left them
    uint64_t writes_ = 0;  // each one read and one write
};

[[gnu::always_inline]] inline Machine::MaskWrites::MaskWrites(Machine& machine)
    : machine_(machine),
      entries_(machine.ega.MaskEntries()),
      made_(machine.ega.RegisterChanges()),
      traced_(machine.trace != nullptr) {
    latches_ = Latches(machine.ega);
}

[[gnu::always_inline]] inline Machine::MaskWrites::~MaskWrites() {
    Store();
    machine_.ega.SetLatchWord(latches_);
    machine_.ega.counters.videoReads += writes_;
    machine_.ega.counters.videoWrites += writes_;
}

[[gnu::always_inline]] inline uint32_t Machine::MaskWrites::Load(uint32_t offset) const {
    return machine_.ega.PlaneBytes(offset);
}

[[gnu::always_inline]] inline void Machine::MaskWrites::Store() {
    if (at_ == nothingHeld) return;
    machine_.ega.SetPlaneBytes(at_, bytes_);
}

// A write to the held byte is a look-up, an AND and an XOR. A refused offset is
// never held, so it comes here every time; the single call may leave the held
// byte in the register, as a refused write changes no plane.
template <bool guarded>
[[gnu::always_inline]] inline void Machine::MaskWrites::Write(uint16_t offset, uint8_t mask) {
    if (!Hold<guarded>(offset, mask)) return;
    const Ega::MaskEntry* e = &entries_[mask];
    if (e->made != made_) [[unlikely]]
        e = &Make(machine_, mask);
    Apply(e->keep, e->invert);
}

// Holds the byte at offset for a write; false when the single call took the
// write instead.
template <bool guarded>
[[gnu::always_inline]] inline bool Machine::MaskWrites::Hold(uint16_t offset, uint8_t mask) {
    if (offset != at_) [[unlikely]] {
        if (guarded && (traced_ || !Guard::AllowsVideo(offset, offset))) [[unlikely]] {
            latches_ = Single(machine_, offset, mask);
            return false;
        }
        Store();
        at_ = offset;
        bytes_ = Load(offset);
    }
    return true;
}

[[gnu::always_inline]] inline void Machine::MaskWrites::Apply(uint32_t keep, uint32_t invert) {
    latches_ = bytes_;
    bytes_ = (bytes_ & keep) ^ invert;
    ++writes_;
}

// The stretch of a walk whose offsets the guard lets through on an untraced
// machine. Its masks are one pixel, none, or a byte's pixels of a line; the
// entries of the last come from those of their pixels, by halves of the
// byte made the first time the walk meets one.
class Machine::PixelWrites : public MaskWrites {
  public:
    [[gnu::always_inline]] explicit PixelWrites(Machine& machine) : MaskWrites(machine) {
        machine.ega.MakePixelEntries();
    }
    [[gnu::always_inline]] void Write(uint16_t offset, uint8_t mask) {
        Hold<false>(offset, mask);
        if ((mask & (mask - 1)) == 0) [[likely]] {
            Apply(entries_[mask].keep, entries_[mask].invert);
            return;
        }
        if (!halvesMade_) [[unlikely]]
            MakeHalves();
        const Half& high = high_[mask >> 4];
        const Half& low = low_[mask & 15];
        Apply(high.keep ^ low.keep, high.invert ^ low.invert);
    }

  private:
    // What the pixels of a half change from entry(0); the high half's hold
    // entry(0) itself too.
    struct Half {
        uint32_t keep, invert;
    };
    [[gnu::always_inline]] void MakeHalves() {
        const Ega::MaskEntry& none = entries_[0];
        high_[0] = {none.keep, none.invert};
        low_[0] = {0, 0};
        for (uint32_t n = 1; n < 16; ++n) {
            const uint32_t bit = n & (0u - n);
            const Ega::MaskEntry& high = entries_[bit << 4];
            const Ega::MaskEntry& low = entries_[bit];
            const Half& highRest = high_[n & (n - 1)];
            const Half& lowRest = low_[n & (n - 1)];
            high_[n] = {highRest.keep ^ high.keep ^ none.keep, highRest.invert ^ high.invert ^ none.invert};
            low_[n] = {lowRest.keep ^ low.keep ^ none.keep, lowRest.invert ^ low.invert ^ none.invert};
        }
        halvesMade_ = true;
    }
    Half high_[16], low_[16];
    bool halvesMade_ = false;
};

template <typename Walk>
[[gnu::always_inline]] inline void Machine::PixelWalk(uint16_t first, uint16_t last, const Walk& walk) {
    if (Untraced(first, last)) [[likely]] {
        PixelWrites writes(*this);
        walk(writes);
    } else {
        MaskWrites writes(*this);
        walk(writes);
    }
}

}  // namespace pc
