// The reference drawing: cairo on a 640 x 200 RGB24 image surface, no
// antialiasing, the EGA's 16 default colours. OR drawing is cairo's OVER and XOR
// its DIFFERENCE. Lines are one pixel wide with square caps through pixel
// centres, so that both end points are drawn as the driver draws them; corners
// are inclusive as the driver's are. Shapes are given in pixel centres: the
// centre of pixel (x, y) is (x + 0.5, y + 0.5).
//
// Each shape is drawn on its own (Line, Rect, ...), or added to one path
// (AddLine, AddRect, ...) that Stroke or Fill draws at once: cairo's batching,
// the same shapes where they share a colour and are drawn OVER, though where
// the edges of one path cross cairo rounds them a little differently (some
// pixels in a thousand of a screen of lines). Drawn with DIFFERENCE in white,
// shapes that overlap cancel as the driver's XOR does only when each is drawn
// alone, or when their path is filled even-odd.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct _cairo;
struct _cairo_surface;
struct _cairo_pattern;

namespace bench {

struct Point {
    double x, y;
};

// A one-bit picture as cairo's A1 mask: rows of bytes, bit 7 the leftmost
// pixel, as the driver's fonts and bitmaps are laid out. It keeps a pattern
// of its own (nearest filter) for drawing it without making one a time.
class A1Mask {
  public:
    A1Mask(int width, int height, std::span<const uint8_t> rows, int bytesPerRow);
    ~A1Mask();
    A1Mask(const A1Mask&) = delete;
    A1Mask& operator=(const A1Mask&) = delete;
    _cairo_surface* surface() const { return surface_; }
    _cairo_pattern* pattern() const { return pattern_; }
    // New pixels for the whole mask, as the constructor takes them.
    void Write(std::span<const uint8_t> rows, int bytesPerRow);

  private:
    _cairo_surface* surface_;
    _cairo_pattern* pattern_;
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

    void Colour(int n);  // 0..15 as SetColour takes them; others are ignored, as SetColour ignores them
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
    void Paint();

    // The shapes above added to the path, drawn by the next Stroke or Fill.
    void AddLine(long x1, long y1, long x2, long y2);
    void AddRect(long x1, long y1, long x2, long y2);
    void AddSegments(std::span<const Point> ends);
    void AddCircle(Point centre, double r);
    void AddPolygon(std::span<const Point> corners);
    void AddRingPiece(Point centre, double inner, double outer, double from, double to);
    void Stroke();
    void Fill(bool evenOdd = false);
    // Strokes dashed as DashedLine's until turned off.
    void Dashed(bool on);

    // The mask through a pattern made for this call, or through its own.
    void Mask(const A1Mask& mask, const Placement& at);
    void MaskKept(const A1Mask& mask, const Placement& at);
    // A copy of the area's pixels kept in a surface of its own, and put back;
    // the copy through a context made for it, or through one kept with the
    // surface while the area's size stays.
    void SaveArea(long x1, long y1, long x2, long y2, bool keptContext = false);
    void RestoreArea();
    // Every pixel from 4-bit values, row 0 first, in the palette.
    void ShowValues(std::span<const uint8_t> values);
    // The pixels as 4-bit values, row 0 first; 16 for a colour not in the
    // palette.
    std::vector<uint8_t> Values();

    // Makes sure every drawing call has reached the pixels.
    void Flush();
    bool WritePng(const char* path);
    const uint8_t* Pixels();

  private:
    _cairo_surface* surface_;
    _cairo* cr_;
    _cairo_surface* saved_ = nullptr;
    _cairo* savedCr_ = nullptr;
    long savedX_ = 0, savedY_ = 0;
};

}  // namespace bench
