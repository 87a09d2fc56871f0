// The reference drawing: cairo on a 640 x 200 RGB24 image surface, no
// antialiasing, the EGA's 16 default colours. OR drawing is cairo's OVER and XOR
// its DIFFERENCE. Lines are one pixel wide with square caps through pixel
// centres, so that both end points are drawn as the driver draws them; corners
// are inclusive as the driver's are. Shapes are given in pixel centres: the
// centre of pixel (x, y) is (x + 0.5, y + 0.5).
#pragma once

#include <cstdint>
#include <span>

struct _cairo;
struct _cairo_surface;

namespace bench {

struct Point {
    double x, y;
};

// A one-bit picture as cairo's A1 mask: rows of bytes, bit 7 the leftmost
// pixel, as the driver's fonts and bitmaps are laid out.
class A1Mask {
  public:
    A1Mask(int width, int height, std::span<const uint8_t> rows, int bytesPerRow);
    ~A1Mask();
    A1Mask(const A1Mask&) = delete;
    A1Mask& operator=(const A1Mask&) = delete;
    _cairo_surface* surface() const { return surface_; }

  private:
    _cairo_surface* surface_;
};

// Where a mask pixel lands: device x = xx u + xy v + x0, y = yx u + yy v + y0
// for mask pixel corner (u, v).
struct Placement {
    double xx, yx, xy, yy, x0, y0;
};

class CairoScreen {
  public:
    CairoScreen();
    ~CairoScreen();
    CairoScreen(const CairoScreen&) = delete;
    CairoScreen& operator=(const CairoScreen&) = delete;

    size_t shapes = SIZE_MAX;  // of each batch a picture draws (bench::Batch)

    void Colour(int n);  // 0..15; others are ignored, as SetColour ignores them
    void Xor(bool on);
    void Clip(long left, long top, long right, long bottom);
    void Clear();

    void Line(long x1, long y1, long x2, long y2);
    void DashedLine(long x1, long y1, long x2, long y2);
    void Rect(long x1, long y1, long x2, long y2);
    // One-pixel segments between pixel centres, stroked together.
    void Segments(std::span<const Point> ends);
    void Circle(Point centre, double r);
    void Disc(Point centre, double r);
    void Polygon(std::span<const Point> corners);
    // The piece of the ring between the radii from angle `from` to `to`
    // (radians, growing clockwise on the screen).
    void RingPiece(Point centre, double inner, double outer, double from, double to);
    void Mask(const A1Mask& mask, const Placement& at);
    // A copy of the area's pixels kept in a surface of its own, and put back.
    void SaveArea(long x1, long y1, long x2, long y2);
    void RestoreArea();
    // Every pixel from 4-bit values, row 0 first, in the palette.
    void ShowValues(std::span<const uint8_t> values);

    // Makes sure every drawing call has reached the pixels.
    void Flush();
    bool WritePng(const char* path);
    const uint8_t* Pixels();

  private:
    _cairo_surface* surface_;
    _cairo* cr_;
    _cairo_surface* saved_ = nullptr;
    long savedX_ = 0, savedY_ = 0;
};

}  // namespace bench
