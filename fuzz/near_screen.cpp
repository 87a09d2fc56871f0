#include "fuzz/near_screen.h"

#include <iterator>
#include <string>
#include <string_view>

#include "driver/frame/operations.h"

namespace calls {

namespace {

using host::Piece;

int Between(std::mt19937& random, int low, int high) {
    return low + static_cast<int>(random() % static_cast<uint32_t>(high - low + 1));
}

void SetWord(Piece& piece, int value) { piece.word = static_cast<uint16_t>(value); }

std::string Printable(std::mt19937& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(Between(random, 0x20, 0x7E));
    return text;
}

// A counted or NUL-ended string; the C forms' maxLen (the piece before) at most
// a little longer or shorter than the text.
void MakeString(std::vector<Piece>& pieces, size_t at, std::mt19937& random) {
    const int count = Between(random, 1, 16);
    pieces[at].bytes = host::StringBytes(pieces[at].letter, Printable(random, count));
    if (pieces[at].letter == 'Z') SetWord(pieces[at - 1], Between(random, 0, count + 4));
}

// Pair 0 a point on the screen, then offsets of a few pixels; the count is
// the list's length, or one past it now and then (the ending pair read as 0).
void MakeDots(std::vector<Piece>& pieces, size_t at, std::mt19937& random) {
    const int pairs = Between(random, 1, 24);
    std::vector<uint8_t>& list = pieces[at].bytes;
    list.clear();
    for (int i = 0; i < pairs; ++i) {
        const int x = i == 0 ? Between(random, 0, 639) : Between(random, -30, 30);
        const int y = i == 0 ? Between(random, 0, 199) : Between(random, -30, 30);
        for (int v : {x, y}) host::PutWord(list, static_cast<uint16_t>(v));
    }
    SetWord(pieces[at - 1], pairs + static_cast<int>(random() % 4 == 0));
}

// A bitmap near the pen in any of the eight orientations, its rows and bytes
// those of the picture as drawn, its bytes those of the source.
void MakeBitmap(std::vector<Piece>& pieces, std::mt19937& random) {
    const int srcMaxX = Between(random, 0, 47), srcMaxY = Between(random, 0, 31);
    const uint8_t orientation = static_cast<uint8_t>(random() % 8);
    const uint8_t code = orientation & 4 ? (orientation ^ 2) & 3 : orientation;
    const bool quarter = code == 1 || code == 3;
    const int rows = quarter ? srcMaxX + 1 : srcMaxY + 1;
    const int bytesPerRow = quarter ? (srcMaxY >> 3) + 1 : (srcMaxX >> 3) + 1;
    pieces[0].bytes.resize(static_cast<size_t>((srcMaxY + 1) * ((srcMaxX >> 3) + 1)));
    for (uint8_t& b : pieces[0].bytes) b = static_cast<uint8_t>(random());
    const int words[] = {rows,    bytesPerRow, Between(random, -40, 40), Between(random, -40, 40), srcMaxX,
                         srcMaxY, orientation};
    for (size_t i = 0; i < std::size(words); ++i) SetWord(pieces[1 + i], words[i]);
}

bool IsText(std::string_view name) { return name.find("Text") != std::string_view::npos; }
bool IsStroke(std::string_view name) { return name.find("Stroke") != std::string_view::npos; }
bool IsRelative(std::string_view name) { return name.ends_with("Rel"); }

}  // namespace

Action NearScreenCall(uint8_t slot, std::mt19937& random) {
    const egadrv::Operation& op = egadrv::operationTable[slot];
    const std::string_view name = op.name;
    Action action;
    action.slot = slot;
    for (const char* s = op.signature; *s; ++s) {
        Piece piece = host::PieceOf(*s);
        if (*s == 'w') {
            SetWord(piece, IsRelative(name) ? Between(random, -80, 80) : Between(random, -60, 699));
        } else if (*s == 'b') {
            SetWord(piece, static_cast<int>(random() % 4));
        } else if (piece.kind == Piece::Kind::data) {
            piece.bytes.resize(random() % 48);
            for (uint8_t& b : piece.bytes) b = static_cast<uint8_t>(random());
        }
        action.pieces.push_back(piece);
    }
    std::vector<Piece>& pieces = action.pieces;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].letter == 'S' || pieces[i].letter == 'Z') MakeString(pieces, i, random);
        if (pieces[i].letter == 'D') MakeDots(pieces, i, random);
    }
    if (name == "DrawBitmap") MakeBitmap(pieces, random);
    if (!IsText(name)) return action;
    // A string set about the screen, its base row at the cells' foot; stroke
    // text at sizes that keep it near the screen, either way.
    const size_t x = pieces[0].letter == 'S' ? 1 : 2;
    if (!IsRelative(name)) {
        SetWord(pieces[x], Between(random, -20, 620));
        SetWord(pieces[x + 1], Between(random, 0, 210));
    }
    if (IsStroke(name)) SetWord(pieces.back(), Between(random, -4, 6));
    return action;
}

}  // namespace calls
