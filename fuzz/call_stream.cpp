/*
 * Converts streams of driver calls and DOS memory changes between raw bytes, the CallStream
 * structure and script text. Decode walks the signature of a call's slot in the operation table
 * and reads one piece per letter; Encode writes the pieces back in that order, so the reading and
 * writing helpers must agree on tags and lengths. Input that runs out is read as zeros, which is
 * why Decode needs no error path. RandomStream makes bytes from a seed, sends them through Decode
 * and then replaces some of the calls with ones aimed near the screen.
 */
#include "fuzz/call_stream.h"

#include <algorithm>
#include <array>
#include <random>

#include "driver/frame/operations.h"
#include "fuzz/near_screen.h"
#include "host/host.h"

namespace calls {

namespace {

using host::Piece;
using host::PutWord;

// Encode writes a call's slot directly as its first byte, so slots have to stay below this value
// to be read back as calls.
constexpr uint8_t firstTake = 0xF0;
constexpr uint8_t firstGiveBack = 0xF8;
constexpr uint16_t leaveBit = 0x8000;

constexpr uint8_t smallTags = 0x80;  // tags below hold tag - smallBias
constexpr int smallBias = 0x40;
constexpr uint8_t edgeTags = 0x80;  // 0x80..0x8F index the edges
constexpr uint8_t wordTag = 0xFF;   // any tag from 0x90 reads a word
constexpr uint8_t longLength = 0xF0;

// Values where 16-bit and screen arithmetic turns: sign, wrap, the screen's
// last column and row and one past them, the arrow cursor's first byte.
constexpr std::array<uint16_t, 16> edges = {
    0x0000, 0x0001, 0xFFFF, 0x7FFF, 0x8000, 0x8001, 0x7FFE, 639, 640, 199, 200, 16000, 0x00FF, 0x0100, 0xFF00, 0xC000,
};

// Reading past the end gives zero instead of failing, so an action cut off by the end of the input
// still comes out whole: a missing word argument reads as tag 0, which is -64, and a missing data
// length as 0.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool done() const { return at_ >= bytes_.size(); }
    uint8_t Byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    uint16_t Word() {
        // The low byte is fetched in a statement of its own because C++ leaves the evaluation
        // order of the operands of | open; two reads in one expression could swap the halves.
        uint8_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// Tag 0x3F gives -1, held as 0xFFFF. Tag 0x87 picks edges[7], which is 639. From 0x90 up the tag
// carries no value itself and the next two bytes are the argument.
uint16_t ArgumentWord(Reader& in) {
    const uint8_t tag = in.Byte();
    if (tag < smallTags) return static_cast<uint16_t>(tag - smallBias);
    if (tag < edgeTags + edges.size()) return edges[tag - edgeTags];
    return in.Word();
}

// The word is first taken as signed, so 0xFFFF becomes -1 and fits in the single byte 0x3F. Edge
// tags are not produced: 639 goes out as wordTag and two bytes, which reads back as the same value
// but is longer than the tag 0x87.
void PutArgumentWord(std::vector<uint8_t>& out, uint16_t word) {
    const int value = static_cast<int16_t>(word);
    if (value >= -smallBias && value < smallTags - smallBias) {
        out.push_back(static_cast<uint8_t>(value + smallBias));
        return;
    }
    out.push_back(wordTag);
    PutWord(out, word);
}

Piece ReadPiece(Reader& in, char letter) {
    Piece piece = host::PieceOf(letter);
    if (piece.kind == Piece::Kind::word) piece.word = ArgumentWord(in);
    if (piece.kind != Piece::Kind::data) return piece;
    uint16_t length = in.Byte();
    // The remainder keeps the length within 0 to maxDataBytes, whatever the word holds.
    if (length >= longLength) length = static_cast<uint16_t>(in.Word() % (maxDataBytes + 1));
    for (uint16_t i = 0; i < length; ++i) piece.bytes.push_back(in.Byte());
    return piece;
}

void PutPiece(std::vector<uint8_t>& out, const Piece& piece) {
    switch (piece.kind) {
        case Piece::Kind::word:
            PutArgumentWord(out, piece.word);
            return;
        case Piece::Kind::output:
            return;
        case Piece::Kind::data:
            break;
    }
    // Longer data is cut here. Written in full, its length would wrap in ReadPiece and the bytes
    // left over would be read as further arguments or actions.
    const size_t length = std::min<size_t>(piece.bytes.size(), maxDataBytes);
    // 239 bytes still fit the one-byte length; 240 needs the marker and a word, because ReadPiece
    // takes a byte from 0xF0 up as that marker.
    if (length < longLength) {
        out.push_back(static_cast<uint8_t>(length));
    } else {
        out.push_back(longLength);
        PutWord(out, static_cast<uint16_t>(length));
    }
    out.insert(out.end(), piece.bytes.begin(), piece.bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// The position in this table is the encoded choice. Decode keeps two bits of it, so with three
// entries the value 3 is free to mean that the magic follows as a word.
constexpr std::array<uint16_t, 3> magics = {0xA55A, 0xA55B, 0x0000};

}  // namespace

CallStream Decode(std::span<const uint8_t> bytes) {
    Reader in(bytes);
    CallStream stream;
    const uint8_t choice = in.Byte() & 3;
    stream.magic = choice < magics.size() ? magics[choice] : in.Word();
    // Bytes beyond the action limit are ignored.
    while (!in.done() && stream.actions.size() < maxActions) {
        Action action;
        const uint8_t kind = in.Byte();
        if (kind >= firstGiveBack) {
            action.kind = Action::Kind::giveBack;
            action.number = in.Byte();
        } else if (kind >= firstTake) {
            // The word 0x8010 has the top bit set and becomes a leave of 16 paragraphs; 0x0010 is
            // a take of 16.
            const uint16_t word = in.Word();
            action.kind = word & leaveBit ? Action::Kind::leave : Action::Kind::take;
            action.number = word & ~leaveBit;
        } else {
            // The remainder maps every call byte to a slot in the table: with 52 operations, byte
            // 0x40 is 64 and selects slot 12.
            action.slot = static_cast<uint8_t>(kind % egadrv::operationCount);
            for (const char* s = egadrv::operationTable[action.slot].signature; *s; ++s)
                action.pieces.push_back(ReadPiece(in, *s));
        }
        stream.actions.push_back(std::move(action));
    }
    return stream;
}

std::vector<uint8_t> Encode(const CallStream& stream) {
    std::vector<uint8_t> out;
    // If no table entry matches, the search ends at magics.size(), which is the choice that makes
    // Decode read the magic from the next word.
    size_t choice = 0;
    while (choice < magics.size() && magics[choice] != stream.magic) ++choice;
    out.push_back(static_cast<uint8_t>(choice));
    if (choice == magics.size()) PutWord(out, stream.magic);
    for (const Action& action : stream.actions) {
        switch (action.kind) {
            case Action::Kind::call:
                out.push_back(action.slot);
                for (const Piece& piece : action.pieces) PutPiece(out, piece);
                break;
            case Action::Kind::take:
            case Action::Kind::leave:
                out.push_back(firstTake);
                // The top bit is cleared before the kind sets it, so a number above 0x7FFF cannot
                // turn a take into a leave.
                PutWord(out, static_cast<uint16_t>((action.number & ~leaveBit) |
                                                   (action.kind == Action::Kind::leave ? leaveBit : 0)));
                break;
            case Action::Kind::giveBack:
                out.push_back(firstGiveBack);
                // Cut to eight bits: block 256 would read back as block 0.
                out.push_back(static_cast<uint8_t>(action.number));
                break;
        }
    }
    return out;
}

std::string ToScript(const CallStream& stream) {
    std::string text = "load " + std::to_string(stream.magic) + "\n";
    for (const Action& action : stream.actions) {
        switch (action.kind) {
            case Action::Kind::take:
                text += "dos-take " + std::to_string(action.number) + "\n";
                continue;
            case Action::Kind::leave:
                text += "dos-leave " + std::to_string(action.number) + "\n";
                continue;
            case Action::Kind::giveBack:
                text += "# give back taken block " + std::to_string(action.number) + "\n";
                continue;
            case Action::Kind::call:
                break;
        }
        text += egadrv::operationTable[action.slot].name;
        for (const Piece& piece : action.pieces) {
            if (piece.kind == Piece::Kind::word) text += ' ' + std::to_string(static_cast<int16_t>(piece.word));
            if (piece.kind != Piece::Kind::data) continue;
            // An odd byte count has to be listed as bytes, since stepping by two would read one
            // byte past the end.
            const bool words = piece.letter == 'D' && piece.bytes.size() % 2 == 0;
            text += " [";
            for (size_t i = 0; i < piece.bytes.size(); i += words ? 2 : 1) {
                const int value = words ? static_cast<int16_t>(host::WordAt(piece.bytes, i)) : piece.bytes[i];
                if (i) text += ' ';
                text += std::to_string(value);
            }
            text += "]";
        }
        text += "\n";
    }
    return text;
}

// Words are handed to the word pieces from left to right. If there are too few, the remaining
// pieces keep the value PieceOf gave them; extra words are ignored.
Action MakeCall(std::string_view name, std::initializer_list<uint16_t> words) {
    Action action;
    action.slot = static_cast<uint8_t>(host::SlotByName(name));
    const uint16_t* word = words.begin();
    for (const char* s = egadrv::operationTable[action.slot].signature; *s; ++s) {
        Piece piece = host::PieceOf(*s);
        if (piece.kind == Piece::Kind::word && word != words.end()) piece.word = *word++;
        action.pieces.push_back(piece);
    }
    return action;
}

// A load statement sets the stream's single magic and adds no action, so with several loads the
// last one counts, wherever it stands among the calls.
CallStream FromScript(const script::Script& script) {
    using Kind = script::Statement::Kind;
    CallStream stream;
    for (const script::Statement& statement : script.statements) {
        Action action;
        switch (statement.kind) {
            case Kind::load:
                stream.magic = static_cast<uint16_t>(statement.numbers[0]);
                continue;
            case Kind::call:
                action.slot = statement.slot;
                action.pieces = statement.pieces;
                break;
            case Kind::dosTake:
            case Kind::dosLeave:
                action.kind = statement.kind == Kind::dosTake ? Action::Kind::take : Action::Kind::leave;
                action.number = static_cast<uint16_t>(statement.numbers[0]) & ~leaveBit;
                break;
            default:
                continue;
        }
        stream.actions.push_back(std::move(action));
    }
    return stream;
}

std::vector<std::filesystem::path> SeedScripts() {
    std::vector<std::filesystem::path> scripts;
    for (const char* dir : {"examples", "fuzz/seeds", "tests"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(EGADRV_SOURCE_DIR) / dir))
            if (entry.path().extension() == ".calls") scripts.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the list repeatable from run to
    // run.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// The same seed gives the same stream, because mt19937's sequence is fixed by the standard. In the
// fixed opening bytes, 0x44 is the argument 4, 0x30 is -16, and the two word forms are 0x029F and
// 0x00D7, so the window runs from (-16, -16) to (671, 215).
CallStream RandomStream(uint32_t seed, size_t calls) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes;
    // magic 0xA55A, OpenGraphics with maxScale 4, a clip window a little larger than the screen
    for (uint8_t b : {0, 0, 0x44, 11, 0x30, 0x30, 0xFF, 0x9F, 0x02, 0xFF, 0xD7, 0x00}) bytes.push_back(b);
    for (size_t i = 0; i < calls; ++i) {
        bytes.push_back(static_cast<uint8_t>(random() % firstTake));
        // Decode does not keep to these groups of 25 bytes. A call with few arguments leaves bytes
        // that are read as more actions, perhaps memory changes, and one with long data can
        // swallow the groups after it.
        for (int j = 0; j < 24; ++j) bytes.push_back(static_cast<uint8_t>(random()));
    }
    CallStream stream = Decode(bytes);
    // Leftover bytes can yield more actions than asked for; the 2 stands for the opening call and
    // the window call, which the loop below also leaves alone.
    if (stream.actions.size() > calls + 2) stream.actions.resize(calls + 2);
    // Every other call of a slot drawn anew near the screen, with its host data
    // as the operation reads it: raw bytes alone make strings, point lists and
    // bitmaps that are mostly refused.
    for (size_t i = 2; i < stream.actions.size(); ++i)
        if (stream.actions[i].kind == Action::Kind::call && random() % 2)
            stream.actions[i] = NearScreenCall(stream.actions[i].slot, random);
    return stream;
}

}  // namespace calls
