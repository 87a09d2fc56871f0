/*
 * Binds the 52 slot numbers to the driver's operations. A host call reaches Dispatch as a slot and
 * an array of argument words; the slot picks a small entry function, which turns the words into
 * the operation's own types, calls it and packs any result into 32 bits. The table adds a name, a
 * signature and a result kind to each entry, but dispatching uses the entry alone. Signature and
 * word indices must therefore be changed together, as nothing here compares them at run time.
 */
#include "driver/frame/operation_table.h"

#include "driver/cursor/cursor.h"
#include "driver/display/planar.h"
#include "driver/display/screen_area.h"
#include "driver/frame/driver_state.h"
#include "driver/frame/graphics.h"
#include "driver/frame/load.h"
#include "driver/text/bitmap.h"
#include "driver/text/bitmap_text.h"
#include "driver/text/stroke_text.h"
#include "driver/vector/arcs.h"
#include "driver/vector/bold_lines.h"
#include "driver/vector/dots.h"
#include "driver/vector/lines.h"
#include "driver/vector/ovals.h"
#include "driver/vector/pipeline.h"
#include "driver/vector/wide_lines.h"

namespace egadrv {

namespace {

// Argument words to the operations' own types. A far pointer is its segment
// word followed by its offset word.
int16_t S(const uint16_t* a, int i) { return static_cast<int16_t>(a[i]); }
// FarPtr lists its offset first while the words arrive segment first, hence the swapped indices.
// Words 0x9000, 0x0010 become 9000:0010. The pointer uses up two words, so the argument after P(a,
// i) is at i + 2.
FarPtr P(const uint16_t* a, int i) { return {a[i + 1], a[i]}; }
// 9000:2000 becomes 0x90002000, which the host sees as DX and AX. The cast precedes the shift so
// that it is done in unsigned 32 bits, whatever the width of int.
uint32_t Far(FarPtr p) { return (static_cast<uint32_t>(p.segment) << 16) | p.offset; }

// "WwB" is five words: the segment output pointer at 0 and 1, the scale at 2, the status pointer
// at 3 and 4. The 16-bit result widens with a zero high half.
uint32_t EntryOpenGraphics(const uint16_t* a) { return OpenGraphics(P(a, 0), a[2], P(a, 3)); }
// The comma runs an operation that returns nothing and then supplies the 0 an Entry has to return.
// The other entries without a result use the same form.
uint32_t EntryCloseGraphics(const uint16_t*) { return CloseGraphics(), 0; }
uint32_t EntryAllocateBuffers(const uint16_t* a) { return AllocateBuffers(P(a, 0), a[2], P(a, 3)); }
uint32_t EntryReleaseBuffers(const uint16_t*) { return ReleaseBuffers(), 0; }
// While no ScratchBuffer is held the segment is 0, and so is the high half of the result.
uint32_t EntryGetScratchBuffer(const uint16_t*) { return Far(GetScratchBuffer()); }
uint32_t EntryGetScreenExtent(const uint16_t* a) { return GetScreenExtent(P(a, 0), P(a, 2)), 0; }
uint32_t EntryGetColour(const uint16_t*) { return GetColour(); }
uint32_t EntrySetColour(const uint16_t* a) { return SetColour(a[0]), 0; }
uint32_t EntryGetScale(const uint16_t*) { return GetScale(); }
uint32_t EntrySetScale(const uint16_t* a) { return SetScale(a[0]), 0; }
// Window edges are signed: S turns 0xFFFF into -1. The scale above goes through unsigned, as
// `state` keeps it.
uint32_t EntrySetClipWindow(const uint16_t* a) { return SetClipWindow(S(a, 0), S(a, 1), S(a, 2), S(a, 3)), 0; }
uint32_t EntrySetOrigin(const uint16_t* a) { return SetOrigin(S(a, 0), S(a, 1)), 0; }
uint32_t EntrySaveState(const uint16_t*) { return SaveState(), 0; }
uint32_t EntryRestoreState(const uint16_t*) { return RestoreState(), 0; }
// The three words of slot 18 are ignored, but they stay in its signature so that bytesRemoved()
// still gives 6 and the host's stack comes out even.
uint32_t EntryReserved18(const uint16_t*) { return Reserved18(), 0; }
uint32_t EntryDrawDashedLine(const uint16_t* a) { return DrawDashedLine(S(a, 0), S(a, 1), S(a, 2), S(a, 3)), 0; }
uint32_t EntryDrawDashedLineRel(const uint16_t* a) { return DrawDashedLineRel(S(a, 0), S(a, 1)), 0; }
uint32_t EntryDrawLine(const uint16_t* a) { return DrawLine(S(a, 0), S(a, 1), S(a, 2), S(a, 3)), 0; }
uint32_t EntryDrawLineRel(const uint16_t* a) { return DrawLineRel(S(a, 0), S(a, 1)), 0; }
uint32_t EntryMoveTo(const uint16_t* a) { return MoveTo(S(a, 0), S(a, 1)), 0; }
uint32_t EntryMoveRel(const uint16_t* a) { return MoveRel(S(a, 0), S(a, 1)), 0; }
uint32_t EntryEraseRect(const uint16_t* a) { return EraseRect(S(a, 0), S(a, 1), S(a, 2), S(a, 3)), 0; }
uint32_t EntryFillRect(const uint16_t* a) { return FillRect(S(a, 0), S(a, 1), S(a, 2), S(a, 3)), 0; }
uint32_t EntryInvertRect(const uint16_t* a) { return InvertRect(S(a, 0), S(a, 1), S(a, 2), S(a, 3)), 0; }
uint32_t EntrySetHighlightMode(const uint16_t*) { return SetHighlightMode(), 0; }
uint32_t EntrySetOrMode(const uint16_t*) { return SetOrMode(), 0; }
uint32_t EntrySetXorMode(const uint16_t*) { return SetXorMode(), 0; }

// Text: the 8x8 bitmap font and the stroke font.
uint32_t EntryShowBanner(const uint16_t*) { return ShowBanner(), 0; }
// The string pointer covers words 1 and 2, so the indices go from 1 to 3.
uint32_t EntryDrawTextC(const uint16_t* a) { return DrawTextC(S(a, 0), P(a, 1), S(a, 3), S(a, 4)), 0; }
uint32_t EntryDrawTextCRel(const uint16_t* a) { return DrawTextCRel(S(a, 0), P(a, 1), S(a, 3), S(a, 4)), 0; }
// As DrawTextC with one more number at the end: six words, 12 bytes on the stack.
uint32_t EntryDrawStrokeTextC(const uint16_t* a) {
    return DrawStrokeTextC(S(a, 0), P(a, 1), S(a, 3), S(a, 4), S(a, 5)), 0;
}
uint32_t EntryDrawStrokeTextCRel(const uint16_t* a) {
    return DrawStrokeTextCRel(S(a, 0), P(a, 1), S(a, 3), S(a, 4), S(a, 5)), 0;
}
// The counted string leads, so its numbers start at 2; there are four words here against five in
// the NUL-terminated form.
uint32_t EntryDrawText(const uint16_t* a) { return DrawText(P(a, 0), S(a, 2), S(a, 3)), 0; }
uint32_t EntryDrawTextRel(const uint16_t* a) { return DrawTextRel(P(a, 0), S(a, 2), S(a, 3)), 0; }
uint32_t EntryDrawStrokeText(const uint16_t* a) { return DrawStrokeText(P(a, 0), S(a, 2), S(a, 3), S(a, 4)), 0; }
uint32_t EntryDrawStrokeTextRel(const uint16_t* a) { return DrawStrokeTextRel(P(a, 0), S(a, 2), S(a, 3), S(a, 4)), 0; }

// Cursor, bitmaps and screen areas.
uint32_t EntryPlaceCursor(const uint16_t* a) { return PlaceCursor(Low8(a[0]), S(a, 1), S(a, 2)), 0; }
// A byte argument still takes a whole word on the stack, and its high half may hold anything. Low8
// drops it: 0x1203 gives 3.
uint32_t EntrySetCursorStyle(const uint16_t* a) { return SetCursorStyle(Low8(a[0]), S(a, 1)), 0; }
// Nine words, the longest list in the table: the bitmap's address at 0 and 1, six words at 2 to 7,
// and a byte in the low half of word 8.
uint32_t EntryDrawBitmap(const uint16_t* a) {
    return DrawBitmap(P(a, 0), S(a, 2), a[3], S(a, 4), S(a, 5), a[6], a[7], Low8(a[8])), 0;
}
// Device coordinates are unsigned, so these words pass without S.
uint32_t EntrySaveScreenArea(const uint16_t* a) { return SaveScreenArea(a[0], a[1], a[2], a[3]), 0; }
uint32_t EntryRestoreScreenArea(const uint16_t*) { return RestoreScreenArea(), 0; }
uint32_t EntryCaptureScanlines(const uint16_t* a) { return CaptureScanlines(a[0], a[1], P(a, 2)), 0; }

// Shapes: wide lines, ovals, bold lines, grids, dot sets and thick arcs.
uint32_t EntryDrawThickArc(const uint16_t* a) {
    return DrawThickArc(S(a, 0), S(a, 1), S(a, 2), S(a, 3), S(a, 4), S(a, 5), S(a, 6), S(a, 7)), 0;
}
uint32_t EntryDrawBoldLine(const uint16_t* a) { return DrawBoldLine(S(a, 0), S(a, 1), S(a, 2), S(a, 3)), 0; }
uint32_t EntryDrawBoldLineRel(const uint16_t* a) { return DrawBoldLineRel(S(a, 0), S(a, 1)), 0; }
uint32_t EntryDrawOval(const uint16_t* a) { return DrawOval(S(a, 0), S(a, 1), S(a, 2), S(a, 3), a[4]), 0; }
uint32_t EntryDrawOvalRel(const uint16_t* a) { return DrawOvalRel(S(a, 0), S(a, 1), S(a, 2), S(a, 3), a[4]), 0; }
uint32_t EntryDrawGrid(const uint16_t* a) { return DrawGrid(S(a, 0)), 0; }
uint32_t EntryDrawGridOffset(const uint16_t* a) { return DrawGridOffset(S(a, 0), S(a, 1), S(a, 2)), 0; }
uint32_t EntryDrawDots(const uint16_t* a) { return DrawDots(a[0], P(a, 1)), 0; }
uint32_t EntryDrawWideLine(const uint16_t* a) {
    return DrawWideLine(S(a, 0), S(a, 1), S(a, 2), S(a, 3), S(a, 4), a[5]), 0;
}
// Two words fewer than DrawWideLine, so the closing byte argument moves from index 5 to index 3.
uint32_t EntryDrawWideLineRel(const uint16_t* a) { return DrawWideLineRel(S(a, 0), S(a, 1), S(a, 2), a[3]), 0; }

using R = ResultKind;

}  // namespace

// clang-format off
constexpr Operation operationTable[operationCount] = {
    // slot  name                  signature    result          entry
    {0,  "OpenGraphics",       "WwB",      R::word,       EntryOpenGraphics},
    {1,  "CloseGraphics",      "",         R::none,       EntryCloseGraphics},
    {2,  "AllocateBuffers",    "WwB",      R::word,       EntryAllocateBuffers},
    {3,  "ReleaseBuffers",     "",         R::none,       EntryReleaseBuffers},
    {4,  "GetScratchBuffer",   "",         R::farPointer, EntryGetScratchBuffer},
    {5,  "ShowBanner",         "",         R::none,       EntryShowBanner},
    {6,  "GetScreenExtent",    "WW",       R::none,       EntryGetScreenExtent},
    {7,  "GetColour",          "",         R::byte,       EntryGetColour},
    {8,  "SetColour",          "b",        R::none,       EntrySetColour},
    {9,  "GetScale",           "",         R::word,       EntryGetScale},
    {10, "SetScale",           "w",        R::none,       EntrySetScale},
    {11, "SetClipWindow",      "wwww",     R::none,       EntrySetClipWindow},
    {12, "SetOrigin",          "ww",       R::none,       EntrySetOrigin},
    {13, "PlaceCursor",        "bww",      R::none,       EntryPlaceCursor},
    {14, "SetCursorStyle",     "bw",       R::none,       EntrySetCursorStyle},
    {15, "SaveState",          "",         R::none,       EntrySaveState},
    {16, "RestoreState",       "",         R::none,       EntryRestoreState},
    {17, "DrawThickArc",       "wwwwwwww", R::none,       EntryDrawThickArc},
    {18, "Reserved18",         "www",      R::none,       EntryReserved18},
    {19, "DrawBoldLine",       "wwww",     R::none,       EntryDrawBoldLine},
    {20, "DrawBoldLineRel",    "ww",       R::none,       EntryDrawBoldLineRel},
    {21, "DrawOval",           "wwwwb",    R::none,       EntryDrawOval},
    {22, "DrawOvalRel",        "wwwwb",    R::none,       EntryDrawOvalRel},
    {23, "DrawDashedLine",     "wwww",     R::none,       EntryDrawDashedLine},
    {24, "DrawDashedLineRel",  "ww",       R::none,       EntryDrawDashedLineRel},
    {25, "DrawGrid",           "w",        R::none,       EntryDrawGrid},
    {26, "DrawGridOffset",     "www",      R::none,       EntryDrawGridOffset},
    {27, "DrawDots",           "wD",       R::none,       EntryDrawDots},
    {28, "DrawLine",           "wwww",     R::none,       EntryDrawLine},
    {29, "DrawLineRel",        "ww",       R::none,       EntryDrawLineRel},
    {30, "MoveTo",             "ww",       R::none,       EntryMoveTo},
    {31, "MoveRel",            "ww",       R::none,       EntryMoveRel},
    {32, "DrawBitmap",         "Mwwwwwwb", R::none,       EntryDrawBitmap},
    {33, "DrawTextC",          "wZww",     R::none,       EntryDrawTextC},
    {34, "DrawTextCRel",       "wZww",     R::none,       EntryDrawTextCRel},
    {35, "DrawStrokeTextC",    "wZwww",    R::none,       EntryDrawStrokeTextC},
    {36, "DrawStrokeTextCRel", "wZwww",    R::none,       EntryDrawStrokeTextCRel},
    {37, "DrawText",           "Sww",      R::none,       EntryDrawText},
    {38, "DrawTextRel",        "Sww",      R::none,       EntryDrawTextRel},
    {39, "DrawStrokeText",     "Swww",     R::none,       EntryDrawStrokeText},
    {40, "DrawStrokeTextRel",  "Swww",     R::none,       EntryDrawStrokeTextRel},
    {41, "DrawWideLine",       "wwwwwb",   R::none,       EntryDrawWideLine},
    {42, "DrawWideLineRel",    "wwwb",     R::none,       EntryDrawWideLineRel},
    {43, "EraseRect",          "wwww",     R::none,       EntryEraseRect},
    {44, "FillRect",           "wwww",     R::none,       EntryFillRect},
    {45, "InvertRect",         "wwww",     R::none,       EntryInvertRect},
    {46, "SetHighlightMode",   "",         R::none,       EntrySetHighlightMode},
    {47, "SetOrMode",          "",         R::none,       EntrySetOrMode},
    {48, "SetXorMode",         "",         R::none,       EntrySetXorMode},
    {49, "SaveScreenArea",     "wwww",     R::none,       EntrySaveScreenArea},
    {50, "RestoreScreenArea",  "",         R::none,       EntryRestoreScreenArea},
    {51, "CaptureScanlines",   "wwR",      R::none,       EntryCaptureScanlines},
};

// clang-format on

namespace {

// The entry column alone, taken from the table at compile time: the dispatcher
// needs nothing else, so the real-mode image carries no names or signatures.
struct EntryColumn {
    Entry entry[operationCount];
    constexpr EntryColumn() : entry() {
        // Rows are taken by position and the `slot` field is not consulted, so the table must stay
        // in slot order: a row moved from place 30 to 31 would answer slot 31, whatever its field
        // says.
        for (uint8_t slot = 0; slot < operationCount; ++slot) entry[slot] = operationTable[slot].entry;
    }
};
// Being constexpr, the column is complete before the program starts, and Dispatch needs no set-up
// call.
constexpr EntryColumn entries;

// The array's size is fixed at operationCount, so a row left out would not fail to compile by
// itself: with 51 rows the last would be zero-filled and its entry null. The assertion below turns
// that into a build error, which lets Dispatch call without a null test.
constexpr bool EverySlotBuilt() {
    for (const Operation& op : operationTable)
        if (!op.entry) return false;
    return true;
}
static_assert(EverySlotBuilt(), "every slot of the table needs an entry");

}  // namespace

// `args` must hold at least as many words as the slot's signature counts, up to nine; the entries
// index it without a length.
uint32_t Dispatch(uint8_t slot, const uint16_t* args) {
    // Slots 52 to 255 do nothing and return 0, the same value an operation without a result gives.
    if (slot >= operationCount) return 0;
    return entries.entry[slot](args);
}

}  // namespace egadrv
