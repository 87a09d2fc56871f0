/*
 * Turns a driver call described as a list of pieces into argument words, makes the call through a
 * Host and reads back what the driver wrote. CallWithPieces works in two passes around the call:
 * one lays out the pieces, the other collects the output windows. The other functions prepare or
 * measure pieces and interpret results and little-endian bytes. No state is kept here between
 * calls; the emulated memory belongs to the Host passed in.
 */
#include "host/call.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace host {

using egadrv::ResultKind;

uint16_t OutputBytes(char letter) {
    switch (letter) {
    case 'W': return 2;
    case 'B': return 1;
    case 'R': return 6;
    default: return 0;
    }
}

Piece PieceOf(char letter) {
    Piece piece;
    piece.letter = letter;
    if (letter == 'w' || letter == 'b') return piece;
    // A nonzero size is what marks an output letter. Any other letter left at this point becomes
    // an empty data piece, so an unknown letter is not rejected here.
    if (uint16_t size = OutputBytes(letter)) {
        piece.kind = Piece::Kind::output;
        piece.bytes.assign(size, 0xFF);
    } else {
        piece.kind = Piece::Kind::data;
    }
    return piece;
}

// Each size is rounded up to even: 5 bytes count as (5 + 1) & ~1 = 6, while 6 stay 6. Word pieces
// add nothing.
size_t DataBytes(std::span<const Piece> pieces) {
    size_t bytes = 0;
    for (const Piece& piece : pieces)
        if (piece.kind != Piece::Kind::word) bytes += (piece.bytes.size() + 1) & ~size_t{1};
    return bytes;
}

CallResult CallWithPieces(Host& host, uint8_t slot, std::span<const Piece> pieces, Placing placing,
                          std::vector<std::vector<uint8_t>>& outputs) {
    // A call has at most 16 words and two host outputs.
    std::array<uint16_t, 16> words;
    size_t wordCount = 0;
    std::array<std::pair<Far, size_t>, 2> windows;
    size_t windowCount = 0;
    pc::Machine& machine = host.machine();
    for (const Piece& piece : pieces) {
        if (piece.kind == Piece::Kind::word) {
            // at() throws std::out_of_range on a seventeenth word instead of writing past the
            // array. A window or data piece uses up two words.
            words.at(wordCount++) = piece.word;
            continue;
        }
        Far at;
        if (piece.kind == Piece::Kind::output) {
            at = host.Output(piece.bytes.size());
            // The first content goes into memory before the call, so bytes the driver leaves alone
            // read back as the piece had them.
            for (size_t i = 0; i < piece.bytes.size(); ++i)
                machine.memory.WriteByte(at.linear() + static_cast<uint32_t>(i), piece.bytes[i]);
            windows.at(windowCount++) = {at, piece.bytes.size()};
        } else {
            at = placing == Placing::atEnd ? host.PlaceAtEnd(piece.bytes) : host.Place(piece.bytes);
        }
        words.at(wordCount++) = at.segment;
        words.at(wordCount++) = at.offset;
    }
    CallResult result = host.Call(slot, std::span<const uint16_t>(words.data(), wordCount));
    // Reached only when the call returns: if it throws, nothing is appended to outputs.
    for (size_t w = 0; w < windowCount; ++w) {
        const auto& [at, size] = windows[w];
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < size; ++i) bytes.push_back(machine.ReadByte(at.linear() + static_cast<uint32_t>(i)));
        outputs.push_back(std::move(bytes));
    }
    return result;
}

uint32_t ResultValue(ResultKind kind, const CallResult& result) {
    switch (kind) {
    case ResultKind::none: return 0;
    case ResultKind::byte: return result.ax & 0xFF;
    // DX 0x0012 and AX 0x3456 give 0x00123456.
    case ResultKind::farPointer: return static_cast<uint32_t>(result.dx) << 16 | result.ax;
    case ResultKind::word: return result.ax;
    }
    return result.ax;
}

std::vector<std::string_view> ArgumentNames(uint8_t slot) {
    std::vector<std::string_view> names;
    std::string_view rest = egadrv::operationTable[slot].arguments;
    while (!rest.empty()) {
        // find gives npos when no space is left; the clamp turns that into the length, so the last
        // name runs to the end. The clamp two lines down then empties rest, which ends the loop.
        const size_t end = std::min(rest.find(' '), rest.size());
        names.push_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return names;
}


std::vector<uint8_t> StringBytes(char letter, std::string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() + 1);
    if (letter == 'S') bytes.push_back(static_cast<uint8_t>(text.size()));
    for (char c : text) bytes.push_back(static_cast<uint8_t>(c));
    if (letter == 'Z') bytes.push_back(0);
    return bytes;
}

void PutWord(std::vector<uint8_t>& bytes, uint16_t word) {
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
}

uint16_t WordAt(std::span<const uint8_t> bytes, size_t at) {
    if (at + 2 > bytes.size())
        throw std::out_of_range("a word past the end of " + std::to_string(bytes.size()) + " bytes");
    // The bytes 34 12 (hex) give 0x1234.
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace host
