#include "bench/cairo_draw.h"

#include <cairo.h>

namespace bench {
namespace {

// The EGA's default palette, as 0xRRGGBB.
constexpr uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

double Channel(uint32_t rgb, int shift) { return ((rgb >> shift) & 0xFF) / 255.0; }

}  // namespace

CairoScreen::CairoScreen()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 200)), cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr_, 1.0);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    Clear();
    Colour(15);
}

CairoScreen::~CairoScreen() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CairoScreen::Colour(int n) {
    if (n < 0 || n > 15) return;
    cairo_set_source_rgb(cr_, Channel(palette[n], 16), Channel(palette[n], 8), Channel(palette[n], 0));
}

void CairoScreen::Xor(bool on) { cairo_set_operator(cr_, on ? CAIRO_OPERATOR_DIFFERENCE : CAIRO_OPERATOR_OVER); }

void CairoScreen::Clip(long left, long top, long right, long bottom) {
    cairo_reset_clip(cr_);
    cairo_rectangle(cr_, left, top, right - left + 1, bottom - top + 1);
    cairo_clip(cr_);
}

void CairoScreen::Clear() {
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void CairoScreen::Line(long x1, long y1, long x2, long y2) {
    cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
    cairo_stroke(cr_);
}

// Two pixels drawn, two left, as the driver's dash pattern.
void CairoScreen::DashedLine(long x1, long y1, long x2, long y2) {
    static const double dashes[] = {2.0, 2.0};
    cairo_set_dash(cr_, dashes, 2, 0);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    Line(x1, y1, x2, y2);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void CairoScreen::Rect(long x1, long y1, long x2, long y2) {
    cairo_rectangle(cr_, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    cairo_fill(cr_);
}

void CairoScreen::Flush() { cairo_surface_flush(surface_); }

bool CairoScreen::WritePng(const char* path) {
    Flush();
    return cairo_surface_write_to_png(surface_, path) == CAIRO_STATUS_SUCCESS;
}

const uint8_t* CairoScreen::Pixels() {
    Flush();
    return cairo_image_surface_get_data(surface_);
}

}  // namespace bench
