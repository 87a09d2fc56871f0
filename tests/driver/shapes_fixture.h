// What the shape tests share: a screen opened at scale 1 with the whole screen
// as window, calls with plain int arguments, and pixel sets to compare.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "tests/fixture.h"

namespace testing_egadrv {

using PixelSet = std::set<std::pair<int, int>>;

class ShapesTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        if (IsSkipped()) return;
        Open(4);
        Window(0, 0, 639, 199);
    }
    PixelSet Screen() {
        PixelSet lit;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x)
                if (Pixel(x, y) != 0) lit.insert({x, y});
        return lit;
    }
    // What one call draws on a clear screen.
    PixelSet Only(const char* name, std::initializer_list<int> words) {
        ClearScreen();
        Op(name, words);
        return Screen();
    }
    // What DrawLine draws through the given end points, all lines together.
    PixelSet Lines(std::initializer_list<std::initializer_list<int>> lines) {
        ClearScreen();
        for (auto l : lines) Op("DrawLine", l);
        return Screen();
    }
    // Adapter register writes so far, all registers together.
    uint64_t RegisterWrites() {
        uint64_t n = 0;
        for (auto c : ega().counters.sequencerWrites) n += c;
        for (auto c : ega().counters.graphicsWrites) n += c;
        return n;
    }
    // Where the pen is: a zero-length line there plots it. Clears the screen.
    PixelSet Pen() { return Only("DrawLineRel", {0, 0}); }
    // The word entries of the span table at the start of the ScratchBuffer.
    std::pair<int16_t, int16_t> Span(int i) {
        host::CallResult r = Call("GetScratchBuffer");
        uint32_t at = pc::Linear(r.dx, r.ax) + 4 * uint32_t(i);
        return {int16_t(machine().ReadWord(at)), int16_t(machine().ReadWord(at + 2))};
    }
    uint16_t ScratchSegment() { return Call("GetScratchBuffer").dx; }
    // Per row, the least and greatest x of a pixel set, filled in between.
    static PixelSet RowHull(const PixelSet& pixels) {
        std::map<int, std::pair<int, int>> rows;
        for (auto [x, y] : pixels) {
            auto [it, fresh] = rows.try_emplace(y, x, x);
            if (!fresh) it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
        }
        PixelSet hull;
        for (auto [y, span] : rows)
            for (int x = span.first; x <= span.second; ++x) hull.insert({x, y});
        return hull;
    }
    static PixelSet Union(const PixelSet& a, const PixelSet& b) {
        PixelSet u = a;
        u.insert(b.begin(), b.end());
        return u;
    }
};

}  // namespace testing_egadrv
