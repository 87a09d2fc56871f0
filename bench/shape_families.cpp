// Shapes with arguments drawn once: circles and discs of radius 5..40 anywhere
// on the screen (many cut by its edges), filled wide lines of width 9 at general
// slopes, thick arcs each within one half of its ring. cairo draws each as its
// own shape, in pixel centres, sized to cover the pixels the driver's shape
// covers, one at a time or all in one path.
#include <cmath>
#include <random>
#include <vector>

#include "bench/family.h"

namespace bench {
namespace {

uint16_t W(int v) { return static_cast<uint16_t>(v); }

Point Centre(int x, int y) { return {x + 0.5, y + 0.5}; }

struct Round {
    int x, y, r;
};

// 1,000 centres on the screen, radii 5..40.
const std::vector<Round>& Rounds() {
    static const std::vector<Round> rounds = [] {
        std::mt19937 random(2);
        std::vector<Round> v(1000);
        for (Round& o : v) {
            o.r = 5 + int(random() % 36);
            o.x = int(random() % 640);
            o.y = int(random() % 200);
        }
        return v;
    }();
    return rounds;
}

void DrawOvals(DriverScreen& s, uint16_t fill) {
    static const uint8_t slot = Slot("DrawOval");
    for (const Round& o : Batch(Rounds(), s.shapes)) s.Call(slot, {W(o.x), W(o.y), W(o.r), W(o.r), fill});
}

struct Band {
    int x1, y1, x2, y2;
};

constexpr int bandWidth = 9;

// 1,000 bands with ends on the screen, none horizontal, vertical or at 45
// degrees: those are drawn as rectangles and diagonal lines.
const std::vector<Band>& Bands() {
    static const std::vector<Band> bands = [] {
        std::mt19937 random(1);
        std::vector<Band> v;
        while (v.size() < 1000) {
            Band b = {int(random() % 640), int(random() % 200), int(random() % 640), int(random() % 200)};
            if (b.x1 == b.x2 || b.y1 == b.y2 || std::abs(b.x1 - b.x2) == std::abs(b.y1 - b.y2)) continue;
            v.push_back(b);
        }
        return v;
    }();
    return bands;
}

struct ThickArc {
    int cx, cy, sx, sy, ex, ey, r, width;
};

// 200 arcs, each start and end point strictly on one side of the centre.
const std::vector<ThickArc>& Arcs() {
    static const std::vector<ThickArc> arcs = [] {
        std::mt19937 random(3);
        std::vector<ThickArc> v(200);
        for (size_t i = 0; i < v.size(); ++i) {
            ThickArc& a = v[i];
            const int side = i % 2 ? 1 : -1;
            a.cx = int(random() % 640);
            a.cy = int(random() % 200);
            a.sx = a.cx + side * (1 + int(random() % 99));
            a.ex = a.cx + side * (1 + int(random() % 99));
            a.sy = a.cy - int(random() % 100);
            a.ey = a.cy + int(random() % 100);
            a.r = 10 + int(random() % 40);
            a.width = 3 + int(random() % 20);
        }
        return v;
    }();
    return arcs;
}

// Angles in radians growing clockwise on the screen, those of the left half
// from pi/2 to 3 pi/2 so that each piece runs from the smaller to the larger.
double Angle(int vx, int vy) {
    const double a = std::atan2(vy, vx);
    return vx < 0 && a < 0 ? a + 2 * M_PI : a;
}

void Circles(CairoScreen& c, bool batched) {
    DrawShapes(
        Batch(Rounds(), c.shapes), batched, [&](const Round& o) { c.AddCircle(Centre(o.x, o.y), o.r); },
        [&] { c.Stroke(); });
}

void Discs(CairoScreen& c, bool batched) {
    DrawShapes(
        Batch(Rounds(), c.shapes), batched, [&](const Round& o) { c.AddCircle(Centre(o.x, o.y), o.r + 0.5); },
        [&] { c.Fill(); });
}

// The band's corners half a width to either side of the end points, and half a
// pixel beyond them along the line, where the driver's band ends on the last
// pixel of its centre line.
void WideLines(CairoScreen& c, bool batched, bool evenOdd) {
    const auto add = [&](const Band& b) {
        const double dx = b.x2 - b.x1, dy = b.y2 - b.y1, length = std::hypot(dx, dy);
        const double ux = dx / length, uy = dy / length, half = bandWidth / 2.0;
        const Point p1 = {b.x1 + 0.5 - 0.5 * ux, b.y1 + 0.5 - 0.5 * uy};
        const Point p2 = {b.x2 + 0.5 + 0.5 * ux, b.y2 + 0.5 + 0.5 * uy};
        const double ox = -uy * half, oy = ux * half;
        const Point corners[4] = {
            {p1.x + ox, p1.y + oy}, {p2.x + ox, p2.y + oy}, {p2.x - ox, p2.y - oy}, {p1.x - ox, p1.y - oy}};
        c.AddPolygon(corners);
    };
    DrawShapes(Batch(Bands(), c.shapes), batched, add, [&] { c.Fill(evenOdd); });
}

// The ring from r to r + (width | 1) - 1, both radii inclusive.
void ThickArcs(CairoScreen& c, bool batched) {
    const auto add = [&](const ThickArc& a) {
        const double from = Angle(a.sx - a.cx, a.sy - a.cy), to = Angle(a.ex - a.cx, a.ey - a.cy);
        const int outer = a.r + (a.width | 1) - 1;
        c.AddRingPiece(Centre(a.cx, a.cy), a.r - 0.5, outer + 0.5, std::min(from, to), std::max(from, to));
    };
    DrawShapes(Batch(Arcs(), c.shapes), batched, add, [&] { c.Fill(); });
}

}  // namespace

void CirclesDriver(DriverScreen& s) { DrawOvals(s, 0); }
void CirclesEachCairo(CairoScreen& c) { Circles(c, false); }
void CirclesBatchedCairo(CairoScreen& c) { Circles(c, true); }

void DiscsDriver(DriverScreen& s) { DrawOvals(s, 1); }
void DiscsEachCairo(CairoScreen& c) { Discs(c, false); }
void DiscsBatchedCairo(CairoScreen& c) { Discs(c, true); }

void WideLinesDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("DrawWideLine");
    for (const Band& b : Batch(Bands(), s.shapes)) s.Call(slot, {W(b.x1), W(b.y1), W(b.x2), W(b.y2), W(bandWidth), 1});
}
void WideLinesEachCairo(CairoScreen& c) { WideLines(c, false, false); }
void WideLinesBatchedCairo(CairoScreen& c) { WideLines(c, true, false); }
void WideLinesEvenOddCairo(CairoScreen& c) { WideLines(c, true, true); }

void ThickArcsDriver(DriverScreen& s) {
    static const uint8_t slot = Slot("DrawThickArc");
    for (const ThickArc& a : Batch(Arcs(), s.shapes))
        s.Call(slot, {W(a.cx), W(a.cy), W(a.sx), W(a.sy), W(a.ex), W(a.ey), W(a.r), W(a.width)});
}

void ThickArcsEachCairo(CairoScreen& c) { ThickArcs(c, false); }
void ThickArcsBatchedCairo(CairoScreen& c) { ThickArcs(c, true); }

}  // namespace bench
