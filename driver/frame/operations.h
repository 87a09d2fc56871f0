// The operations' data: the 52 slots the host calls, one row per slot.
//
// This table is the single source of an operation's shape: the native
// dispatcher (operation_table.cpp, which adds the entries), the generated
// real-mode entry thunks, the call-script language, `egadrv info` (and the
// table of docs/host-interface.md it prints) and the fuzzers read it. It is plain constant data, so a program can include it
// without compiling or linking the driver. Argument words arrive first-pushed
// first: args[0] is the first argument of the list, a far pointer takes two
// words (segment, then offset).
#pragma once

#include <stdint.h>

namespace egadrv {

enum class ResultKind : uint8_t { none, word, byte, farPointer };

// Kinds of argument, one letter each in an operation's signature:
//   w  a word (signed or unsigned)       b  a word of which only the low byte is read
//   W  far pointer to a host output word B  far pointer to a host output byte
//   R  far pointer to a capture record   S  far pointer to a counted string
//   Z  far pointer to a NUL-terminated string
//   D  far pointer to a point list       M  far pointer to bitmap bytes
// A lower-case letter is one word, an upper-case one a far pointer of two.
// `arguments` names them, one name per letter, separated by single spaces.
struct Operation {
    uint8_t slot;
    const char* name;
    const char* signature;
    ResultKind result;
    const char* arguments;

    constexpr uint8_t words() const {
        uint8_t n = 0;
        for (const char* s = signature; *s; ++s) n = static_cast<uint8_t>(n + (*s >= 'a' ? 1 : 2));
        return n;
    }
    constexpr uint8_t bytesRemoved() const { return static_cast<uint8_t>(2 * words()); }
};

constexpr uint8_t operationCount = 52;

// clang-format off
inline constexpr Operation operationTable[operationCount] = {
    // slot name                  signature   result                    arguments, first pushed first
    {0,  "OpenGraphics",        "WwB",      ResultKind::word,         "segmentOut maxScale statusOut"},
    {1,  "CloseGraphics",       "",         ResultKind::none,         ""},
    {2,  "AllocateBuffers",     "WwB",      ResultKind::word,         "segmentOut maxScale statusOut"},
    {3,  "ReleaseBuffers",      "",         ResultKind::none,         ""},
    {4,  "GetScratchBuffer",    "",         ResultKind::farPointer,   ""},
    {5,  "ShowBanner",          "",         ResultKind::none,         ""},
    {6,  "GetScreenExtent",     "WW",       ResultKind::none,         "lastColumn lastRow"},
    {7,  "GetColour",           "",         ResultKind::byte,         ""},
    {8,  "SetColour",           "b",        ResultKind::none,         "colour"},
    {9,  "GetScale",            "",         ResultKind::word,         ""},
    {10, "SetScale",            "w",        ResultKind::none,         "scale"},
    {11, "SetClipWindow",       "wwww",     ResultKind::none,         "left top right bottom"},
    {12, "SetOrigin",           "ww",       ResultKind::none,         "x y"},
    {13, "PlaceCursor",         "bww",      ResultKind::none,         "show x y"},
    {14, "SetCursorStyle",      "bw",       ResultKind::none,         "style size"},
    {15, "SaveState",           "",         ResultKind::none,         ""},
    {16, "RestoreState",        "",         ResultKind::none,         ""},
    {17, "DrawThickArc",        "wwwwwwww", ResultKind::none,         "cx cy sx sy ex ey r width"},
    {18, "Reserved18",          "www",      ResultKind::none,         "ignored1 ignored2 ignored3"},
    {19, "DrawBoldLine",        "wwww",     ResultKind::none,         "x1 y1 x2 y2"},
    {20, "DrawBoldLineRel",     "ww",       ResultKind::none,         "dx dy"},
    {21, "DrawOval",            "wwwwb",    ResultKind::none,         "cx cy rx ry fill"},
    {22, "DrawOvalRel",         "wwwwb",    ResultKind::none,         "dx dy rx ry fill"},
    {23, "DrawDashedLine",      "wwww",     ResultKind::none,         "x1 y1 x2 y2"},
    {24, "DrawDashedLineRel",   "ww",       ResultKind::none,         "dx dy"},
    {25, "DrawGrid",            "w",        ResultKind::none,         "spacing"},
    {26, "DrawGridOffset",      "www",      ResultKind::none,         "spacing xoff yoff"},
    {27, "DrawDots",            "wD",       ResultKind::none,         "count points"},
    {28, "DrawLine",            "wwww",     ResultKind::none,         "x1 y1 x2 y2"},
    {29, "DrawLineRel",         "ww",       ResultKind::none,         "dx dy"},
    {30, "MoveTo",              "ww",       ResultKind::none,         "x y"},
    {31, "MoveRel",             "ww",       ResultKind::none,         "dx dy"},
    {32, "DrawBitmap",          "Mwwwwwwb", ResultKind::none,         "bitmap rows bytesPerRow dx dy srcMaxX srcMaxY orientation"},
    {33, "DrawTextC",           "wZww",     ResultKind::none,         "maxLen text x y"},
    {34, "DrawTextCRel",        "wZww",     ResultKind::none,         "maxLen text dx dy"},
    {35, "DrawStrokeTextC",     "wZwww",    ResultKind::none,         "maxLen text x y size"},
    {36, "DrawStrokeTextCRel",  "wZwww",    ResultKind::none,         "maxLen text dx dy size"},
    {37, "DrawText",            "Sww",      ResultKind::none,         "text x y"},
    {38, "DrawTextRel",         "Sww",      ResultKind::none,         "text dx dy"},
    {39, "DrawStrokeText",      "Swww",     ResultKind::none,         "text x y size"},
    {40, "DrawStrokeTextRel",   "Swww",     ResultKind::none,         "text dx dy size"},
    {41, "DrawWideLine",        "wwwwwb",   ResultKind::none,         "x1 y1 x2 y2 width style"},
    {42, "DrawWideLineRel",     "wwwb",     ResultKind::none,         "dx dy width style"},
    {43, "EraseRect",           "wwww",     ResultKind::none,         "x1 y1 x2 y2"},
    {44, "FillRect",            "wwww",     ResultKind::none,         "x1 y1 x2 y2"},
    {45, "InvertRect",          "wwww",     ResultKind::none,         "x1 y1 x2 y2"},
    {46, "SetHighlightMode",    "",         ResultKind::none,         ""},
    {47, "SetOrMode",           "",         ResultKind::none,         ""},
    {48, "SetXorMode",          "",         ResultKind::none,         ""},
    {49, "SaveScreenArea",      "wwww",     ResultKind::none,         "x1 y1 x2 y2"},
    {50, "RestoreScreenArea",   "",         ResultKind::none,         ""},
    {51, "CaptureScanlines",    "wwR",      ResultKind::none,         "y rows record"},
};
// clang-format on

constexpr bool EveryRowHoldsItsSlot() {
    for (uint8_t k = 0; k < operationCount; ++k)
        if (operationTable[k].slot != k) return false;
    return true;
}
static_assert(EveryRowHoldsItsSlot(), "row k of the operation table must hold slot k");

// The slot of the operation called `name`; operationCount for none.
constexpr uint8_t SlotOf(const char* name) {
    for (const Operation& op : operationTable) {
        const char *a = op.name, *b = name;
        while (*a && *a == *b) ++a, ++b;
        if (*a == *b) return op.slot;
    }
    return operationCount;
}

constexpr bool EveryLetterHasAName() {
    for (const Operation& op : operationTable) {
        unsigned letters = 0, names = *op.arguments ? 1 : 0;
        for (const char* s = op.signature; *s; ++s) ++letters;
        for (const char* s = op.arguments; *s; ++s)
            if (*s == ' ') {
                if (s == op.arguments || s[1] == ' ' || s[1] == 0) return false;
                ++names;
            }
        if (names != letters) return false;
    }
    return true;
}
static_assert(EveryLetterHasAName(), "each signature letter of a row needs one argument name");

}  // namespace egadrv
