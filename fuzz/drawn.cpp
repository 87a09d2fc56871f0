/*
 * Judges a call by comparing the screen before and after it with a small model of the window,
 * origin and scale. DrawnFault builds a Mapping from the driver state, then asks in turn whether
 * pixels changed outside the window, whether a rectangle has exactly the expected pixels, and
 * whether a line reached its ends. The first fault found comes back as text, and an empty string
 * means none was found. The state passed in must be the one from before the call, since a relative
 * line starts at the pen position it holds. Screen supplies the pixels, kept as four bit planes.
 */
#include "fuzz/drawn.h"

#include <algorithm>
#include <cstring>

#include "driver/frame/operations.h"

namespace calls {

namespace {

constexpr int lastColumn = 639;
constexpr int lastRow = 199;
// The overbar of a cell whose top row is the window's lies up to this many rows above it.
constexpr int overbarRise = 3;
constexpr uint8_t functionXor = 0x18;  // Graphics Controller Function Select (index 3), bits 3-4

bool Is(const Action& action, std::string_view name) { return egadrv::operationTable[action.slot].name == name; }

bool AnyOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

int Signed(uint16_t word) { return static_cast<int16_t>(word); }

// Edges are inclusive, so a box with left equal to right is one column wide. The default values
// make an empty box, which holds no pixel; the checks use that to say that nothing may change.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool Empty() const { return left > right || top > bottom; }
    // A box wholly off the screen comes out empty: columns 700 to 800 become left 700 and right
    // 639.
    Box OnScreen() const {
        return {std::max(left, 0), std::max(top, 0), std::min(right, lastColumn), std::min(bottom, lastRow)};
    }
    std::string Text() const {
        return '(' + std::to_string(left) + "," + std::to_string(top) + ")-(" + std::to_string(right) + "," +
               std::to_string(bottom) + ")";
    }
};

bool InWordRange(const Box& b) {
    return std::min({b.left, b.top, b.right, b.bottom}) >= -32768 &&
           std::max({b.left, b.top, b.right, b.bottom}) <= 32767;
}

// The window, origin and scale in force, as the model reads them.
struct Mapping {
    Box window;
    int originX = 0, originY = 0, scale = 1;
    bool maps = true;  // a scale of 1, or one the ScaleTable is built for

    // The members are copies, so the mapping does not follow later changes to the state.
    explicit Mapping(const egadrv::DriverState& state) {
        const egadrv::View& v = state.view;
        window = {v.clipLeft, v.clipTop, v.clipRight, v.clipBottom};
        originX = v.originX;
        originY = v.originY;
        scale = v.scale;
        // Scaling needs a table that exists and was built for this very scale; a table left from
        // another scale does not count.
        maps = scale == 1 || (scale == state.tableScale && state.scaleTableSegment != 0);
    }
    // For x inside the window the difference is not negative, so the division rounds down. With
    // window left 100, origin 10 and scale 4, column 639 maps to 10 + 539 / 4 = 144.
    int Column(int x) const { return originX + (x - window.left) / scale; }
    int Row(int y) const { return originY + (y - window.top) / scale; }
    // A logical box already inside the window, in device coordinates, uncut.
    Box Device(const Box& b) const { return {Column(b.left), Row(b.top), Column(b.right), Row(b.bottom)}; }
    // Without a usable scale the box is empty, so ClipFault then accepts no changed pixel from an
    // operation that relies on the table.
    Box WindowOnScreen() const { return maps ? Device(window).OnScreen() : Box{}; }
    // Whether the model speaks for the window: its edges in order and its
    // device corners in the word range, where the model's arithmetic and the
    // interface's 16-bit arithmetic agree.
    bool Exact() const { return !window.Empty() && InWordRange(Device(window)); }
};

// The mode's effect on a pixel: XOR flips the colour's planes, the other modes set them.
uint8_t Drawn(const egadrv::DriverState& state, uint8_t pixel) {
    // With colour 5 over pixel 3, XOR gives 6 and a second pass gives 3 again; the other modes
    // give 7, and a second pass leaves it at 7.
    const uint8_t planes = state.planeMask & 0x0F;
    return state.drawFunction == functionXor ? pixel ^ planes : pixel | planes;
}

std::string At(int x, int y, uint8_t was, uint8_t is) {
    return '(' + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(was) + " -> " +
           std::to_string(is);
}

// Slots whose pixels the window does not bound, by design (drawn.h).
bool HeldToTheWindow(std::string_view name) {
    return !AnyOf(name, {"OpenGraphics", "CloseGraphics", "ShowBanner", "PlaceCursor", "SetCursorStyle",
                         "SaveScreenArea", "RestoreScreenArea", "CaptureScanlines"});
}

// Grids divide by the scale rather than look it up, so they draw at a scale
// with no table too.
bool IsGrid(std::string_view name) { return AnyOf(name, {"DrawGrid", "DrawGridOffset"}); }

// Matches the word anywhere in the name, so a new operation with "Text" in its name also gets the
// overbar allowance in ClipFault.
bool IsBitmapText(std::string_view name) { return name.find("Text") != std::string_view::npos; }

// One offset covers eight neighbouring pixels, so equal bytes in the four planes clear eight
// pixels at once and spare the slower pixel comparison.
bool SameByte(const Screen& a, const Screen& b, int offset) {
    for (int plane = 0; plane < 4; ++plane)
        if (a.planes[plane][offset] != b.planes[plane][offset]) return false;
    return true;
}

std::string ClipFault(const Action& action, const Mapping& map, const Screen& before, const Screen& after) {
    const std::string_view name = egadrv::operationTable[action.slot].name;
    if (!HeldToTheWindow(name)) return "";
    // Grids get the mapped window even when no table fits the scale, because they do not depend on
    // it.
    Box allowed = IsGrid(name) ? map.Device(map.window).OnScreen() : map.WindowOnScreen();
    // An empty box is left as it is: with top 200 and bottom 199, raising the top to 197 would
    // suddenly allow three rows.
    if (IsBitmapText(name) && !allowed.Empty()) allowed.top = std::max(allowed.top - overbarRise, 0);
    for (int offset = 0; offset < Screen::bytes; ++offset) {
        if (SameByte(before, after, offset)) continue;
        // A row is 80 bytes of eight pixels each, so offset 81 is row 1, columns 8 to 15.
        const int y = offset / 80;
        for (int x = offset % 80 * 8; x < offset % 80 * 8 + 8; ++x)
            if (before.Pixel(x, y) != after.Pixel(x, y) && !allowed.Holds(x, y))
                return std::string(name) + " changed " + At(x, y, before.Pixel(x, y), after.Pixel(x, y)) +
                       " outside the window's device rectangle " + allowed.Text();
    }
    return "";
}

// The rectangle operations: corners in order, clipped to the window, mapped.
std::string RectFault(const Action& action, const egadrv::DriverState& state, const Mapping& map, const Screen& before,
                      const Screen& after) {
    const std::string_view name = egadrv::operationTable[action.slot].name;
    if (!IsRectangle(name)) return "";
    // Reversed corners are not swapped. They make the box empty, device keeps its empty default,
    // and the call is then expected to change nothing.
    const Box asked = {Signed(action.pieces[0].word), Signed(action.pieces[1].word), Signed(action.pieces[2].word),
                       Signed(action.pieces[3].word)};
    Box device;
    if (!asked.Empty() && map.maps) {
        // Clipping comes before mapping because the window is in logical coordinates; the screen
        // edges are applied afterwards, in device coordinates.
        const Box clipped = {std::max(asked.left, map.window.left), std::max(asked.top, map.window.top),
                             std::min(asked.right, map.window.right), std::min(asked.bottom, map.window.bottom)};
        if (!clipped.Empty()) device = map.Device(clipped);
    }
    device = device.OnScreen();
    for (int offset = 0; offset < Screen::bytes; ++offset) {
        const int y = offset / 80, x0 = offset % 80 * 8;
        // Outside the rectangle a byte unchanged in every plane holds no fault.
        const bool touches = y >= device.top && y <= device.bottom && x0 + 7 >= device.left && x0 <= device.right;
        // A byte that meets the rectangle is examined even if unchanged, since an unchanged pixel
        // there may be one the call failed to draw.
        if (!touches && SameByte(before, after, offset)) continue;
        for (int x = x0; x < x0 + 8; ++x) {
            const uint8_t was = before.Pixel(x, y), is = after.Pixel(x, y);
            // Starting from the old value means a pixel outside the rectangle must be kept, even
            // when it shares a byte with pixels inside. Inside, an old value of 5 must become 0
            // for EraseRect, 10 for InvertRect, and 7 for FillRect with colour 2 in a mode that
            // sets planes.
            uint8_t expected = was;
            if (device.Holds(x, y))
                expected = name == "EraseRect" ? 0 : name == "InvertRect" ? was ^ 0x0F : Drawn(state, was);
            if (is != expected)
                return std::string(name) + " " + asked.Text() + " left " + At(x, y, was, is) + ", not " +
                       std::to_string(expected) + " (device rectangle " + device.Text() + ")";
        }
    }
    return "";
}

std::string LineEndFault(const Action& action, const egadrv::DriverState& state, const Mapping& map,
                         const Screen& before, const Screen& after) {
    // Here the box carries two points, the start in left and top and the end in right and bottom,
    // in no particular order, so Empty() has no meaning for it. In the relative case a pen at 100
    // and a word of 0xFFFF add up to 65635, which is 99 in 16 bits, a step of -1.
    Box ends;
    if (Is(action, "DrawLine")) {
        ends = {Signed(action.pieces[0].word), Signed(action.pieces[1].word), Signed(action.pieces[2].word),
                Signed(action.pieces[3].word)};
    } else if (Is(action, "DrawLineRel")) {
        // The pen moves in 16-bit arithmetic, as the interface has it.
        ends = {state.view.penX, state.view.penY, static_cast<int16_t>(state.view.penX + action.pieces[0].word),
                static_cast<int16_t>(state.view.penY + action.pieces[1].word)};
    } else {
        return "";
    }
    // An end outside the window may be clipped away, so no pixel can be demanded there; the same
    // holds below for an end that maps off the screen. If either end is out, neither is judged.
    if (!map.maps || !map.window.Holds(ends.left, ends.top) || !map.window.Holds(ends.right, ends.bottom)) return "";
    const Box device = map.Device(ends);
    const Box screen = {0, 0, lastColumn, lastRow};
    if (!screen.Holds(device.left, device.top) || !screen.Holds(device.right, device.bottom)) return "";
    for (const auto& [x, y] : {std::pair{device.left, device.top}, std::pair{device.right, device.bottom}}) {
        const uint8_t was = before.Pixel(x, y), is = after.Pixel(x, y);
        // Each end must show the colour applied once. In XOR mode an end drawn twice would be back
        // at its old value and is reported.
        if (is != Drawn(state, was))
            return std::string(egadrv::operationTable[action.slot].name) + " " + ends.Text() + ": its end at " +
                   At(x, y, was, is) + ", not " + std::to_string(Drawn(state, was));
    }
    return "";
}

}  // namespace

Screen Screen::Of(const pc::Ega& ega) {
    Screen screen;
    for (int plane = 0; plane < 4; ++plane) std::memcpy(screen.planes[plane].data(), ega.planes[plane].data(), bytes);
    return screen;
}

// Colours run from 1 to 14, so a pixel set to 0 or to 15 is a visible change wherever it lands.
// Neighbours in a row differ, and each row is shifted by three: pixel (639, 199) has 1 + 1236 % 14
// = 5.
Screen Screen::Ground() {
    Screen screen;
    for (int y = 0; y <= lastRow; ++y)
        for (int x = 0; x <= lastColumn; ++x) screen.SetPixel(x, y, static_cast<uint8_t>(1 + (x + 3 * y) % 14));
    return screen;
}

// Copies back the same number of bytes per plane that Of reads; whatever the adapter's planes hold
// beyond that is left untouched.
void Screen::Into(pc::Ega& ega) const {
    for (int plane = 0; plane < 4; ++plane) std::memcpy(ega.planes[plane].data(), planes[plane].data(), bytes);
}

void Screen::SetPixel(int x, int y, uint8_t value) {
    const int offset = 80 * y + x / 8;
    // The leftmost pixel of a byte is its top bit. Pixel (10, 2) lies at offset 161 under mask
    // 0x20, and value 5 sets that bit in planes 0 and 2 and clears it in planes 1 and 3.
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int plane = 0; plane < 4; ++plane)
        planes[plane][offset] = static_cast<uint8_t>((planes[plane][offset] & ~bit) | ((value >> plane) & 1 ? bit : 0));
}

uint8_t Screen::Pixel(int x, int y) const {
    const int offset = 80 * y + x / 8, bit = 7 - (x & 7);
    uint8_t value = 0;
    // Bit n of the value comes from plane n, the reverse of SetPixel.
    for (int plane = 0; plane < 4; ++plane)
        value |= static_cast<uint8_t>(((planes[plane][offset] >> bit) & 1) << plane);
    return value;
}

// The search goes row by row from the top left, so the pixel named is the topmost change, and the
// leftmost in that row.
std::string FirstChangedPixel(const Screen& before, const Screen& after) {
    if (before == after) return "";
    for (int y = 0; y <= lastRow; ++y)
        for (int x = 0; x <= lastColumn; ++x)
            if (before.Pixel(x, y) != after.Pixel(x, y)) return At(x, y, before.Pixel(x, y), after.Pixel(x, y));
    return "";
}

std::string DrawnFault(const Action& action, const egadrv::DriverState& state, const Screen& before,
                       const Screen& after) {
    if (action.kind != Action::Kind::call) return "";
    const Mapping map(state);
    // An empty window, or one whose mapped corners leave the 16-bit range, gets no verdict, so an
    // empty result does not prove the drawing right.
    if (!map.Exact()) return "";
    std::string fault = ClipFault(action, map, before, after);
    if (fault.empty()) fault = RectFault(action, state, map, before, after);
    if (fault.empty()) fault = LineEndFault(action, state, map, before, after);
    return fault;
}

// RectFault relies on this list: a name added here must have its four corners as the first four
// pieces, and is held to the FillRect result unless it gets a case of its own there.
bool IsRectangle(std::string_view name) { return AnyOf(name, {"EraseRect", "FillRect", "InvertRect"}); }

// The list names the exceptions, so a newly added operation counts as drawing in the mode until it
// is entered here.
bool DrawsInTheMode(std::string_view name) {
    return !AnyOf(name, {"OpenGraphics", "CloseGraphics", "AllocateBuffers", "ReleaseBuffers", "EraseRect",
                         "PlaceCursor", "SetCursorStyle", "RestoreScreenArea"});
}

}  // namespace calls
