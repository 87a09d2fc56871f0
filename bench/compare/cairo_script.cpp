// The yardstick for `egadrv run`: reads the same call script and draws it with
// cairo on a 640 x 200 RGB24 surface without antialiasing, one shape at a time
// as the script gives them or, with --batch, the shapes of one kind, colour,
// mode and clip window in one path, stroked or filled when the next statement
// is another (the same shapes in OR mode, crossings rounded as cairo_draw.h
// says). It knows just the statements the
// comparison scripts use: OpenGraphics, SetClipWindow, SetColour, SetOrMode,
// SetXorMode, DrawLine, DrawDashedLine, FillRect; anything else is an error.
//   egadrv_cairo_script SCRIPT [--batch] [--png FILE] [--pixels FILE]
// --pixels writes the screen as `egadrv run --pixels` does, a byte a pixel, 16
// for a colour not in the palette.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/cairo_draw.h"

namespace {

// The words after the name: at most four integers.
int Numbers(const char* at, long* numbers) {
    int n = 0;
    for (char* end = nullptr; n < 4; ++n, at = end) {
        numbers[n] = std::strtol(at, &end, 0);
        if (end == at) break;
    }
    return n;
}

bool Is(const char* line, size_t length, const char* name) {
    const size_t n = std::strlen(name);
    return length >= n && std::memcmp(line, name, n) == 0 && (length == n || line[n] == ' ' || line[n] == '\t');
}

// The kind of the shapes in the path, drawn when the kind changes or
// anything else is set.
enum class Pending { none, lines, dashed, rects };

void Draw(bench::CairoScreen& screen, Pending& pending) {
    if (pending == Pending::lines || pending == Pending::dashed) {
        screen.Dashed(pending == Pending::dashed);
        screen.Stroke();
        screen.Dashed(false);
    } else if (pending == Pending::rects) {
        screen.Fill();
    }
    pending = Pending::none;
}

}  // namespace

int main(int argc, char** argv) {
    bool batch = false, usage = argc < 2;
    const char* png = nullptr;
    const char* pixels = nullptr;
    for (int i = 2; i < argc && !usage; ++i) {
        if (std::strcmp(argv[i], "--batch") == 0) {
            batch = true;
        } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else if (std::strcmp(argv[i], "--pixels") == 0 && i + 1 < argc) {
            pixels = argv[++i];
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: egadrv_cairo_script SCRIPT [--batch] [--png FILE] [--pixels FILE]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the script\n", argv[1]);
        return 2;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    bench::CairoScreen screen;
    Pending pending = Pending::none;
    // Adds a shape of `kind`, drawing what the path held first if it was
    // another kind, and the shape itself unless batching.
    const auto add = [&](Pending kind, auto addShape) {
        if (pending != kind) Draw(screen, pending);
        addShape();
        pending = kind;
        if (!batch) Draw(screen, pending);
    };
    long n[4];
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const char* line = text.data() + at;
        const size_t length = end - at;
        at = end + 1;
        ++number;
        while (*line == ' ' || *line == '\t') ++line;
        if (length == 0 || *line == '#' || *line == '\n' || *line == '\r') continue;
        const char* args = std::strpbrk(line, " \t\n");
        const int count = args ? Numbers(args, n) : 0;
        if (Is(line, length, "DrawLine") && count == 4) {
            add(Pending::lines, [&] { screen.AddLine(n[0], n[1], n[2], n[3]); });
        } else if (Is(line, length, "FillRect") && count == 4) {
            add(Pending::rects, [&] { screen.AddRect(n[0], n[1], n[2], n[3]); });
        } else if (Is(line, length, "DrawDashedLine") && count == 4) {
            add(Pending::dashed, [&] { screen.AddLine(n[0], n[1], n[2], n[3]); });
        } else if (Is(line, length, "SetColour") && count == 1) {
            Draw(screen, pending);
            screen.Colour(static_cast<int>(n[0]));
        } else if (Is(line, length, "SetClipWindow") && count == 4) {
            Draw(screen, pending);
            screen.Clip(n[0], n[1], n[2], n[3]);
        } else if (Is(line, length, "SetOrMode")) {
            Draw(screen, pending);
            screen.Xor(false);
        } else if (Is(line, length, "SetXorMode")) {
            Draw(screen, pending);
            screen.Xor(true);
        } else if (!Is(line, length, "OpenGraphics")) {
            std::fprintf(stderr, "%s:%d: not a statement this program knows\n", argv[1], number);
            return 2;
        }
    }
    Draw(screen, pending);
    if (png && !screen.WritePng(png)) {
        std::fprintf(stderr, "%s: cannot write\n", png);
        return 3;
    }
    if (pixels) {
        const std::vector<uint8_t> values = screen.Values();
        std::ofstream out(pixels, std::ios::binary);
        if (!out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size())) ||
            !out.flush()) {
            std::fprintf(stderr, "%s: cannot write\n", pixels);
            return 3;
        }
    }
    return 0;
}
