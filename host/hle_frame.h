// The far call into a loaded image as high-level emulation sees it, whatever
// holds the guest's memory (host/hle.cpp's pc::Machine, the library's
// callbacks): which entry CS:IP is, the argument words on the guest's stack,
// and the registers after the far return. `word` reads the guest's memory:
// uint16_t(uint16_t segment, uint16_t offset).
#pragma once

#include <cstdint>
#include <optional>

#include "driver/frame/build_identity.h"
#include "driver/frame/load_record.h"
#include "driver/frame/operations.h"
#include "pc/cpu.h"

namespace host::hle {

using Registers = pc::CpuRegisters;

// What a far call reaches: the load routine (no slot) or a slot's entry.
struct Callee {
    std::optional<uint8_t> slot;
    uint8_t words;
    egadrv::ResultKind result;
};

// The LoadRecord's far pointer in, the memory need out.
constexpr Callee loadRoutine = {std::nullopt, 2, egadrv::ResultKind::word};

// Whether the image at segment:0 carries this build's identity.
template <typename Word>
bool CarriesIdentity(Word word, uint16_t segment) {
    const uint32_t low = word(segment, egadrv::buildIdentityOffset);
    const uint32_t high = word(segment, static_cast<uint16_t>(egadrv::buildIdentityOffset + 2));
    return (low | high << 16) == egadrv::buildIdentity;
}

// The load routine of an image of this build, or an entry of the table of the
// image loaded at `loaded` (0: none yet); nothing for any other CS:IP.
template <typename Word>
std::optional<Callee> CalleeAt(Word word, uint16_t loaded, const Registers& at) {
    if (at.ip == 0) return CarriesIdentity(word, at.cs) ? std::optional(loadRoutine) : std::nullopt;
    if (loaded == 0 || at.cs != loaded) return std::nullopt;
    for (const egadrv::Operation& op : egadrv::operationTable) {
        const uint16_t entry = static_cast<uint16_t>(egadrv::operationTableOffset + 2 * op.slot);
        if (word(at.cs, entry) == at.ip) return Callee{op.slot, op.words(), op.result};
    }
    return std::nullopt;
}

template <typename Word>
uint16_t StackWord(Word word, const Registers& at, uint16_t offset) {
    return word(at.ss, static_cast<uint16_t>(at.sp + offset));
}

// The callee's argument words, first argument first: above the far return
// address, the last argument first.
template <typename Word>
void Arguments(Word word, const Registers& at, const Callee& callee, uint16_t (&args)[16]) {
    for (uint8_t i = 0; i < callee.words; ++i)
        args[i] = StackWord(word, at, static_cast<uint16_t>(4 + 2 * (callee.words - 1 - i)));
}

// The registers after the far return with `r` (DX in the high half, AX in the
// low half): SP past the address and the argument bytes, CS:IP the return
// address, the result as its kind says, the direction flag clear and every
// other register as it was.
template <typename Word>
Registers Returned(Word word, const Registers& at, const Callee& callee, uint32_t r) {
    Registers out = at;
    out.ip = StackWord(word, at, 0);
    out.cs = StackWord(word, at, 2);
    out.sp = static_cast<uint16_t>(at.sp + 4 + 2 * callee.words);
    out.flags = static_cast<uint16_t>(at.flags & ~pc::flagDirection);
    switch (callee.result) {
        case egadrv::ResultKind::none:
            break;
        case egadrv::ResultKind::byte:
            out.ax = static_cast<uint16_t>((at.ax & 0xFF00) | (r & 0xFF));
            break;
        case egadrv::ResultKind::word:
            out.ax = static_cast<uint16_t>(r);
            break;
        case egadrv::ResultKind::farPointer:
            out.ax = static_cast<uint16_t>(r);
            out.dx = static_cast<uint16_t>(r >> 16);
            break;
    }
    return out;
}

}  // namespace host::hle
