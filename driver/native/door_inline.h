// The native binding's inline door: port output, video memory and far memory go
// straight to the machine the host harness bound, so that the model's paths
// (counters, trace, guard, write plan, video window) are inlined into the
// driver's loops.
#pragma once

#include "pc/machine.h"
#include "pc/mask_writes.h"
#include "pc/preset_rows.h"

namespace door {

namespace native {
inline pc::Machine* machine = nullptr;  // set by BindMachine
}

[[gnu::always_inline]] inline void OutByte(uint16_t port, uint8_t value) { native::machine->Out(port, value); }
[[gnu::always_inline]] inline void OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value) {
    native::machine->OutIndexed(indexPort, index, value);
}
[[gnu::always_inline]] inline uint8_t VideoRead(uint16_t offset) { return native::machine->VideoRead(offset); }
[[gnu::always_inline]] inline void VideoMaskWrite(uint16_t offset, uint8_t mask) {
    native::machine->VideoMaskWrite(offset, mask);
}
[[gnu::always_inline]] inline void VideoWrite(uint16_t offset, uint8_t value) {
    native::machine->VideoWrite(offset, value);
}
inline void VideoMaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
    native::machine->VideoMaskRun(offset, mask, count);
}

inline void VideoMaskRows(uint16_t offset, const SpanMasks& span, uint16_t rows) {
    const pc::MaskSpan s = {span.first, span.run, span.last, span.hasFirst, span.hasLast, span.runLength};
    native::machine->VideoMaskRows(offset, s, rows, 80);
}

[[gnu::always_inline]] inline bool VideoPixelRow(uint16_t row, uint16_t x1, uint16_t x2) {
    return native::machine->PixelRow(row, x1, x2);
}

inline void VideoFarCopy(bool toFar, uint16_t offset, uint16_t width, uint16_t rows, uint16_t segment, uint16_t& at) {
    const pc::FarBlock block = {offset, width, rows, 80, segment, at};
    if (toFar)
        native::machine->VideoToFar(block);
    else
        native::machine->FarToVideo(block);
    at = static_cast<uint16_t>(at + width * rows);
}

[[gnu::always_inline]] inline uint8_t FarReadByte(uint16_t segment, uint16_t offset) {
    return native::machine->FarRead(pc::Linear(segment, offset));
}
// A word at offset 0xFFFF wraps to the segment's start, as the CPU does.
[[gnu::always_inline]] inline uint16_t FarReadWord(uint16_t segment, uint16_t offset) {
    return native::machine->FarReadWord(segment, offset);
}
[[gnu::always_inline]] inline void FarWriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
    native::machine->WriteByte(pc::Linear(segment, offset), value);
}
[[gnu::always_inline]] inline void FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
    native::machine->FarWriteWord(segment, offset, value);
}

inline void FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second, uint16_t count) {
    native::machine->FarFillPairs(segment, offset, first, second, count);
}

// The span table's words straight in the model's memory when the guard lets
// the whole block through (far memory outside the video window is not
// traced), else the single calls.
#define DOOR_OWN_FAR_WORDS
class FarWords {
  public:
    [[gnu::always_inline]] FarWords(uint16_t segment, uint16_t offset, uint16_t bytes)
        : direct_(native::machine->DirectBlock(segment, offset, bytes)), segment_(segment), offset_(offset) {}
    [[gnu::always_inline]] uint16_t Read(uint16_t at) const {
        if (direct_ == nullptr) [[unlikely]]
            return SingleRead(segment_, static_cast<uint16_t>(offset_ + at));
        uint16_t value;
        std::memcpy(&value, direct_ + at, 2);
        return value;
    }
    [[gnu::always_inline]] void Write(uint16_t at, uint16_t value) {
        if (direct_ == nullptr) [[unlikely]]
            return SingleWrite(segment_, static_cast<uint16_t>(offset_ + at), value);
        std::memcpy(direct_ + at, &value, 2);
    }

    // The block's words without the check, for a loop to take when the whole
    // block is direct (the view tests true): a loop with no call in it keeps
    // its state in registers.
    class Unchecked {
      public:
        explicit Unchecked(uint8_t* direct) : direct_(direct) {}
        explicit operator bool() const { return direct_ != nullptr; }
        [[gnu::always_inline]] uint16_t Read(uint32_t at) const {
            uint16_t value;
            std::memcpy(&value, direct_ + at, 2);
            return value;
        }
        [[gnu::always_inline]] void Write(uint32_t at, uint16_t value) { std::memcpy(direct_ + at, &value, 2); }
        // Stored whether or not it changes: memory reached directly cannot
        // tell, and a store costs less than the branch a walk mispredicts.
        [[gnu::always_inline]] void Lower(uint32_t at, int16_t value) {
            const int16_t old = static_cast<int16_t>(Read(at));
            Write(at, static_cast<uint16_t>(value < old ? value : old));
        }
        [[gnu::always_inline]] void Raise(uint32_t at, int16_t value) {
            const int16_t old = static_cast<int16_t>(Read(at));
            Write(at, static_cast<uint16_t>(value > old ? value : old));
        }

      private:
        uint8_t* direct_;
    };
    Unchecked Direct() const { return Unchecked(direct_); }

  private:
    // Out of line, so that the loop around the direct accesses stays small.
    [[gnu::noinline, gnu::cold]] static uint16_t SingleRead(uint16_t segment, uint16_t offset) {
        return native::machine->FarReadWord(segment, offset);
    }
    [[gnu::noinline, gnu::cold]] static void SingleWrite(uint16_t segment, uint16_t offset, uint16_t value) {
        native::machine->FarWriteWord(segment, offset, value);
    }

    uint8_t* direct_;
    uint16_t segment_, offset_;
};

// The model's stretch of rows (see pc/preset_rows.h).
#define DOOR_OWN_PRESET_ROWS
struct PresetRows : pc::PresetRows {
    [[gnu::always_inline]] PresetRows(IndexedWrite first, IndexedWrite second)
        : pc::PresetRows(*native::machine, {first.indexPort, first.index, first.value},
                         {second.indexPort, second.index, second.value}) {}
    [[gnu::always_inline]] ~PresetRows() {}
};

// The model's stretch: the plan, Map Mask and counters in registers for the
// loop (see pc/mask_writes.h). Every member inline, the destructor too, or the
// object would live in memory.
#define DOOR_OWN_MASK_WRITES
struct MaskWrites : pc::MaskWrites {
    [[gnu::always_inline]] MaskWrites() : pc::MaskWrites(*native::machine) {}
    [[gnu::always_inline]] ~MaskWrites() {}
    [[gnu::always_inline]] uint8_t FarReadByte(uint16_t segment, uint16_t offset) {
        return FarRead(pc::Linear(segment, offset));
    }
    [[gnu::always_inline]] void BitmapRow(uint16_t offset, uint16_t segment, uint16_t& from, uint16_t width,
                                          uint8_t shift) {
        if (FarBitmapRow(offset, segment, from, width, shift)) {
            from = static_cast<uint16_t>(from + width);
            return;
        }
        BitmapRowByBytes(*this, offset, segment, from, width, shift);
    }
};

struct MaskWritesWithin : MaskWrites {
    static bool Allows(int32_t lowest, int32_t highest) {
        return native::machine->trace == nullptr && lowest >= 0 && highest < int32_t{pc::videoWritableEnd};
    }
    [[gnu::always_inline]] void Write(uint16_t offset, uint8_t mask) { pc::MaskWrites::Write<false>(offset, mask); }
};

}  // namespace door
