/*
 * Draws the benchmarks' shapes with cairo into one image surface through one long-lived context.
 * The single-shape calls are an Add call followed by Stroke or Fill, so both ways of drawing share
 * the same geometry. Colour, operator, clip and dash stay set in the context until changed, while
 * Clear and RestoreArea put back what they alter. Code that touches the surface's bytes directly
 * flushes cairo first and, after writing, marks the surface dirty. Values turns pixels back into
 * palette indexes, which works because nothing is antialiased.
 */
#include "bench/cairo_draw.h"

#include <cairo.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "driver/display/planar.h"

namespace bench {
namespace {

// The EGA's default palette, as 0xRRGGBB.
constexpr uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Takes one byte of the colour as a fraction: 0xAA5500 with shift 8 gives 0x55 / 255, a third.
double Channel(uint32_t rgb, int shift) { return ((rgb >> shift) & 0xFF) / 255.0; }

// Bit 7 first in the driver's bytes; in cairo's A1 words the first pixel is the
// low bit on a little-endian machine and the high bit on a big-endian one.
uint8_t A1Byte(uint8_t b) {
    if constexpr (std::endian::native == std::endian::big) return b;
    // Mirrors the byte bit by bit: 0x80, the leftmost pixel alone, becomes 0x01. The order of the
    // bytes themselves needs no change.
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (((b >> i) & 1) << (7 - i)));
    return r;
}

}  // namespace

A1Mask::A1Mask(int width, int height, std::span<const uint8_t> rows, int bytesPerRow)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_A1, width, height)),
      pattern_(cairo_pattern_create_for_surface(surface_)) {
    cairo_pattern_set_filter(pattern_, CAIRO_FILTER_NEAREST);
    Write(rows, bytesPerRow);
}

// rows must hold the mask's height times bytesPerRow bytes, and bytesPerRow may not exceed cairo's
// stride. The two can differ, as cairo pads rows to four bytes: a mask 9 pixels wide has 2 bytes a
// row here and 4 there.
void A1Mask::Write(std::span<const uint8_t> rows, int bytesPerRow) {
    cairo_surface_flush(surface_);
    uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    for (int y = 0; y < height; ++y)
        for (int j = 0; j < bytesPerRow; ++j)
            data[y * stride + j] = A1Byte(rows[static_cast<size_t>(y * bytesPerRow + j)]);
    // Tells cairo the bytes changed behind its back, so that it uses no stale copy.
    cairo_surface_mark_dirty(surface_);
}

A1Mask::~A1Mask() {
    cairo_pattern_destroy(pattern_);
    cairo_surface_destroy(surface_);
}

CairoScreen::CairoScreen()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 200)), cr_(cairo_create(surface_)) {
    // Keeps each pixel either fully drawn or untouched; blended edges would give colours that
    // Values cannot find in the palette.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr_, 1.0);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    Clear();
    Colour(15);
}

CairoScreen::~CairoScreen() {
    if (savedCr_) cairo_destroy(savedCr_);
    if (saved_) cairo_surface_destroy(saved_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// The colour the driver stores for n, shown in the palette.
void CairoScreen::Colour(int n) {
    if (n < 0 || n > 15) return;
    const uint32_t rgb = palette[egadrv::hardwareColourMap[n]];
    cairo_set_source_rgb(cr_, Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0));
}

// DIFFERENCE subtracts channel by channel and takes the absolute value. White drawn twice restores
// what was there, but 0xAA over 0x55 leaves 0x55 where a bitwise XOR leaves 0xFF.
void CairoScreen::Xor(bool on) { cairo_set_operator(cr_, on ? CAIRO_OPERATOR_DIFFERENCE : CAIRO_OPERATOR_OVER); }

void CairoScreen::Clip(long left, long top, long right, long bottom) {
    // cairo intersects a new clip with the old one, so without the reset the window could only
    // shrink. The rectangle also joins any path still being built, so set the clip before adding
    // shapes.
    cairo_reset_clip(cr_);
    cairo_rectangle(cr_, left, top, right - left + 1, bottom - top + 1);
    cairo_clip(cr_);
}

void CairoScreen::Clear() {
    // The save and restore keep the caller's clip, operator and colour; the reset between them
    // lets the paint reach the whole surface.
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void CairoScreen::Line(long x1, long y1, long x2, long y2) {
    AddLine(x1, y1, x2, y2);
    Stroke();
}

void CairoScreen::DashedLine(long x1, long y1, long x2, long y2) {
    Dashed(true);
    Line(x1, y1, x2, y2);
    Dashed(false);
}

void CairoScreen::Rect(long x1, long y1, long x2, long y2) {
    AddRect(x1, y1, x2, y2);
    Fill();
}

void CairoScreen::Segments(std::span<const Point> ends) {
    AddSegments(ends);
    Stroke();
}

void CairoScreen::Circle(Point centre, double r) {
    AddCircle(centre, r);
    Stroke();
}

void CairoScreen::Disc(Point centre, double r) {
    AddCircle(centre, r);
    Fill();
}

void CairoScreen::Polygon(std::span<const Point> corners) {
    AddPolygon(corners);
    Fill();
}

void CairoScreen::RingPiece(Point centre, double inner, double outer, double from, double to) {
    AddRingPiece(centre, inner, outer, from, to);
    Fill();
}

void CairoScreen::Paint() { cairo_paint(cr_); }

void CairoScreen::AddLine(long x1, long y1, long x2, long y2) {
    // The half moves whole pixel numbers to pixel centres. A line from (3, 5) to (7, 5) runs from
    // 3.5 to 7.5, and its square caps stretch it to 3 and 8, covering pixels 3 to 7.
    cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
    cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
}

void CairoScreen::AddRect(long x1, long y1, long x2, long y2) {
    // The 1 makes the far corner inclusive: 0 to 639 is 640 wide. Edges fall on pixel borders, so
    // no half is added.
    cairo_rectangle(cr_, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

void CairoScreen::AddSegments(std::span<const Point> ends) {
    // Points pair up as start and end, already at pixel centres; an odd last point is ignored.
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
        cairo_move_to(cr_, ends[i].x, ends[i].y);
        cairo_line_to(cr_, ends[i + 1].x, ends[i + 1].y);
    }
}

void CairoScreen::AddCircle(Point centre, double r) {
    // Without a new sub-path cairo would join the previous shape's last point to the start of the
    // arc.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, centre.x, centre.y, r, 0, 2 * M_PI);
}

void CairoScreen::AddPolygon(std::span<const Point> corners) {
    // Leaves no current point, so the first line_to below acts as a move.
    cairo_new_sub_path(cr_);
    for (const Point& p : corners) cairo_line_to(cr_, p.x, p.y);
    cairo_close_path(cr_);
}

void CairoScreen::AddRingPiece(Point centre, double inner, double outer, double from, double to) {
    cairo_new_sub_path(cr_);
    // Goes out along the outer arc and back along the inner one; cairo joins their ends with a
    // straight edge and close_path adds the other. For radii 20 and 10 from 0 to a quarter turn,
    // the offsets from the centre run (20, 0), (0, 20), (0, 10), (10, 0).
    cairo_arc(cr_, centre.x, centre.y, outer, from, to);
    cairo_arc_negative(cr_, centre.x, centre.y, inner, to, from);
    cairo_close_path(cr_);
}

void CairoScreen::Stroke() { cairo_stroke(cr_); }

void CairoScreen::Fill(bool evenOdd) {
    // Set at every fill, so an even-odd fill does not carry over to the next.
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
}

// Two pixels drawn, two left, as the driver's dash pattern; cairo starts the
// pattern again at every move.
void CairoScreen::Dashed(bool on) {
    static const double dashes[] = {2.0, 2.0};
    cairo_set_dash(cr_, dashes, on ? 2 : 0, 0);
    // Square caps would lengthen each dash by half a pixel at both ends, drawing three pixels and
    // leaving one.
    cairo_set_line_cap(cr_, on ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_SQUARE);
}

namespace {

void SetPlacement(cairo_pattern_t* pattern, const Placement& at) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, at.xx, at.yx, at.xy, at.yy, at.x0, at.y0);
    cairo_matrix_invert(&m);  // cairo wants device to mask
    cairo_pattern_set_matrix(pattern, &m);
}

}  // namespace

void CairoScreen::Mask(const A1Mask& mask, const Placement& at) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask.surface());
    SetPlacement(pattern, at);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_mask(cr_, pattern);
    cairo_pattern_destroy(pattern);
}

void CairoScreen::MaskKept(const A1Mask& mask, const Placement& at) {
    // Overwrites the matrix of the mask's own pattern, so a placement lasts only until the next
    // call. The nearest filter was set when the mask was made.
    SetPlacement(mask.pattern(), at);
    cairo_mask(cr_, mask.pattern());
}

void CairoScreen::SaveArea(long x1, long y1, long x2, long y2, bool keptContext) {
    const int width = static_cast<int>(x2 - x1 + 1), height = static_cast<int>(y2 - y1 + 1);
    // A copy of another size cannot be reused. Its context draws into that surface, so both go
    // together.
    if (saved_ &&
        (cairo_image_surface_get_width(saved_) != width || cairo_image_surface_get_height(saved_) != height)) {
        if (savedCr_) cairo_destroy(savedCr_);
        cairo_surface_destroy(saved_);
        saved_ = nullptr;
        savedCr_ = nullptr;
    }
    if (!saved_) saved_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* copy = keptContext && savedCr_ ? savedCr_ : cairo_create(saved_);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    // The shift brings screen pixel (x1, y1) to (0, 0) of the copy.
    cairo_set_source_surface(copy, surface_, -static_cast<double>(x1), -static_cast<double>(y1));
    cairo_paint(copy);
    if (keptContext)
        savedCr_ = copy;
    else
        cairo_destroy(copy);
    savedX_ = x1;
    savedY_ = y1;
}

void CairoScreen::RestoreArea() {
    if (!saved_) return;
    cairo_save(cr_);
    cairo_reset_clip(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, saved_, static_cast<double>(savedX_), static_cast<double>(savedY_));
    // The rectangle confines the drawing: outside the saved picture the source is transparent, and
    // SOURCE would write that over the rest of the screen. The copy is kept, so it can be restored
    // again.
    cairo_rectangle(cr_, savedX_, savedY_, cairo_image_surface_get_width(saved_),
                    cairo_image_surface_get_height(saved_));
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void CairoScreen::ShowValues(std::span<const uint8_t> values) {
    Flush();
    uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Values beyond the screen are ignored, and a short span leaves the remaining pixels as they
    // were. The values index the palette directly, without the map that Colour applies: value 700
    // is pixel 60 of row 1.
    for (size_t i = 0; i < values.size() && i < 640 * 200; ++i) {
        auto* pixel = reinterpret_cast<uint32_t*>(data + (i / 640) * stride) + i % 640;
        *pixel = palette[values[i] & 15];
    }
    cairo_surface_mark_dirty(surface_);
}

std::vector<uint8_t> CairoScreen::Values() {
    Flush();
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> values(640 * 200, 16);
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, data + (i / 640) * stride + 4 * (i % 640), 4);
        for (uint8_t n = 0; n < 16; ++n)
            if ((pixel & 0xFFFFFF) == palette[n]) values[i] = n;
    }
    return values;
}

void CairoScreen::Flush() { cairo_surface_flush(surface_); }

bool CairoScreen::WritePng(const char* path) {
    Flush();
    return cairo_surface_write_to_png(surface_, path) == CAIRO_STATUS_SUCCESS;
}

// The pointer stays the surface's own: later drawing changes what it shows, and it ends with this
// object.
const uint8_t* CairoScreen::Pixels() {
    Flush();
    return cairo_image_surface_get_data(surface_);
}

}  // namespace bench
