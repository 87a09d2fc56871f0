// The operation table: the 52 slots the host calls, one row per slot.
//
// This one table drives everything that needs to know an operation's shape: the
// native dispatcher, the generated real-mode entry thunks, the call-script
// language, `egadrv info` and the docs. Argument words arrive first-pushed first:
// args[0] is the first argument of the list, a far pointer takes two words
// (segment, then offset).
#pragma once

#include "driver/types.h"

namespace egadrv {

enum class ResultKind : uint8_t { none, word, byte, farPointer };

// Kinds of argument, one letter each in an operation's signature:
//   w  a word (signed or unsigned)       b  a word of which only the low byte is read
//   W  far pointer to a host output word B  far pointer to a host output byte
//   R  far pointer to a capture record   S  far pointer to a counted string
//   Z  far pointer to a NUL-terminated string
//   D  far pointer to a point list       M  far pointer to bitmap bytes
// A lower-case letter is one word, an upper-case one a far pointer of two.

// DX in the high half, AX in the low half.
using Entry = uint32_t (*)(const uint16_t* args);

struct Operation {
    uint8_t slot;
    const char* name;
    const char* signature;
    ResultKind result;
    Entry entry;

    constexpr uint8_t words() const {
        uint8_t n = 0;
        for (const char* s = signature; *s; ++s) n = static_cast<uint8_t>(n + (*s >= 'a' ? 1 : 2));
        return n;
    }
    constexpr uint8_t bytesRemoved() const { return static_cast<uint8_t>(2 * words()); }
};

constexpr uint8_t operationCount = 52;
extern const Operation operationTable[operationCount];

// Runs slot `slot` on argument words already taken from the host's stack.
uint32_t Dispatch(uint8_t slot, const uint16_t* args);

}  // namespace egadrv
