// The random drawing of the comparison scripts, shared by egadrv_script_gen,
// which writes it as a call script, and the bench's in-process limits, which
// draw the same lines.
#pragma once

#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

struct ScriptShape {
    int colour;  // to set before the shape, or 0 to keep the last
    int x1, y1, x2, y2;
};

// Lines between any two points of the screen, or rectangles with any two
// corners on it, in order (FillRect rejects reversed ones). The colour, never
// 0, is set before the first shape and then before every `colourEvery`-th.
inline std::vector<ScriptShape> ScriptShapes(bool rects, long count, unsigned seed, long colourEvery) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, 639), y(0, 199), colour(1, 15);
    std::vector<ScriptShape> shapes;
    for (long i = 0; i < count; ++i) {
        ScriptShape s{};
        if (i % colourEvery == 0) s.colour = colour(random);
        s.x1 = x(random), s.y1 = y(random), s.x2 = x(random), s.y2 = y(random);
        if (rects) {
            if (s.x1 > s.x2) std::swap(s.x1, s.x2);
            if (s.y1 > s.y2) std::swap(s.y1, s.y2);
        }
        shapes.push_back(s);
    }
    return shapes;
}

}  // namespace bench
