// The pieces of a driver call as a host hands them over, and their placing on
// a Host.
//
// Each letter of a slot's signature is one piece: a word pushed as it stands
// (w, b), a host output window the driver may write (W, B, R), or data placed
// in host memory (S and Z strings, D point lists, M bitmaps). Windows and data
// are pushed as far pointers, segment first. Words in placed data are
// little-endian, as the driver reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "driver/frame/operations.h"
#include "host/host.h"
#include "host/output_fields.h"

namespace host {

// One argument of a call as the host passes it.
struct Piece {
    enum class Kind : uint8_t { word, output, data };
    Kind kind = Kind::word;
    uint16_t word = 0;           // word: the value pushed
    char letter = 0;             // the signature letter
    std::vector<uint8_t> bytes;  // data: the bytes placed; output: its size and first content
    bool operator==(const Piece&) const = default;
};

// Bytes of host output a signature letter designates (W, B, R); 0 for the others.
uint16_t OutputBytes(char letter);

// The piece a letter starts as: the word 0, an output window filled with 0xFF
// (so that a value the driver left alone shows as such), or no data.
Piece PieceOf(char letter);

// The operation table's names of a slot's arguments, one per signature letter.
std::vector<std::string_view> ArgumentNames(uint8_t slot);

// Where data goes: next in the host's data area, or at its end (PlaceAtEnd),
// where a read past it wraps the same way on both targets.
enum class Placing : uint8_t { next, atEnd };

// The bytes the pieces' windows and data take in the host's data area placed
// next, each from an even offset: more than Host::dataRoom cannot be called.
size_t DataBytes(std::span<const Piece> pieces);

// Places the pieces, calls the slot and appends each output window's bytes
// after the call to `outputs`, in the order of the pieces; throws as
// Host::Call does. Nothing is allocated for a call without host output.
CallResult CallWithPieces(Host& host, uint8_t slot, std::span<const Piece> pieces, Placing placing,
                          std::vector<std::vector<uint8_t>>& outputs);

// The result as the slot's result kind has it: AL, AX or DX:AX.
uint32_t ResultValue(egadrv::ResultKind kind, const CallResult& result);


// A string as a piece of letter S holds it (its count byte first; at most 255
// bytes are counted) or of letter Z (a NUL after it).
std::vector<uint8_t> StringBytes(char letter, std::string_view text);

void PutWord(std::vector<uint8_t>& bytes, uint16_t word);
uint16_t WordAt(std::span<const uint8_t> bytes, size_t at);

}  // namespace host
