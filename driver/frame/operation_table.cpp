/*
 * Turns a slot number and a block of host argument words into a typed call on the driver. Dispatch
 * picks the slot's adapter from a constant array; the adapter reads each argument at the word
 * index its signature in operations.h implies, calls the operation and returns the result as one
 * 32-bit value. The adapters keep no state of their own. The rows pair each adapter with its
 * slot's name so that the order can be checked against operationTable at compile time, and a
 * second array then keeps only the function pointers. A new or moved slot therefore has to change
 * in both tables together.
 */
#include "driver/frame/operation_table.h"

#include "driver/cursor/cursor.h"
#include "driver/display/planar.h"
#include "driver/display/screen_area.h"
#include "driver/frame/driver_state.h"
#include "driver/frame/graphics.h"
#include "driver/frame/load.h"
#include "driver/frame/state_operations.h"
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
// The segment sits at the lower index, but FarPtr is initialised offset first, so the two words
// change places here. A pointer uses up two indexes: after P(a, i) the next argument is at i + 2.
FarPtr P(const uint16_t* a, int i) { return {a[i + 1], a[i]}; }
// Packs a far pointer the way Entry returns it, segment in the DX half and offset in the AX half:
// 0x1234:0x0010 becomes 0x12340010. The cast comes before the shift because a 16-bit value would
// otherwise be shifted as a signed int.
uint32_t Far(FarPtr p) { return (static_cast<uint32_t>(p.segment) << 16) | p.offset; }

// Signature WwB: segmentOut takes words 0 and 1, maxScale word 2, statusOut words 3 and 4.
// AllocateBuffers has the same layout.
uint32_t EntryOpenGraphics(const uint16_t* a) { return OpenGraphics(P(a, 0), a[2], P(a, 3)); }
// An operation without a result is run on the left of the comma operator, and the 0 on the right
// becomes the return value, so DX:AX is defined for these slots too.
uint32_t EntryCloseGraphics(const uint16_t*) { return CloseGraphics(), 0; }
uint32_t EntryAllocateBuffers(const uint16_t* a) { return AllocateBuffers(P(a, 0), a[2], P(a, 3)); }
uint32_t EntryReleaseBuffers(const uint16_t*) { return ReleaseBuffers(), 0; }
uint32_t EntryGetScratchBuffer(const uint16_t*) { return Far(GetScratchBuffer()); }
uint32_t EntryGetScreenExtent(const uint16_t* a) { return GetScreenExtent(P(a, 0), P(a, 2)), 0; }
uint32_t EntryGetColour(const uint16_t*) { return GetColour(); }
uint32_t EntrySetColour(const uint16_t* a) { return SetColour(a[0]), 0; }
uint32_t EntryGetScale(const uint16_t*) { return GetScale(); }
uint32_t EntrySetScale(const uint16_t* a) { return SetScale(a[0]), 0; }
uint32_t EntrySetClipWindow(const uint16_t* a) { return SetClipWindow(S(a, 0), S(a, 1), S(a, 2), S(a, 3)), 0; }
uint32_t EntrySetOrigin(const uint16_t* a) { return SetOrigin(S(a, 0), S(a, 1)), 0; }
uint32_t EntrySaveState(const uint16_t*) { return SaveState(), 0; }
uint32_t EntryRestoreState(const uint16_t*) { return RestoreState(), 0; }
// The three argument words are not read, but they still count in the signature: words() is 3 and
// bytesRemoved() is 6.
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
// maxLen comes before the pointer, so the text is in words 1 and 2 and the coordinates begin at
// word 3. The stroke variant adds its size as word 5.
uint32_t EntryDrawTextC(const uint16_t* a) { return DrawTextC(S(a, 0), P(a, 1), S(a, 3), S(a, 4)), 0; }
uint32_t EntryDrawTextCRel(const uint16_t* a) { return DrawTextCRel(S(a, 0), P(a, 1), S(a, 3), S(a, 4)), 0; }
uint32_t EntryDrawStrokeTextC(const uint16_t* a) {
    return DrawStrokeTextC(S(a, 0), P(a, 1), S(a, 3), S(a, 4), S(a, 5)), 0;
}
uint32_t EntryDrawStrokeTextCRel(const uint16_t* a) {
    return DrawStrokeTextCRel(S(a, 0), P(a, 1), S(a, 3), S(a, 4), S(a, 5)), 0;
}
// There is no maxLen here, since the string carries its own count. The pointer takes words 0 and
// 1, and the coordinates begin at word 2.
uint32_t EntryDrawText(const uint16_t* a) { return DrawText(P(a, 0), S(a, 2), S(a, 3)), 0; }
uint32_t EntryDrawTextRel(const uint16_t* a) { return DrawTextRel(P(a, 0), S(a, 2), S(a, 3)), 0; }
uint32_t EntryDrawStrokeText(const uint16_t* a) { return DrawStrokeText(P(a, 0), S(a, 2), S(a, 3), S(a, 4)), 0; }
uint32_t EntryDrawStrokeTextRel(const uint16_t* a) { return DrawStrokeTextRel(P(a, 0), S(a, 2), S(a, 3), S(a, 4)), 0; }

// Cursor, bitmaps and screen areas.
uint32_t EntryPlaceCursor(const uint16_t* a) { return PlaceCursor(Low8(a[0]), S(a, 1), S(a, 2)), 0; }
// The letter b in the signature means that only the low byte of the word counts, so the high byte
// is dropped before the call.
uint32_t EntrySetCursorStyle(const uint16_t* a) { return SetCursorStyle(Low8(a[0]), S(a, 1)), 0; }
uint32_t EntryDrawBitmap(const uint16_t* a) {
    // The longest argument list: the pointer in words 0 and 1, six plain words in 2 to 7 and the
    // orientation in word 8. That makes nine words, or 18 bytes by bytesRemoved().
    return DrawBitmap(P(a, 0), S(a, 2), a[3], S(a, 4), S(a, 5), a[6], a[7], Low8(a[8])), 0;
}
// These coordinates are passed on as unsigned words, unlike those of the drawing operations, so a
// host's -1 arrives as 65535.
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
// The count is unsigned and comes first, which puts the far pointer to the points in words 1 and
// 2.
uint32_t EntryDrawDots(const uint16_t* a) { return DrawDots(a[0], P(a, 1)), 0; }
uint32_t EntryDrawWideLine(const uint16_t* a) {
    return DrawWideLine(S(a, 0), S(a, 1), S(a, 2), S(a, 3), S(a, 4), a[5]), 0;
}
uint32_t EntryDrawWideLineRel(const uint16_t* a) { return DrawWideLineRel(S(a, 0), S(a, 1), S(a, 2), a[3]), 0; }

// The name serves only the compile-time check below; Dispatch works from the entry alone.
struct EntryRow {
    const char* name;
    Entry entry;
};

// clang-format off
// One row per slot, in slot order, named as operations.h names the slot.
constexpr EntryRow entryRows[] = {
    // name                 entry
    {"OpenGraphics",        EntryOpenGraphics},
    {"CloseGraphics",       EntryCloseGraphics},
    {"AllocateBuffers",     EntryAllocateBuffers},
    {"ReleaseBuffers",      EntryReleaseBuffers},
    {"GetScratchBuffer",    EntryGetScratchBuffer},
    {"ShowBanner",          EntryShowBanner},
    {"GetScreenExtent",     EntryGetScreenExtent},
    {"GetColour",           EntryGetColour},
    {"SetColour",           EntrySetColour},
    {"GetScale",            EntryGetScale},
    {"SetScale",            EntrySetScale},
    {"SetClipWindow",       EntrySetClipWindow},
    {"SetOrigin",           EntrySetOrigin},
    {"PlaceCursor",         EntryPlaceCursor},
    {"SetCursorStyle",      EntrySetCursorStyle},
    {"SaveState",           EntrySaveState},
    {"RestoreState",        EntryRestoreState},
    {"DrawThickArc",        EntryDrawThickArc},
    {"Reserved18",          EntryReserved18},
    {"DrawBoldLine",        EntryDrawBoldLine},
    {"DrawBoldLineRel",     EntryDrawBoldLineRel},
    {"DrawOval",            EntryDrawOval},
    {"DrawOvalRel",         EntryDrawOvalRel},
    {"DrawDashedLine",      EntryDrawDashedLine},
    {"DrawDashedLineRel",   EntryDrawDashedLineRel},
    {"DrawGrid",            EntryDrawGrid},
    {"DrawGridOffset",      EntryDrawGridOffset},
    {"DrawDots",            EntryDrawDots},
    {"DrawLine",            EntryDrawLine},
    {"DrawLineRel",         EntryDrawLineRel},
    {"MoveTo",              EntryMoveTo},
    {"MoveRel",             EntryMoveRel},
    {"DrawBitmap",          EntryDrawBitmap},
    {"DrawTextC",           EntryDrawTextC},
    {"DrawTextCRel",        EntryDrawTextCRel},
    {"DrawStrokeTextC",     EntryDrawStrokeTextC},
    {"DrawStrokeTextCRel",  EntryDrawStrokeTextCRel},
    {"DrawText",            EntryDrawText},
    {"DrawTextRel",         EntryDrawTextRel},
    {"DrawStrokeText",      EntryDrawStrokeText},
    {"DrawStrokeTextRel",   EntryDrawStrokeTextRel},
    {"DrawWideLine",        EntryDrawWideLine},
    {"DrawWideLineRel",     EntryDrawWideLineRel},
    {"EraseRect",           EntryEraseRect},
    {"FillRect",            EntryFillRect},
    {"InvertRect",          EntryInvertRect},
    {"SetHighlightMode",    EntrySetHighlightMode},
    {"SetOrMode",           EntrySetOrMode},
    {"SetXorMode",          EntrySetXorMode},
    {"SaveScreenArea",      EntrySaveScreenArea},
    {"RestoreScreenArea",   EntryRestoreScreenArea},
    {"CaptureScanlines",    EntryCaptureScanlines},
};
// clang-format on

constexpr bool SameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // The loop stops at the first difference or at the end of a, so the names match only if both
    // have reached their NUL. DrawLine against DrawLineRel stops at NUL against R and is unequal.
    return *a == *b;
}

// Ties this file's rows to operations.h. Two adapters of the same type could be swapped without a
// type error, and the host would then run the wrong operation; comparing names row by row turns a
// misplaced row into a build failure. It cannot tell whether an adapter reads the right word
// indexes, so check those by hand against the signature.
constexpr bool EntriesLineUp() {
    // The count is compared first, so that the loop cannot index past the end of entryRows when a
    // row is missing.
    if (sizeof entryRows / sizeof entryRows[0] != operationCount) return false;
    for (uint8_t slot = 0; slot < operationCount; ++slot)
        if (!SameName(entryRows[slot].name, operationTable[slot].name) || !entryRows[slot].entry) return false;
    return true;
}
static_assert(EntriesLineUp(), "the entries must name the slots of operations.h, in order, each with an entry");

// The entry column alone, taken from the rows at compile time: the dispatcher
// needs nothing else, so the real-mode image carries no names.
struct EntryColumn {
    Entry entry[operationCount];
    constexpr EntryColumn() : entry() {
        // Row k can stand for slot k because EntriesLineUp has already been asserted above.
        for (uint8_t slot = 0; slot < operationCount; ++slot) entry[slot] = entryRows[slot].entry;
    }
};
// Built at compile time, so Dispatch does not depend on any start-up initialisation having run.
constexpr EntryColumn entries;

}  // namespace

// The caller must supply at least words() argument words for the slot, in first-pushed order; the
// adapters index args without checking a length.
uint32_t Dispatch(uint8_t slot, const uint16_t* args) {
    // Valid slots are 0 to 51. Anything higher returns 0 without touching args, which a caller
    // cannot tell from an operation that has no result.
    if (slot >= operationCount) return 0;
    return entries.entry[slot](args);
}

}  // namespace egadrv
