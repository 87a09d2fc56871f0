// What the text tests share: graphics open with a table for scale 2, a window
// covering the screen at origin (0, 0), the text operations called with host
// strings, the pen read back, and pictures of the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/fixture.h"

namespace testing_egadrv {

using Picture = std::vector<std::string>;  // rows of '#' (lit) and '.'

class TextTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        if (IsSkipped()) return;
        Open(2);
        Window(0, 0, 639, 199);
    }
    void Clear() {
        for (auto& plane : ega().planes) plane.fill(0);
    }
    static uint16_t W(int v) { return static_cast<uint16_t>(v); }
    static std::string Bytes(std::initializer_list<int> bytes) {
        std::string s;
        for (int b : bytes) s.push_back(static_cast<char>(b));
        return s;
    }

    // Counted-string forms: DrawText, DrawTextRel, DrawStrokeText, DrawStrokeTextRel;
    // `size` only for the stroke forms.
    void Text(const char* op, std::string_view s, int x, int y) {
        host::Far at = host->PlaceCountedString(s);
        Call(op, {at.segment, at.offset, W(x), W(y)});
    }
    void Stroke(const char* op, std::string_view s, int x, int y, int size) {
        host::Far at = host->PlaceCountedString(s);
        Call(op, {at.segment, at.offset, W(x), W(y), W(size)});
    }
    // The bytes as they stand, count included.
    void StrokeBytes(const char* op, std::vector<uint8_t> bytes, int x, int y, int size) {
        host::Far at = host->Place(bytes);
        Call(op, {at.segment, at.offset, W(x), W(y), W(size)});
    }
    void Escape(int x = 0, int y = 0) { StrokeBytes("DrawStrokeText", {0x00, 0xFF}, x, y, 1); }
    // NUL-terminated forms, maxLen first.
    void TextC(const char* op, int maxLen, std::string_view s, int x, int y) {
        host::Far at = host->PlaceCString(s);
        Call(op, {W(maxLen), at.segment, at.offset, W(x), W(y)});
    }
    void StrokeC(const char* op, int maxLen, std::string_view s, int x, int y, int size) {
        host::Far at = host->PlaceCString(s);
        Call(op, {W(maxLen), at.segment, at.offset, W(x), W(y), W(size)});
    }

    // The pen, found by the pixel a zero-length line plots there; the screen is
    // cleared and the scale set to 1 on the way.
    std::string Pen() {
        Call("SetScale", {1});
        Clear();
        Call("DrawLineRel", {0, 0});
        std::vector<std::string> lit = Lit(0, 0, 639, 199);
        return lit.size() == 1 ? lit[0] : "off the screen";
    }
    void Pen(int x, int y) { Call("MoveTo", {W(x), W(y)}); }

    // The screen from (x, y), as many rows and columns as `like` has.
    Picture Shot(int x, int y, const Picture& like) {
        Picture shot;
        for (size_t r = 0; r < like.size(); ++r) {
            std::string row;
            for (size_t c = 0; c < like[r].size(); ++c) row.push_back(Pixel(x + int(c), y + int(r)) != 0 ? '#' : '.');
            shot.push_back(row);
        }
        return shot;
    }
    static int LitIn(const Picture& p) {
        int n = 0;
        for (const std::string& row : p)
            for (char c : row) n += c == '#';
        return n;
    }
    // Everything lit, "x,y" in row order.
    std::vector<std::string> Screen() { return Lit(0, 0, 639, 199); }
};

}  // namespace testing_egadrv
