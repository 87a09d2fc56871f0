// The host output windows of the slots that write them (W, B and R in the
// operation table's signatures), by the labels a call line of `egadrv run`
// prints them with and an `expect output` names them by.
//
// Freestanding, so that egarec.drv, which writes those expectations under
// DOS, names the fields as the runner does.
#pragma once

#include <stdint.h>

namespace host {

// What an output window of a slot holds, and how it is written.
enum class Format : uint8_t { decimal, hex, captureRecord };
struct OutputField {
    const char* label;
    Format format;
};

struct OutputFields {
    uint8_t slot;
    OutputField fields[2];
};
// clang-format off
inline constexpr OutputFields outputFields[] = {
    // slot  fields, in the order of the windows
    {0,  {{"segment", Format::hex},         {"status", Format::decimal}}},  // OpenGraphics
    {2,  {{"segment", Format::hex},         {"status", Format::decimal}}},  // AllocateBuffers
    {6,  {{"x", Format::decimal},           {"y", Format::decimal}}},       // GetScreenExtent
    {51, {{"image", Format::captureRecord}, {}}},                           // CaptureScanlines
};
// clang-format on

// The field of the slot's `index`th output window; "out" in hex for a slot
// without names for its windows.
constexpr OutputField FieldOf(uint8_t slot, int index) {
    for (const OutputFields& entry : outputFields)
        if (entry.slot == slot && index < 2 && entry.fields[index].label) return entry.fields[index];
    return {"out", Format::hex};
}

}  // namespace host
