#include "driver/vector/bold_lines.h"

#include "driver/frame/driver_state.h"
#include "driver/vector/lines.h"

namespace egadrv {

namespace {

// The outer strokes' offsets from the line's start and end at scale 1, by
// slope class; at scale 2 each is twice as far, the logical size of one device
// pixel.
// clang-format off
constexpr int8_t boldOffsets[4][8] = {
    //   stroke 1: start  end      stroke 2: start  end
    {-1,  0, -1,  0,   1,  0,  1,  0},  // steep
    { 0, -1,  0, -1,   0,  1,  0,  1},  // shallow
    {-1,  0,  0, -1,   0,  1,  1,  0},  // 45 degrees, dx and dy of opposite signs
    { 0, -1,  1,  0,  -1,  0,  0,  1},  // 45 degrees, dx and dy of the same sign
};
// clang-format on

constexpr uint8_t steep = 0, shallow = 1, diagonalOpposite = 2, diagonalSame = 3;

uint8_t SlopeClass(int16_t dx, int16_t dy) {
    if (dx == 0) return steep;  // vertical, and a single point
    if (dy == 0) return shallow;
    int16_t ax = Abs16(dx), ay = Abs16(dy);
    if (ax < ay) return steep;
    if (ax > ay) return shallow;
    return (dx < 0) == (dy < 0) ? diagonalSame : diagonalOpposite;
}

}  // namespace

// Axis-aligned lines draw their second stroke backwards, from the far end.
void DrawBoldLineRel(int16_t dx, int16_t dy) {
    if (state.view.scale > 2) {
        DrawLineRel(dx, dy);
        return;
    }
    const int8_t* offsets = boldOffsets[SlopeClass(dx, dy)];
    int16_t o[8];
    for (uint8_t k = 0; k < 8; ++k) o[k] = static_cast<int16_t>(offsets[k] * state.view.scale);
    int16_t px = state.view.penX, py = state.view.penY;
    int16_t qx = Add16(px, dx), qy = Add16(py, dy);
    DrawLine(Add16(px, o[0]), Add16(py, o[1]), Add16(qx, o[2]), Add16(qy, o[3]));
    if (dx == 0 || dy == 0)
        DrawLine(Add16(qx, o[6]), Add16(qy, o[7]), Add16(px, o[4]), Add16(py, o[5]));
    else
        DrawLine(Add16(px, o[4]), Add16(py, o[5]), Add16(qx, o[6]), Add16(qy, o[7]));
    DrawLine(px, py, qx, qy);
}

void DrawBoldLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    MoveTo(x1, y1);
    DrawBoldLineRel(Sub16(x2, x1), Sub16(y2, y1));
}

}  // namespace egadrv
