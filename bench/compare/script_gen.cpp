// Writes a call script of random drawing for the whole-process comparison:
//   egadrv_script_gen lines|dashed|rects COUNT [SEED]
// Lines run between any two points of the screen; rectangles have any two
// corners on it. The colour changes every 50 shapes, never to 0.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: egadrv_script_gen lines|dashed|rects COUNT [SEED]\n");
        return 2;
    }
    const std::string_view kind = argv[1];
    const char* operation = kind == "lines" ? "DrawLine" : kind == "dashed" ? "DrawDashedLine" : "FillRect";
    if (kind != "lines" && kind != "dashed" && kind != "rects") {
        std::fprintf(stderr, "egadrv_script_gen: unknown kind '%s'\n", argv[1]);
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 2024u);
    std::uniform_int_distribution<int> x(0, 639), y(0, 199), colour(1, 15);

    std::printf("# %ld random %s\nOpenGraphics 1\nSetClipWindow 0 0 639 199\n", count, argv[1]);
    for (long i = 0; i < count; ++i) {
        if (i % 50 == 0) std::printf("SetColour %d\n", colour(random));
        int x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
        if (kind == "rects") {
            // Corners come in order: FillRect rejects reversed ones.
            if (x1 > x2) std::swap(x1, x2);
            if (y1 > y2) std::swap(y1, y2);
        }
        std::printf("%s %d %d %d %d\n", operation, x1, y1, x2, y2);
    }
    return 0;
}
