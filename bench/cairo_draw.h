// The reference drawing: cairo on a 640 x 200 RGB24 image surface, no
// antialiasing, the EGA's 16 default colours. OR drawing is cairo's OVER and XOR
// its DIFFERENCE. Lines are one pixel wide with square caps through pixel
// centres, so that both end points are drawn as the driver draws them; corners
// are inclusive as the driver's are.
#pragma once

#include <cstdint>

struct _cairo;
struct _cairo_surface;

namespace bench {

class CairoScreen {
  public:
    CairoScreen();
    ~CairoScreen();
    CairoScreen(const CairoScreen&) = delete;
    CairoScreen& operator=(const CairoScreen&) = delete;

    void Colour(int n);  // 0..15; others are ignored, as SetColour ignores them
    void Xor(bool on);
    void Clip(long left, long top, long right, long bottom);
    void Clear();

    void Line(long x1, long y1, long x2, long y2);
    void DashedLine(long x1, long y1, long x2, long y2);
    void Rect(long x1, long y1, long x2, long y2);

    // Makes sure every drawing call has reached the pixels.
    void Flush();
    bool WritePng(const char* path);
    const uint8_t* Pixels();

  private:
    _cairo_surface* surface_;
    _cairo* cr_;
};

}  // namespace bench
