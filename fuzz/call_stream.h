// Call streams: sequences of driver calls and DOS memory changes, read from any
// bytes (a fuzzer's input, a random stream) or taken from a call script.
//
// The form is generic over the operation table: a call names a slot, and the
// slot's signature says what follows, one argument at a time. Every byte string
// is a valid stream; missing bytes read as zero.
//
//   stream    magic-choice action...
//   action    call-byte (0x00..0xEF: slot = byte mod 52) argument...
//           | 0xF0..0xF7 word  take DOS memory: a block of `word` paragraphs, or
//                              with bit 15 set, all of the largest free block but
//                              the low 15 bits' worth
//           | 0xF8..0xFF byte  give back the taken block `byte` mod the count
//   w, b      tag: 0x00..0x7F tag - 0x40; 0x80..0x8F a value from the edges of
//             16-bit and screen arithmetic; 0x90..0xFF the next word
//   W, B, R   nothing: a host output window of the letter's size
//   S Z D M   length (a byte; 0xF0..0xFF: the next word, at most maxDataBytes),
//             then that many bytes, placed at the end of host memory
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/call.h"
#include "host/host.h"
#include "host/script/script.h"

namespace calls {

struct Action {
    enum class Kind : uint8_t { call, take, leave, giveBack };
    Kind kind = Kind::call;
    uint8_t slot = 0;                 // call
    std::vector<host::Piece> pieces;  // call: in signature order
    uint16_t number = 0;              // take, leave: paragraphs; giveBack: which block
};

struct CallStream {
    uint16_t magic = 0xA55A;
    std::vector<Action> actions;
};

constexpr size_t maxActions = 512;
// As much as the host's data area holds: a call takes one piece of data and no
// output beside it, so that the longest piece still places.
constexpr uint16_t maxDataBytes = host::Host::dataRoom;

CallStream Decode(std::span<const uint8_t> bytes);
std::vector<uint8_t> Encode(const CallStream& stream);

// The stream as a call script, for a person reading a fuzzer's find: host data
// as byte lists (word lists for point lists of whole words), a giving back of
// memory as a comment, since scripts have no such statement.
std::string ToScript(const CallStream& stream);

// A call of the named operation: `words` are its w and b arguments in order, its
// host output windows come filled with 0xFF, its host data is empty.
Action MakeCall(std::string_view name, std::initializer_list<uint16_t> words = {});

// The calls and DOS memory statements of a script; its expectations are left out.
CallStream FromScript(const script::Script& script);

// The call scripts the corpora start from: those of examples/, fuzz/seeds/ and
// tests/ in this source tree, sorted.
std::vector<std::filesystem::path> SeedScripts();

// `calls` calls drawn from `seed`, after an OpenGraphics, so that most of them
// draw: half of any bytes, half near the screen (fuzz/near_screen.h).
CallStream RandomStream(uint32_t seed, size_t calls);

}  // namespace calls
