/*
 * Draws stored shapes through the Calls interface and keeps the list they are stored in. DrawShape
 * sets the colour first, then picks the calls by kind; circles, discs and arcs get their radius
 * from Distance. DisplayList holds just the count, while the records themselves go through the
 * platform's StoreShape and LoadShape by index.
 */
#include "dos/draw/shapes.h"

#include "dos/draw/platform.h"

namespace draw {

namespace {

// The counted string that makes the next stroke string's first character a
// special symbol.
constexpr char symbolEscape[] = {0, static_cast<char>(0xFF)};

int16_t Min(int16_t a, int16_t b) { return a < b ? a : b; }
int16_t Max(int16_t a, int16_t b) { return a < b ? b : a; }

// Goes round by relative moves, each side starting where the last one ended. The differences are
// signed, so the corners may come in either order: (10, 10) and (30, 20) give steps of 20, 10, -20
// and -10.
void Outline(Calls& calls, const Shape& s) {
    const int16_t w = static_cast<int16_t>(s.x2 - s.x1), h = static_cast<int16_t>(s.y2 - s.y1);
    calls.MoveTo(s.x1, s.y1);
    calls.DrawLineRel(w, 0);
    calls.DrawLineRel(0, h);
    calls.DrawLineRel(static_cast<int16_t>(-w), 0);
    calls.DrawLineRel(0, static_cast<int16_t>(-h));
}

// The ring's inner radius, so that its middle passes through (x2, y2); the
// arc's start ray points straight up, which both halves of the ring share.
void Arc(Calls& calls, const Shape& s) {
    const int16_t d = Distance(s.x1, s.y1, s.x2, s.y2);
    // Half the width is taken off the distance: 50 with a width of 9 gives 46. A point too near
    // the centre would give zero or less, so the radius is held to at least 1.
    int16_t r = static_cast<int16_t>(d - s.width / 2);
    if (r < 1) r = 1;
    calls.DrawThickArc(s.x1, s.y1, s.x1, static_cast<int16_t>(s.y1 - d), s.x2, s.y2, r, s.width);
}

// |b - a|, held to 32767 so that two squares fit 32 bits.
uint32_t Span(int16_t a, int16_t b) {
    const int32_t d = b > a ? int32_t{b} - a : int32_t{a} - b;
    return static_cast<uint32_t>(d > 32767 ? 32767 : d);
}

}  // namespace

int16_t Distance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const uint32_t dx = Span(x1, x2), dy = Span(y1, y2);
    // Two spans of 32767 give 2147352578, which fits the unsigned 32 bits.
    const uint32_t square = dx * dx + dy * dy;
    // Digit by digit, two bits of the square a step.
    uint32_t rest = square, root = 0;
    // Integer square root without a multiplication. For spans 3 and 4 the square is 25: bit 16
    // leaves rest 9 and root 16, bit 4 does not fit and halves root to 8, and bit 1 fits exactly,
    // giving root 5.
    for (uint32_t bit = uint32_t{1} << 30; bit; bit >>= 2) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    // The root can reach 46339, which int16_t cannot hold.
    return static_cast<int16_t>(root > 32767 ? 32767 : root);
}

void DrawShape(Calls& calls, const Shape& s) {
    calls.SetColour(s.colour);
    switch (s.kind) {
        case Kind::line:
            calls.DrawLine(s.x1, s.y1, s.x2, s.y2);
            break;
        case Kind::dashed:
            calls.DrawDashedLine(s.x1, s.y1, s.x2, s.y2);
            break;
        case Kind::bold:
            calls.DrawBoldLine(s.x1, s.y1, s.x2, s.y2);
            break;
        case Kind::wide:
            calls.DrawWideLine(s.x1, s.y1, s.x2, s.y2, s.width, 2);
            break;
        case Kind::rectangle:
            Outline(calls, s);
            break;
        case Kind::box:
            // The corners are stored as given, so they are sorted here into top left and bottom
            // right.
            calls.FillRect(Min(s.x1, s.x2), Min(s.y1, s.y2), Max(s.x1, s.x2), Max(s.y1, s.y2));
            break;
        case Kind::circle:
        case Kind::disc: {
            const int16_t r = Distance(s.x1, s.y1, s.x2, s.y2);
            calls.DrawOval(s.x1, s.y1, r, r, s.kind == Kind::disc);
            break;
        }
        case Kind::arc:
            Arc(calls, s);
            break;
        case Kind::text:
            calls.DrawText(s.text, s.x1, s.y1);
            break;
        case Kind::symbol:
            // The escape acts on the next stroke string, so no other call may come between this
            // one and the one it falls through to.
            calls.DrawStrokeText(symbolEscape, 0, 0, 1);
            [[fallthrough]];
        case Kind::strokeText:
            calls.DrawStrokeText(s.text, s.x1, s.y1, s.size);
            break;
        case Kind::none:
            break;
    }
}

bool Valid(const Shape& s) {
    // The count byte is compared unsigned, or a count of 128 and up would pass as negative.
    return s.kind != Kind::none && s.kind <= Kind::last && s.colour < 16 && static_cast<uint8_t>(s.text[0]) < textBytes;
}

bool DisplayList::Full() const { return count >= ShapeCapacity(); }

bool DisplayList::Add(const Shape& shape) {
    if (Full()) return false;
    StoreShape(count++, shape);
    return true;
}

Shape DisplayList::At(uint16_t index) const {
    Shape shape;
    LoadShape(index, shape);
    return shape;
}

}  // namespace draw
