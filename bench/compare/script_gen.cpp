// Writes a call script of random drawing for the whole-process comparison:
//   egadrv_script_gen lines|dashed|rects COUNT [SEED [COLOUR_EVERY]]
// Lines run between any two points of the screen; rectangles have any two
// corners on it. The colour changes every COLOUR_EVERY shapes (50), never to 0.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/compare/script_shapes.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: egadrv_script_gen lines|dashed|rects COUNT [SEED [COLOUR_EVERY]]\n");
        return 2;
    }
    const std::string_view kind = argv[1];
    const char* operation = kind == "lines" ? "DrawLine" : kind == "dashed" ? "DrawDashedLine" : "FillRect";
    if (kind != "lines" && kind != "dashed" && kind != "rects") {
        std::fprintf(stderr, "egadrv_script_gen: unknown kind '%s'\n", argv[1]);
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    const auto seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 2024u;
    const long colourEvery = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 50;
    if (count < 0 || colourEvery < 1) {
        std::fprintf(stderr, "egadrv_script_gen: COUNT must be at least 0 and COLOUR_EVERY at least 1\n");
        return 2;
    }

    std::printf("# %ld random %s, the colour every %ld\nOpenGraphics 1\nSetClipWindow 0 0 639 199\n", count, argv[1],
                colourEvery);
    for (const bench::ScriptShape& s : bench::ScriptShapes(kind == "rects", count, seed, colourEvery)) {
        if (s.colour) std::printf("SetColour %d\n", s.colour);
        std::printf("%s %d %d %d %d\n", operation, s.x1, s.y1, s.x2, s.y2);
    }
    return 0;
}
