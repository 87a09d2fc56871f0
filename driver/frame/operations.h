// The operations' data: the 52 slots the host calls, one row per slot.
//
// This table is the single source of an operation's shape: the native
// dispatcher (operation_table.cpp, which adds the entries), the generated
// real-mode entry thunks, the call-script language, `egadrv info` and the
// fuzzers read it. It is plain constant data, so a program can include it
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
struct Operation {
    uint8_t slot;
    const char* name;
    const char* signature;
    ResultKind result;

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
    // slot name                  signature   result
    {0,  "OpenGraphics",        "WwB",      ResultKind::word},
    {1,  "CloseGraphics",       "",         ResultKind::none},
    {2,  "AllocateBuffers",     "WwB",      ResultKind::word},
    {3,  "ReleaseBuffers",      "",         ResultKind::none},
    {4,  "GetScratchBuffer",    "",         ResultKind::farPointer},
    {5,  "ShowBanner",          "",         ResultKind::none},
    {6,  "GetScreenExtent",     "WW",       ResultKind::none},
    {7,  "GetColour",           "",         ResultKind::byte},
    {8,  "SetColour",           "b",        ResultKind::none},
    {9,  "GetScale",            "",         ResultKind::word},
    {10, "SetScale",            "w",        ResultKind::none},
    {11, "SetClipWindow",       "wwww",     ResultKind::none},
    {12, "SetOrigin",           "ww",       ResultKind::none},
    {13, "PlaceCursor",         "bww",      ResultKind::none},
    {14, "SetCursorStyle",      "bw",       ResultKind::none},
    {15, "SaveState",           "",         ResultKind::none},
    {16, "RestoreState",        "",         ResultKind::none},
    {17, "DrawThickArc",        "wwwwwwww", ResultKind::none},
    {18, "Reserved18",          "www",      ResultKind::none},
    {19, "DrawBoldLine",        "wwww",     ResultKind::none},
    {20, "DrawBoldLineRel",     "ww",       ResultKind::none},
    {21, "DrawOval",            "wwwwb",    ResultKind::none},
    {22, "DrawOvalRel",         "wwwwb",    ResultKind::none},
    {23, "DrawDashedLine",      "wwww",     ResultKind::none},
    {24, "DrawDashedLineRel",   "ww",       ResultKind::none},
    {25, "DrawGrid",            "w",        ResultKind::none},
    {26, "DrawGridOffset",      "www",      ResultKind::none},
    {27, "DrawDots",            "wD",       ResultKind::none},
    {28, "DrawLine",            "wwww",     ResultKind::none},
    {29, "DrawLineRel",         "ww",       ResultKind::none},
    {30, "MoveTo",              "ww",       ResultKind::none},
    {31, "MoveRel",             "ww",       ResultKind::none},
    {32, "DrawBitmap",          "Mwwwwwwb", ResultKind::none},
    {33, "DrawTextC",           "wZww",     ResultKind::none},
    {34, "DrawTextCRel",        "wZww",     ResultKind::none},
    {35, "DrawStrokeTextC",     "wZwww",    ResultKind::none},
    {36, "DrawStrokeTextCRel",  "wZwww",    ResultKind::none},
    {37, "DrawText",            "Sww",      ResultKind::none},
    {38, "DrawTextRel",         "Sww",      ResultKind::none},
    {39, "DrawStrokeText",      "Swww",     ResultKind::none},
    {40, "DrawStrokeTextRel",   "Swww",     ResultKind::none},
    {41, "DrawWideLine",        "wwwwwb",   ResultKind::none},
    {42, "DrawWideLineRel",     "wwwb",     ResultKind::none},
    {43, "EraseRect",           "wwww",     ResultKind::none},
    {44, "FillRect",            "wwww",     ResultKind::none},
    {45, "InvertRect",          "wwww",     ResultKind::none},
    {46, "SetHighlightMode",    "",         ResultKind::none},
    {47, "SetOrMode",           "",         ResultKind::none},
    {48, "SetXorMode",          "",         ResultKind::none},
    {49, "SaveScreenArea",      "wwww",     ResultKind::none},
    {50, "RestoreScreenArea",   "",         ResultKind::none},
    {51, "CaptureScanlines",    "wwR",      ResultKind::none},
};
// clang-format on

constexpr bool EveryRowHoldsItsSlot() {
    for (uint8_t k = 0; k < operationCount; ++k)
        if (operationTable[k].slot != k) return false;
    return true;
}
static_assert(EveryRowHoldsItsSlot(), "row k of the operation table must hold slot k");

}  // namespace egadrv
