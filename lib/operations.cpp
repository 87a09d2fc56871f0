// The 52 typed functions of egadrv/operations.h. Each hands its arguments to
// Typed as the pieces of the call, one per signature letter; Typed checks at
// compile time that they are the letters of the operation table's row, so a
// function cannot drift from the slot it calls.
#include <cstring>
#include <string>
#include <vector>

#include "driver/frame/operations.h"
#include "egadrv/egadrv.h"
#include "host/call.h"
#include "lib/instance.h"

namespace {

using egadrv::ResultKind;
using host::Piece;
using Outputs = std::vector<std::vector<uint8_t>>;

// The pieces. Make appends the piece, or returns why it cannot; Take hands an
// output window's bytes back, the k-th window to the k-th output piece.
egadrv_status Made(std::vector<Piece>& pieces, Piece piece) {
    // Pieces pile up in signature order, because Typed makes them in the order of its arguments.
    pieces.push_back(std::move(piece));
    return EGADRV_OK;
}

struct Word {
    static constexpr char letter = 'w';
    uint16_t value;
    // The bit pattern is kept, so -1 travels as 0xFFFF. Having both constructors lets signed
    // coordinates and unsigned counts share one letter without a cast at each call.
    Word(int16_t v) : value(static_cast<uint16_t>(v)) {}
    Word(uint16_t v) : value(v) {}
    egadrv_status Make(std::vector<Piece>& pieces) const { return Made(pieces, {Piece::Kind::word, value, letter, {}}); }
};

// A byte travels as a word piece with its value zero-extended, so 200 stays 200; only the letter
// tells it from a Word.
struct Byte {
    static constexpr char letter = 'b';
    uint8_t value;
    egadrv_status Make(std::vector<Piece>& pieces) const { return Made(pieces, {Piece::Kind::word, value, letter, {}}); }
};

template <char L, typename T>
struct Out {
    static constexpr char letter = L;
    T* to;
    // The piece is built from the letter alone. The caller's pointer stays here until Take, so
    // nothing is written through it before the call has returned.
    egadrv_status Make(std::vector<Piece>& pieces) const { return Made(pieces, host::PieceOf(letter)); }
    void Take(const Outputs& outputs, size_t& k) const {
        // The index moves on before the null test, so an output the caller does not want still
        // uses up its window. With a null segment_out in OpenGraphics, k still goes from 0 to 1
        // and status_out reads the second window.
        const std::vector<uint8_t>& bytes = outputs.at(k++);
        if (to == nullptr) return;
        if constexpr (L == 'B') {
            *to = bytes.at(0);
        } else if constexpr (L == 'W') {
            *to = host::WordAt(bytes, 0);
        } else {
            *to = {host::WordAt(bytes, 0), host::WordAt(bytes, 2), host::WordAt(bytes, 4)};
        }
    }
};
using OutWord = Out<'W', uint16_t>;
using OutByte = Out<'B', uint8_t>;
using OutRecord = Out<'R', egadrv_capture_record>;

template <char L>
struct Text {
    static constexpr char letter = L;
    const char* text;
    egadrv_status Make(std::vector<Piece>& pieces) const {
        // Text is required input, unlike an output pointer, which may be null.
        if (text == nullptr) return EGADRV_ERROR_ARGUMENT;
        // The letter selects the string form that StringBytes builds, which is why one template
        // serves both kinds of text.
        return Made(pieces, {Piece::Kind::data, 0, letter, host::StringBytes(letter, text)});
    }
};
using Counted = Text<'S'>;
using Terminated = Text<'Z'>;

struct Points {
    static constexpr char letter = 'D';
    const egadrv_point* points;
    uint16_t count;
    egadrv_status Make(std::vector<Piece>& pieces) const {
        // Null is refused even for a count of 0, since the loop below still reads the first point
        // then.
        if (points == nullptr) return EGADRV_ERROR_ARGUMENT;
        Piece piece{Piece::Kind::data, 0, letter, {}};
        // At least one point is sent: a count of 0 gives one x, y pair and a count of 3 gives
        // three. The caller's array must therefore hold one point even when the count is 0.
        for (size_t i = 0; i < (count == 0 ? 1u : count); ++i) {
            host::PutWord(piece.bytes, static_cast<uint16_t>(points[i].x));
            host::PutWord(piece.bytes, static_cast<uint16_t>(points[i].y));
        }
        return Made(pieces, std::move(piece));
    }
};

struct Bitmap {
    static constexpr char letter = 'M';
    const uint8_t* bytes;
    size_t size;
    egadrv_status Make(std::vector<Piece>& pieces) const {
        // Null is accepted only with a size of 0, which makes an empty piece.
        if (bytes == nullptr && size != 0) return EGADRV_ERROR_ARGUMENT;
        return Made(pieces, {Piece::Kind::data, 0, letter, std::vector<uint8_t>(bytes, bytes + size)});
    }
};

// The slot's result, through the caller's pointer.
template <ResultKind K, typename T>
struct Result {
    // Typed compares this with the operation table, so a wrong result type for a slot fails to
    // compile.
    static constexpr ResultKind kind = K;
    T* to;
    void Take(uint32_t value) const {
        // A null pointer means the caller does not want the result; the call has been made all the
        // same.
        if (to == nullptr) return;
        if constexpr (K == ResultKind::farPointer)
            *to = {static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value)};
        else
            *to = static_cast<T>(value);
    }
};
// Stands in for a result pointer on slots that return nothing, so that Typed can call Take without
// a special case.
struct NoResult {
    static constexpr ResultKind kind = ResultKind::none;
    void Take(uint32_t) const {}
};
using WordResult = Result<ResultKind::word, uint16_t>;
using ByteResult = Result<ResultKind::byte, uint8_t>;
using FarResult = Result<ResultKind::farPointer, egadrv_far>;

template <typename P>
void TakeOutput(const P& piece, const Outputs& outputs, size_t& k) {
    // Input pieces have no Take and are passed over at compile time, leaving k alone; k thus
    // counts output windows, not pieces.
    if constexpr (requires { piece.Take(outputs, k); }) piece.Take(outputs, k);
}

template <typename... P>
constexpr bool LettersAre(const char* signature) {
    // The closing 0 makes the lengths count too: the letters WwB against a signature Ww differ at
    // index 2, where B meets the terminator. The mismatch returns there, so the loop does not run
    // past the end of either string.
    const char letters[] = {P::letter..., 0};
    for (size_t i = 0;; ++i) {
        if (letters[i] != signature[i]) return false;
        if (letters[i] == 0) return true;
    }
}

// Runs one slot: compile-time checks, then the instance and its load, then the pieces, then the
// call, and last the outputs and the result. A failure before the call leaves the caller's
// pointers untouched.
template <uint8_t slot, typename R, typename... P>
egadrv_status Typed(egadrv_instance* instance, R result, P... pieces) {
    static_assert(LettersAre<P...>(egadrv::operationTable[slot].signature), "the pieces of the slot's signature");
    static_assert(R::kind == egadrv::operationTable[slot].result, "the slot's result kind");
    // Tested first because Guarded and the loaded flag both dereference the instance.
    if (instance == nullptr) return EGADRV_ERROR_ARGUMENT;
    if (!instance->loaded)
        return lib::Fail(instance, EGADRV_ERROR_NOT_LOADED, "no load has returned the interface number");
    std::vector<Piece> made;
    // The fold below keeps the first failure: once the status is not EGADRV_OK, the remaining
    // pieces are not made.
    egadrv_status status = EGADRV_OK;
    ((status = status == EGADRV_OK ? pieces.Make(made) : status), ...);
    // One fixed text is enough, as the only error a Make returns is a null pointer where data is
    // needed.
    if (status != EGADRV_OK) return lib::Fail(instance, status, "a NULL pointer for data");
    // Guarded looks at the guard records after this body has returned, so a call can fill the
    // outputs and the result and still end in EGADRV_ERROR_GUARD.
    return lib::Guarded(instance, [&] {
        Outputs outputs;
        const host::CallResult r = host::CallWithPieces(instance->host, slot, made, host::Placing::next, outputs);
        // For a slot without pieces the fold below is empty and k goes unused, hence the
        // attribute. The comma fold runs left to right, which matches windows to outputs in
        // signature order.
        [[maybe_unused]] size_t k = 0;
        (TakeOutput(pieces, outputs, k), ...);
        result.Take(host::ResultValue(R::kind, r));
        return EGADRV_OK;
    });
}

}  // namespace

extern "C" {

// clang-format off
egadrv_status egadrv_OpenGraphics(egadrv_instance* instance, uint16_t* segment_out, uint16_t max_scale, uint8_t* status_out, uint16_t* result) {
    // The pieces spell WwB. The segment is output window 0 and the status window 1, while the
    // result comes back apart from both.
    return Typed<0>(instance, WordResult{result}, OutWord{segment_out}, Word{max_scale}, OutByte{status_out});
}
egadrv_status egadrv_CloseGraphics(egadrv_instance* instance) {
    // With no pieces the letters are just the terminator, so the table's signature must have no
    // letters either.
    return Typed<1>(instance, NoResult{});
}
egadrv_status egadrv_AllocateBuffers(egadrv_instance* instance, uint16_t* segment_out, uint16_t max_scale, uint8_t* status_out, uint16_t* result) {
    return Typed<2>(instance, WordResult{result}, OutWord{segment_out}, Word{max_scale}, OutByte{status_out});
}
egadrv_status egadrv_ReleaseBuffers(egadrv_instance* instance) {
    return Typed<3>(instance, NoResult{});
}
egadrv_status egadrv_GetScratchBuffer(egadrv_instance* instance, egadrv_far* result) {
    return Typed<4>(instance, FarResult{result});
}
egadrv_status egadrv_ShowBanner(egadrv_instance* instance) {
    return Typed<5>(instance, NoResult{});
}
egadrv_status egadrv_GetScreenExtent(egadrv_instance* instance, uint16_t* last_column, uint16_t* last_row) {
    // Two outputs of the same letter are told apart by order alone: swapping them would still
    // compile but exchange column and row.
    return Typed<6>(instance, NoResult{}, OutWord{last_column}, OutWord{last_row});
}
egadrv_status egadrv_GetColour(egadrv_instance* instance, uint8_t* result) {
    return Typed<7>(instance, ByteResult{result});
}
egadrv_status egadrv_SetColour(egadrv_instance* instance, uint8_t colour) {
    return Typed<8>(instance, NoResult{}, Byte{colour});
}
egadrv_status egadrv_GetScale(egadrv_instance* instance, uint16_t* result) {
    return Typed<9>(instance, WordResult{result});
}
egadrv_status egadrv_SetScale(egadrv_instance* instance, uint16_t scale) {
    return Typed<10>(instance, NoResult{}, Word{scale});
}
egadrv_status egadrv_SetClipWindow(egadrv_instance* instance, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // The four edges share one letter, so the compile-time check cannot catch a wrong order here.
    return Typed<11>(instance, NoResult{}, Word{left}, Word{top}, Word{right}, Word{bottom});
}
egadrv_status egadrv_SetOrigin(egadrv_instance* instance, int16_t x, int16_t y) {
    return Typed<12>(instance, NoResult{}, Word{x}, Word{y});
}
egadrv_status egadrv_PlaceCursor(egadrv_instance* instance, uint8_t show, int16_t x, int16_t y) {
    return Typed<13>(instance, NoResult{}, Byte{show}, Word{x}, Word{y});
}
egadrv_status egadrv_SetCursorStyle(egadrv_instance* instance, uint8_t style, uint16_t size) {
    return Typed<14>(instance, NoResult{}, Byte{style}, Word{size});
}
egadrv_status egadrv_SaveState(egadrv_instance* instance) {
    return Typed<15>(instance, NoResult{});
}
egadrv_status egadrv_RestoreState(egadrv_instance* instance) {
    return Typed<16>(instance, NoResult{});
}
egadrv_status egadrv_DrawThickArc(egadrv_instance* instance, int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r, int16_t width) {
    return Typed<17>(instance, NoResult{}, Word{cx}, Word{cy}, Word{sx}, Word{sy}, Word{ex}, Word{ey}, Word{r}, Word{width});
}
egadrv_status egadrv_Reserved18(egadrv_instance* instance, int16_t ignored1, int16_t ignored2, int16_t ignored3) {
    // The arguments are still passed, since the slot's signature has three words and the check
    // would fail without them.
    return Typed<18>(instance, NoResult{}, Word{ignored1}, Word{ignored2}, Word{ignored3});
}
egadrv_status egadrv_DrawBoldLine(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return Typed<19>(instance, NoResult{}, Word{x1}, Word{y1}, Word{x2}, Word{y2});
}
egadrv_status egadrv_DrawBoldLineRel(egadrv_instance* instance, int16_t dx, int16_t dy) {
    // Negative steps go through as two's complement: a dx of -5 is sent as 0xFFFB.
    return Typed<20>(instance, NoResult{}, Word{dx}, Word{dy});
}
egadrv_status egadrv_DrawOval(egadrv_instance* instance, int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill) {
    return Typed<21>(instance, NoResult{}, Word{cx}, Word{cy}, Word{rx}, Word{ry}, Byte{fill});
}
egadrv_status egadrv_DrawOvalRel(egadrv_instance* instance, int16_t dx, int16_t dy, int16_t rx, int16_t ry, uint8_t fill) {
    return Typed<22>(instance, NoResult{}, Word{dx}, Word{dy}, Word{rx}, Word{ry}, Byte{fill});
}
egadrv_status egadrv_DrawDashedLine(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return Typed<23>(instance, NoResult{}, Word{x1}, Word{y1}, Word{x2}, Word{y2});
}
egadrv_status egadrv_DrawDashedLineRel(egadrv_instance* instance, int16_t dx, int16_t dy) {
    return Typed<24>(instance, NoResult{}, Word{dx}, Word{dy});
}
egadrv_status egadrv_DrawGrid(egadrv_instance* instance, uint16_t spacing) {
    return Typed<25>(instance, NoResult{}, Word{spacing});
}
egadrv_status egadrv_DrawGridOffset(egadrv_instance* instance, uint16_t spacing, int16_t xoff, int16_t yoff) {
    // The unsigned spacing and the signed offsets each pick their own Word constructor, and all
    // three go as plain words.
    return Typed<26>(instance, NoResult{}, Word{spacing}, Word{xoff}, Word{yoff});
}
egadrv_status egadrv_DrawDots(egadrv_instance* instance, uint16_t count, const egadrv_point* points) {
    // The count is used twice, as a word for the driver and to size the point data, so the two
    // agree except for a count of 0, which still sends one point.
    return Typed<27>(instance, NoResult{}, Word{count}, Points{points, count});
}
egadrv_status egadrv_DrawLine(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return Typed<28>(instance, NoResult{}, Word{x1}, Word{y1}, Word{x2}, Word{y2});
}
egadrv_status egadrv_DrawLineRel(egadrv_instance* instance, int16_t dx, int16_t dy) {
    return Typed<29>(instance, NoResult{}, Word{dx}, Word{dy});
}
egadrv_status egadrv_MoveTo(egadrv_instance* instance, int16_t x, int16_t y) {
    return Typed<30>(instance, NoResult{}, Word{x}, Word{y});
}
egadrv_status egadrv_MoveRel(egadrv_instance* instance, int16_t dx, int16_t dy) {
    return Typed<31>(instance, NoResult{}, Word{dx}, Word{dy});
}
egadrv_status egadrv_DrawBitmap(egadrv_instance* instance, const uint8_t* bitmap, size_t bitmap_bytes, uint16_t rows, uint16_t bytes_per_row, int16_t dx, int16_t dy, uint16_t src_max_x, uint16_t src_max_y, uint8_t orientation) {
    // bitmap_bytes has no letter: it only says how many bytes to copy into the piece. The driver
    // gets the shape from rows and bytes_per_row.
    return Typed<32>(instance, NoResult{}, Bitmap{bitmap, bitmap_bytes}, Word{rows}, Word{bytes_per_row}, Word{dx}, Word{dy}, Word{src_max_x}, Word{src_max_y}, Byte{orientation});
}
egadrv_status egadrv_DrawTextC(egadrv_instance* instance, uint16_t max_len, const char* text, int16_t x, int16_t y) {
    // max_len is only passed on as a word; the text piece is built from the string without it.
    return Typed<33>(instance, NoResult{}, Word{max_len}, Terminated{text}, Word{x}, Word{y});
}
egadrv_status egadrv_DrawTextCRel(egadrv_instance* instance, uint16_t max_len, const char* text, int16_t dx, int16_t dy) {
    return Typed<34>(instance, NoResult{}, Word{max_len}, Terminated{text}, Word{dx}, Word{dy});
}
egadrv_status egadrv_DrawStrokeTextC(egadrv_instance* instance, uint16_t max_len, const char* text, int16_t x, int16_t y, int16_t size) {
    return Typed<35>(instance, NoResult{}, Word{max_len}, Terminated{text}, Word{x}, Word{y}, Word{size});
}
egadrv_status egadrv_DrawStrokeTextCRel(egadrv_instance* instance, uint16_t max_len, const char* text, int16_t dx, int16_t dy, int16_t size) {
    return Typed<36>(instance, NoResult{}, Word{max_len}, Terminated{text}, Word{dx}, Word{dy}, Word{size});
}
egadrv_status egadrv_DrawText(egadrv_instance* instance, const char* text, int16_t x, int16_t y) {
    // The counted form has no max_len word, so its signature begins with the text.
    return Typed<37>(instance, NoResult{}, Counted{text}, Word{x}, Word{y});
}
egadrv_status egadrv_DrawTextRel(egadrv_instance* instance, const char* text, int16_t dx, int16_t dy) {
    return Typed<38>(instance, NoResult{}, Counted{text}, Word{dx}, Word{dy});
}
egadrv_status egadrv_DrawStrokeText(egadrv_instance* instance, const char* text, int16_t x, int16_t y, int16_t size) {
    return Typed<39>(instance, NoResult{}, Counted{text}, Word{x}, Word{y}, Word{size});
}
egadrv_status egadrv_DrawStrokeTextRel(egadrv_instance* instance, const char* text, int16_t dx, int16_t dy, int16_t size) {
    return Typed<40>(instance, NoResult{}, Counted{text}, Word{dx}, Word{dy}, Word{size});
}
egadrv_status egadrv_DrawWideLine(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t width, uint8_t style) {
    return Typed<41>(instance, NoResult{}, Word{x1}, Word{y1}, Word{x2}, Word{y2}, Word{width}, Byte{style});
}
egadrv_status egadrv_DrawWideLineRel(egadrv_instance* instance, int16_t dx, int16_t dy, int16_t width, uint8_t style) {
    return Typed<42>(instance, NoResult{}, Word{dx}, Word{dy}, Word{width}, Byte{style});
}
egadrv_status egadrv_EraseRect(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // The corners go in the order given; nothing here sorts or clips them.
    return Typed<43>(instance, NoResult{}, Word{x1}, Word{y1}, Word{x2}, Word{y2});
}
egadrv_status egadrv_FillRect(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return Typed<44>(instance, NoResult{}, Word{x1}, Word{y1}, Word{x2}, Word{y2});
}
egadrv_status egadrv_InvertRect(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return Typed<45>(instance, NoResult{}, Word{x1}, Word{y1}, Word{x2}, Word{y2});
}
egadrv_status egadrv_SetHighlightMode(egadrv_instance* instance) {
    return Typed<46>(instance, NoResult{});
}
egadrv_status egadrv_SetOrMode(egadrv_instance* instance) {
    return Typed<47>(instance, NoResult{});
}
egadrv_status egadrv_SetXorMode(egadrv_instance* instance) {
    return Typed<48>(instance, NoResult{});
}
egadrv_status egadrv_SaveScreenArea(egadrv_instance* instance, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    // These corners are unsigned in the C interface, yet make the same word pieces as the signed
    // ones of FillRect.
    return Typed<49>(instance, NoResult{}, Word{x1}, Word{y1}, Word{x2}, Word{y2});
}
egadrv_status egadrv_RestoreScreenArea(egadrv_instance* instance) {
    return Typed<50>(instance, NoResult{});
}
egadrv_status egadrv_CaptureScanlines(egadrv_instance* instance, uint16_t y, uint16_t rows, egadrv_capture_record* record) {
    // The record is the only output, so it takes window 0; a null record drops the data but the
    // call is still made.
    return Typed<51>(instance, NoResult{}, Word{y}, Word{rows}, OutRecord{record});
}
// clang-format on

}  // extern "C"
