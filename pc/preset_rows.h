// A stretch of pixel rows (Machine::PixelRow), each after the same two
// register writes, as a fill's loop makes them: the draw preset, then the row.
//
// The first row makes its writes as single calls. On an untraced machine whose
// guard lets both writes through, writing the same values again changes
// nothing but the register-write counters, so each later row's writes are a
// count, added to the counters when the stretch ends. The plan and Map Mask
// those writes left are copied once (Ega::RowPlan) and the rows made from the
// copy, which the loop keeps in registers, or under OR or XOR with every
// plane enabled from those plans' constants; each row stores its latches, and
// the counters of its reads and writes are added at the end too. Otherwise
// every row is the single calls.
//
// Nothing but the stretch's own rows and mask writes may reach the adapter
// while one is alive: no other port output. A row the stretch does not make
// (Row returns false) is left to the caller's mask writes.
#pragma once

#include <cstdint>
#include <cstring>

#include "pc/machine.h"

namespace pc {

struct IndexedWrite {
    uint16_t indexPort;
    uint8_t index, value;
};

class PresetRows {
  public:
    [[gnu::always_inline]] PresetRows(Machine& machine, IndexedWrite first, IndexedWrite second)
        : machine_(machine), first_(first), second_(second) {}
    [[gnu::always_inline]] ~PresetRows() {
        auto& counters = machine_.ega.counters;
        if (repeats_ != notRepeating) {
            Count(first_, repeats_);
            Count(second_, repeats_);
        }
        counters.videoReads += bytes_;
        counters.videoWrites += bytes_;
    }
    PresetRows(const PresetRows&) = delete;
    PresetRows& operator=(const PresetRows&) = delete;

    // The two writes, then Machine::PixelRow(row, x1, x2); false, the writes
    // made, where it did not make the row.
    [[gnu::always_inline]] bool Row(uint16_t row, uint16_t x1, uint16_t x2) {
        if (repeats_ == notRepeating) [[unlikely]] {
            if (!Begin(machine_, first_, second_)) return machine_.PixelRow(row, x1, x2);
            plan_ = machine_.ega.RowPlanNow();
            planes_ = machine_.ega.sequencer.mapMask;
            kind_ = planes_ != 0x0F    ? Kind::other
                    : plan_ == orPlan  ? Kind::orPlanes
                    : plan_ == xorPlan ? Kind::xorPlanes
                                       : Kind::other;
            repeats_ = 0;
        } else {
            ++repeats_;
        }
        Machine::PixelSpan span;
        if (!Machine::PixelSpanOf(row, x1, x2, span)) [[unlikely]]
            return false;
        if (span.to >= 128) [[unlikely]] {
            machine_.ega.WidePixelRow(span.offset, span.from, span.to);
            return true;
        }

        // OR and XOR with every plane enabled, a fill's usual plans, from
        // constants: their terms need no registers.
        uint8_t* const at = memory_ + span.offset;
        switch (kind_) {
            case Kind::orPlanes: Words(at, orPlan, 0x0F, span.from, span.to); break;
            case Kind::xorPlanes: Words(at, xorPlan, 0x0F, span.from, span.to); break;
            case Kind::other: Words(at, plan_, planes_, span.from, span.to); break;
        }
        bytes_ += (span.to >> 3) + 1;
        return true;
    }

  private:
    static constexpr uint32_t notRepeating = ~uint32_t{0};
    enum class Kind : uint8_t { other, orPlanes, xorPlanes };
    // The row plans of OR and XOR, every bit of the Bit Mask set.
    static constexpr Ega::RowPlan orPlan = {0, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, true};
    static constexpr Ega::RowPlan xorPlan = {0, ~uint64_t{0}, ~uint64_t{0}, 0, true};

    // The row's words (up to sixteen bytes) and its latches.
    [[gnu::always_inline]] void Words(uint8_t* at, const Ega::RowPlan& plan, uint8_t planes, uint32_t from,
                                      uint32_t to) {
        Ega::PixelWords(at, plan, planes, from, to,
                        [&](uint32_t, const auto& words) __attribute__((always_inline)) {
                            const uint32_t latches = words();
                            std::memcpy(machine_.ega.latches.data(), &latches, 4);
                        });
    }

    // The first row's writes as single calls: returns whether later rows may
    // count theirs. Given no `this`, so that the stretch's copies need not
    // live in memory.
    [[gnu::always_inline]] static bool Begin(Machine& machine, IndexedWrite first, IndexedWrite second) {
        machine.OutIndexed(first.indexPort, first.index, first.value);
        machine.OutIndexed(second.indexPort, second.index, second.value);
        return machine.trace == nullptr && Counts(first) && Counts(second) && machine.ega.WordRows();
    }
    // A write the guard lets through to a register the model counts.
    static bool Counts(IndexedWrite w) {
        const uint16_t dataPort = static_cast<uint16_t>(w.indexPort + 1);
        const bool decoded = (w.indexPort == sequencerIndexPort && w.index < sequencerRegCount) ||
                             (w.indexPort == graphicsIndexPort && w.index < graphicsRegCount);
        return decoded && Guard::AllowsRegisterWrite(dataPort, w.index);
    }
    void Count(IndexedWrite w, uint32_t times) {
        auto& counters = machine_.ega.counters;
        if (w.indexPort == sequencerIndexPort)
            counters.sequencerWrites[w.index] += times;
        else
            counters.graphicsWrites[w.index] += times;
    }

    Machine& machine_;
    uint8_t* const memory_ = machine_.ega.RowAt(0);  // the planes end to end
    const IndexedWrite first_, second_;
    uint32_t repeats_ = notRepeating;  // rows whose writes are counted, once the first made them
    uint64_t bytes_ = 0;               // mask writes made, each one read and one write
    Ega::RowPlan plan_;
    uint8_t planes_ = 0;  // the Map Mask
    Kind kind_ = Kind::other;
};

}  // namespace pc
