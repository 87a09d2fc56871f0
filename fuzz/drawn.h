// What a call drew, held against a small model of the window, origin and scale
// written from their documented behaviour (docs/decisions.md, "Windows, origins
// and coordinates"), never from the driver's own mapping:
//
//   a logical x at or right of clipLeft maps to device column
//   originX + (x - clipLeft) / scale, a y likewise from clipTop and originY;
//   at a scale other than 1 with no table built for it nothing maps;
//   a device rectangle is cut to columns 0..639 and rows 0..199.
//
// It speaks only for windows within the host's limits in two ways, where the
// driver promises no more than to stay on the screen, and nothing is checked
// otherwise: the window's edges in order (left <= right, top <= bottom), and
// its device corners in the 16-bit range, which the interface's arithmetic
// wraps.
//
// The checks, each made on the native target after a call, from the screen and
// the DriverState as they stood before it:
//
//   clip     no pixel changes outside the window's device rectangle. Not held
//            to it by design: a mode set (OpenGraphics, CloseGraphics), the
//            banner, the cursor (PlaceCursor, SetCursorStyle), the screen
//            areas, which work in device coordinates (SaveScreenArea,
//            RestoreScreenArea, CaptureScanlines), and bitmap text, whose
//            overbars lie above the cells past a blank row, and so up to three
//            rows above the window. Grids, which divide by the scale instead
//            of looking it up, are held to the window at a scale with no
//            table as at any other.
//   rect     EraseRect, FillRect and InvertRect change exactly the pixels of
//            their clipped, mapped rectangle: EraseRect to 0, InvertRect to
//            the value XOR 15, FillRect by the mode (XOR flips the colour's
//            planes, the other modes set them), and nothing else.
//   line end DrawLine and DrawLineRel with both ends inside the window and on
//            the screen change the pixels the model maps the ends to, by the
//            mode, as FillRect does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/frame/driver_state.h"
#include "fuzz/call_stream.h"
#include "pc/ega.h"

namespace calls {

// The visible screen: the first 16,000 bytes of each plane.
struct Screen {
    static constexpr int bytes = 16000;
    std::array<std::array<uint8_t, bytes>, 4> planes{};

    static Screen Of(const pc::Ega& ega);
    // Pixels of 1 to 14 in diagonal stripes: a rectangle operation changes
    // every pixel it writes on this ground, so a pixel it misses shows.
    static Screen Ground();
    void Into(pc::Ega& ega) const;
    uint8_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint8_t value);
    bool operator==(const Screen&) const = default;
};

// The first pixel that differs, as "(x, y) a -> b"; empty when none does.
std::string FirstChangedPixel(const Screen& before, const Screen& after);

// What `action` changed on the screen against the model; empty when it holds.
std::string DrawnFault(const Action& action, const egadrv::DriverState& state, const Screen& before,
                       const Screen& after);

// EraseRect, FillRect and InvertRect.
bool IsRectangle(std::string_view name);

// Slots whose effect on the screen is not a drawing in the current mode, so
// that doing them twice in XOR mode need not restore it: a mode set clears the
// screen, the buffers' calls take and give back DOS memory, EraseRect clears
// whatever the mode, showing the cursor twice shows it once, and a saved area
// restored twice is restored once.
bool DrawsInTheMode(std::string_view name);

}  // namespace calls
