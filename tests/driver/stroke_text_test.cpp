// Stroke-font text: the glyph data against the font's rules, whole glyphs pixel
// by pixel, the layout by size, the symbol escape, the hand-off to the bitmap
// font, overbars, the pen, and stroke text clipped and scaled like lines.
#include <functional>

#include "driver/text/stroke_font.h"
#include "tests/driver/text_fixture.h"

namespace testing_egadrv {
namespace {

namespace stroke = egadrv::stroke;

struct Step {
    bool draw;
    int dx, dy;
};

std::vector<Step> Decode(uint16_t first) {
    std::vector<Step> steps;
    for (const uint16_t* w = &stroke::glyphData[first]; *w != 0; ++w) {
        int dy = (*w >> 8) & 0x7F;
        steps.push_back({(*w & 0x8000) != 0, int8_t(*w & 0xFF), dy >= 0x40 ? dy - 0x80 : dy});
    }
    return steps;
}

std::vector<uint16_t> Words(uint16_t first) {
    std::vector<uint16_t> words;
    for (const uint16_t* w = &stroke::glyphData[first]; *w != 0; ++w) words.push_back(*w);
    return words;
}

struct Box {
    int left, top, right, bottom;  // in glyph units
};

// Walks the glyph: every point it visits before its last step must lie in `body`,
// and the last step must end at (endX, endY).
void ExpectGlyph(const char* table, int code, uint16_t first, Box body, int endX, int endY) {
    SCOPED_TRACE(std::string(table) + " " + std::to_string(code));
    std::vector<Step> steps = Decode(first);
    ASSERT_FALSE(steps.empty());
    int x = 0, y = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(steps[i].dx >= -26 && steps[i].dx <= 12 && steps[i].dy >= -8 && steps[i].dy <= 8);
        x += steps[i].dx;
        y += steps[i].dy;
        if (i + 1 == steps.size()) break;
        EXPECT_TRUE(x >= body.left && x <= body.right && y >= body.top && y <= body.bottom)
            << "step " << i << " reaches " << x << "," << y;
    }
    EXPECT_EQ(x, endX);
    EXPECT_EQ(y, endY);
}

TEST(StrokeFont, every_glyph_keeps_its_body_and_ends_where_the_font_says) {
    const Box anywhere = {-30, -10, 30, 10};
    const int controlEnds[22][2] = {
        {0, 0},  {0, 0},  {8, -3}, {0, -3}, {0, -3}, {0, -6}, {8, -6}, {6, 0},   {4, 0},  {0, -6}, {0, 0},
        {0, -3}, {6, -3}, {6, -3}, {3, 0},  {3, 0},  {3, 0},  {6, 0},  {10, -6}, {18, 0}, {10, 0}, {0, 0},
    };
    const int specialEnds[27][2] = {
        {0, 0},   {0, 0},  {12, -4}, {0, -4}, {0, -4}, {0, -8}, {12, -8}, {8, 0},  {6, 0},
        {0, -8},  {0, 0},  {0, -4},  {8, -4}, {8, -4}, {4, 0},  {4, 0},   {4, 0},  {8, 0},
        {16, -8}, {24, 0}, {12, 0},  {0, 0},  {4, -6}, {0, -6}, {1, 0},   {7, -5}, {5, 0},
    };
    for (int code = 0; code < 22; ++code)
        ExpectGlyph("control", code, stroke::glyphIndex.glyph[code], anywhere, controlEnds[code][0],
                    controlEnds[code][1]);
    for (int code = 0; code < 27; ++code)
        ExpectGlyph("special", code, stroke::glyphIndex.special[code], anywhere, specialEnds[code][0],
                    specialEnds[code][1]);
    for (int code = 0x20; code < 0x80; ++code) {
        Box body = {0, -7, 4, 0};
        if (std::string_view("gjpqy").find(char(code)) != std::string_view::npos) body.bottom = 2;
        if (code == 0x7F) body.right = 6;
        ExpectGlyph("printable", code, stroke::glyphIndex.glyph[code], body, 8, 0);
    }
    // The descenders reach y = 2; the low line is the one line along the base.
    for (char c : std::string_view("gjpqy")) {
        int y = 0, lowest = 0;
        for (const Step& s : Decode(stroke::glyphIndex.glyph[int(c)])) lowest = std::max(lowest, y += s.dy);
        EXPECT_EQ(lowest, 2) << c;
    }
    EXPECT_EQ(Words(stroke::glyphIndex.glyph[0x5F]), std::vector<uint16_t>{0x8008});
}

TEST(StrokeFont, the_worked_glyphs_have_their_words_and_the_blanks_share_one_glyph) {
    using V = std::vector<uint16_t>;
    EXPECT_EQ(Words(stroke::glyphIndex.glyph[0x41]),
              (V{0xFA00, 0xFF01, 0x8002, 0x8101, 0x8600, 0x7D00, 0x80FC, 0x0308}));
    EXPECT_EQ(Words(stroke::glyphIndex.glyph[0x30]),
              (V{0xF904, 0x00FF, 0x80FE, 0x81FF, 0x8500, 0x8101, 0x8002, 0xFF01, 0xFB00, 0xFFFF, 0x0705}));
    EXPECT_EQ(Words(stroke::glyphIndex.glyph[0x2E]), (V{0x0001, 0x8001, 0xFF00, 0x80FF, 0x8100, 0x0007}));
    EXPECT_EQ(Words(stroke::glyphIndex.glyph[0x20]), (V{0x0008}));
    EXPECT_EQ(Words(stroke::glyphIndex.special[19]), (V{0x8008, 0xF800, 0x8008, 0x8800, 0x8008}));
    const uint16_t blank = stroke::glyphIndex.glyph[0x20];
    for (int code = 22; code <= 32; ++code) EXPECT_EQ(stroke::glyphIndex.glyph[code], blank) << code;
    // Every other entry has a glyph of its own, so a glyph left out cannot hide
    // behind a neighbour.
    std::vector<uint16_t> starts;
    for (int code = 0; code < 128; ++code)
        if (code < 22 || code > 32) starts.push_back(stroke::glyphIndex.glyph[code]);
    for (int code = 0; code < 27; ++code) starts.push_back(stroke::glyphIndex.special[code]);
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end());
    EXPECT_EQ(std::find(starts.begin(), starts.end(), blank), starts.end());
}

class StrokeTextTest : public TextTest {
  protected:
    // The bounding box of everything lit, "left,top right,bottom".
    std::string Extent() {
        int left = 640, top = 200, right = -1, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x)
                if (Pixel(x, y) != 0) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < 0) return "nothing";
        return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(right) + "," +
               std::to_string(bottom);
    }
    // What one call draws on a clear screen.
    std::vector<std::string> Alone(std::function<void()> draw) {
        Clear();
        draw();
        return Screen();
    }
    // The adapter register writes and video accesses of `draw`.
    std::string Traffic(std::function<void()> draw) {
        pc::EgaCounters before = ega().counters;
        draw();
        const pc::EgaCounters& after = ega().counters;
        std::string traffic;
        for (size_t i = 0; i < after.sequencerWrites.size(); ++i)
            traffic += std::to_string(after.sequencerWrites[i] - before.sequencerWrites[i]) + " ";
        for (size_t i = 0; i < after.graphicsWrites.size(); ++i)
            traffic += std::to_string(after.graphicsWrites[i] - before.graphicsWrites[i]) + " ";
        return traffic + std::to_string(after.videoReads - before.videoReads) + " " +
               std::to_string(after.videoWrites - before.videoWrites);
    }
};

struct GlyphCase {
    bool special;
    int code, size;
    int left, top;  // the picture's top-left corner in glyph units times the size
    Picture picture;
};

TEST_P(StrokeTextTest, whole_glyphs_pixel_by_pixel) {
    // clang-format off
    const GlyphCase cases[] = {
    {false, 0x41, -1, 0, -7,  // A
     {
         ".###.",
         "#...#",
         "#...#",
         "#...#",
         "#####",
         "#...#",
         "#...#",
         "#...#",
     }},
    {false, 0x41, 3, 0, -21,  // A
     {
         "...#######...",
         "..#.......#..",
         ".#.........#.",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#############",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
         "#...........#",
     }},
    {false, 0x30, -1, 0, -7,  // 0
     {
         ".####",
         "#..##",
         "#..##",
         "#.#.#",
         "#.#.#",
         "##..#",
         "##..#",
         "####.",
     }},
    {false, 0x30, 3, 0, -21,  // 0
     {
         "...#######..#",
         "..#.......##.",
         ".#.........#.",
         "#.........#.#",
         "#.........#.#",
         "#........#..#",
         "#........#..#",
         "#.......#...#",
         "#......#....#",
         "#......#....#",
         "#.....#.....#",
         "#.....#.....#",
         "#....#......#",
         "#....#......#",
         "#...#.......#",
         "#..#........#",
         "#..#........#",
         "#.#.........#",
         "#.#.........#",
         ".#.........#.",
         ".##.......#..",
         "#..#######...",
     }},
    {false, 0x2e, -1, 1, -1,  // full stop
     {
         "##",
         "##",
     }},
    {false, 0x2e, 3, 3, -3,  // full stop
     {
         "####",
         "#..#",
         "#..#",
         "####",
     }},
    {true, 0x13, -1, 0, -8,  // special symbol 19
     {
         "........#########........",
         "........#.......#........",
         "........#.......#........",
         "........#.......#........",
         "........#.......#........",
         "........#.......#........",
         "........#.......#........",
         "........#.......#........",
         "#########.......#########",
     }},
    {true, 0x13, 3, 0, -24,  // special symbol 19
     {
         "........................#########################........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "........................#.......................#........................",
         "#########################.......................#########################",
     }},
    };
    // clang-format on
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE((c.special ? "special " : "code ") + std::to_string(c.code) + " at size " +
                     std::to_string(c.size));
        Clear();
        if (c.special) Escape();
        Stroke("DrawStrokeText", Bytes({c.code}), 200, 100, c.size);
        EXPECT_EQ(Shot(200 + c.left, 100 + c.top, c.picture), c.picture);
        EXPECT_EQ(CountLit(), LitIn(c.picture));
        EXPECT_EQ(Pen(), "200,100");
    }
}

TEST_P(StrokeTextTest, a_positive_size_sets_characters_in_a_row_and_a_negative_one_stacks_them) {
    for (int size : {2, -2}) {
        SCOPED_TRACE(size);
        std::vector<std::string> whole = Alone([&] { Stroke("DrawStrokeText", "AB0", 50, 100, size); });
        EXPECT_EQ(Pen(), "50,100");
        std::vector<std::string> apart = Alone([&] {
            const int dx = size > 0 ? 16 : 0, dy = size > 0 ? 0 : 20;
            Stroke("DrawStrokeText", "A", 50, 100, size);
            Stroke("DrawStrokeText", "B", 50 + dx, 100 + dy, size);
            Stroke("DrawStrokeText", "0", 50 + 2 * dx, 100 + 2 * dy, size);
        });
        EXPECT_EQ(whole, apart);
    }
    // A control glyph's end point is the next character's origin: cross 7 ends
    // at (6, 0), so at size 2 the next cross starts 12 units on; stacked, the
    // step (-16, 20) is added to that end, 4 units left of the first cross.
    const struct {
        int size;
        const char* extent;
    } crosses[] = {{2, "100,88 124,100"}, {-2, "96,88 112,120"}};
    for (const auto& c : crosses) {
        SCOPED_TRACE(c.size);
        Clear();
        Stroke("DrawStrokeText", Bytes({7, 7}), 100, 100, c.size);
        EXPECT_EQ(Extent(), c.extent);
    }
}

struct EscapeCase {
    const char* what;
    std::function<void()> before;
    std::string extent;  // of code 7 at size 2 at (100, 100) drawn after `before`
};

// The special cross is 16 units at size 2, the control cross 12.
TEST_P(StrokeTextTest, the_escape_selects_a_special_symbol_for_the_next_stroked_string_only) {
    const std::string special = "100,84 116,100", control = "100,88 112,100";
    const EscapeCase cases[] = {
        {"no escape", [] {}, control},
        {"the escape", [this] { Escape(); }, special},
        {"the escape twice",
         [this] {
             Escape();
             Escape();
         },
         special},
        {"other operations between",
         [this] {
             Escape();
             Call("DrawLine", {0, 0, 5, 5});
             TextC("DrawTextC", 10, "xy", 0, 199);
         },
         special},
        {"a string that used it",
         [this] {
             Escape();
             StrokeBytes("DrawStrokeText", {1, 7}, 0, 50, 2);
         },
         control},
        {"a string of A, which clears it too",
         [this] {
             Escape();
             Stroke("DrawStrokeText", "A", 0, 50, 2);
         },
         control},
        {"a NUL-terminated string that used it",
         [this] {
             Escape();
             StrokeC("DrawStrokeTextCRel", 5, "\x07", 0, 50, 2);
         },
         control},
        {"a string handed to the bitmap font",
         [this] {
             Escape();
             Stroke("DrawStrokeText", "AB", 0, 50, 1);
         },
         control},
        {"the escape given to DrawStrokeTextRel",
         [this] {
             Escape();
             StrokeBytes("DrawStrokeTextRel", {0x00, 0xFF}, 3, 4, 2);
         },
         control},
        // The byte after the count is set: the host reuses the escape's memory.
        {"an empty string",
         [this] {
             Escape();
             StrokeBytes("DrawStrokeText", {0, 0}, 0, 50, 2);
         },
         control},
        {"a string whose first code is 0xFF, which is no escape",
         [this] {
             Escape();
             StrokeBytes("DrawStrokeText", {1, 0xFF}, 0, 50, 2);
         },
         control},
        {"size 0",
         [this] {
             Escape();
             Stroke("DrawStrokeText", "A", 0, 50, 0);
         },
         control},
        // An empty NUL-terminated string is empty, whatever the last conversion
        // left behind the count.
        {"an empty C string after one of 0xFF",
         [this] {
             StrokeC("DrawStrokeTextC", 5, "\xFF", 0, 50, 2);
             StrokeC("DrawStrokeTextC", 5, "", 0, 50, 2);
         },
         control},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        Clear();
        Stroke("DrawStrokeText", Bytes({7}), 100, 100, 2);
        EXPECT_EQ(Extent(), c.extent);
    }
    // The forms taking NUL-terminated strings use it as well.
    Escape();
    Clear();
    StrokeC("DrawStrokeTextC", 5, "\x07", 100, 100, 2);
    EXPECT_EQ(Extent(), special);
    // Codes 27..31 have no special symbol: after the escape each is the blank,
    // which draws nothing and sets the next character 8 units on.
    for (int code = 27; code < 32; ++code) {
        SCOPED_TRACE(code);
        Escape();
        Clear();
        Stroke("DrawStrokeText", Bytes({code, 7}), 100, 100, 2);
        EXPECT_EQ(Extent(), "116,88 128,100");
    }
}

struct HandOffCase {
    std::vector<uint8_t> string;  // count included
    int size;
    bool bitmap;  // drawn as DrawText would, else as the stroked string at size -1
    uint16_t scale = 1;
};

// At size 1 and scale 1 a string goes to the bitmap font unless it is a single
// character of code 0x20 or below, taken unsigned. At any other scale size 1 is
// stroked like every size.
TEST_P(StrokeTextTest, size_1_at_scale_1_hands_the_string_to_the_bitmap_font) {
    const HandOffCase cases[] = {
        {{2, 'A', 'B'}, 1, true}, {{1, 'A'}, 1, true},   {{1, 0x21}, 1, true},      {{1, 0x85}, 1, true},
        {{1, 0xA0}, 1, true},     {{2, 7, 7}, 1, true},  {{1, 0x07}, 1, false},     {{1, 0x20}, 1, false},
        {{1, 0x00}, 1, false},    {{1, 'A'}, -1, false}, {{2, 'A', 'B'}, 2, false}, {{1, 'A'}, 1, false, 2},
    };
    for (const HandOffCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.string[1]) + ", count " + std::to_string(c.string[0]) + ", size " +
                     std::to_string(c.size) + ", scale " + std::to_string(c.scale));
        std::string traffic;
        std::vector<std::string> drawn = Alone([&] {
            Call("SetScale", {c.scale});
            traffic = Traffic([&] { StrokeBytes("DrawStrokeText", c.string, 300, 100, c.size); });
        });
        EXPECT_EQ(Pen(), "300,100");
        std::vector<std::string> rel = Alone([&] {
            Call("SetScale", {c.scale});
            Pen(290, 104);
            StrokeBytes("DrawStrokeTextRel", c.string, 10, -4, c.size);
        });
        EXPECT_EQ(Pen(), "300,100");
        std::string expectedTraffic;
        std::vector<std::string> expected = Alone([&] {
            Call("SetScale", {c.scale});
            expectedTraffic = Traffic([&] {
                if (c.bitmap) {
                    host::Far at = host->Place(c.string);
                    Call("DrawText", {at.segment, at.offset, 300, 100});
                } else {
                    StrokeBytes("DrawStrokeText", c.string, 300, 100, c.size == 1 ? -1 : c.size);
                }
            });
        });
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(traffic, expectedTraffic);  // a space drawn by either font draws nothing, but not alike
        EXPECT_EQ(rel, expected);
    }
    // The blank glyph of a lone space draws nothing.
    EXPECT_EQ(Alone([&] { StrokeBytes("DrawStrokeText", {1, 0x20}, 300, 100, 1); }), std::vector<std::string>{});
}

// Bit 7 asks for a line 8S long, 8S above the character's origin, for every
// code, 0x80..0x9F included; the glyph is drawn from the origin after it. After
// the escape the special symbol is chosen by the code without its bit 7.
TEST_P(StrokeTextTest, overbars_are_stroked_above_each_character) {
    const struct {
        int code, size;
        bool escape;
    } cases[] = {{0xC1, 3, false}, {0x87, 2, false}, {0x87, 2, true}, {0xA0, 2, false}, {0xB0, -2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.escape ? " after the escape" : ""));
        const int s = std::abs(c.size);
        std::vector<std::string> barred = Alone([&] {
            if (c.escape) Escape();
            Stroke("DrawStrokeText", Bytes({c.code, c.code}), 100, 100, c.size);
        });
        EXPECT_EQ(Pen(), "100,100");
        std::vector<std::string> expected = Alone([&] {
            // the control cross ends at (6, 0), the special one at (8, 0)
            const int dx = c.size < 0 ? 0 : (c.code == 0x87 && !c.escape ? 6 * s : 8 * s), dy = c.size < 0 ? 10 * s : 0;
            if (c.escape) Escape();
            Stroke("DrawStrokeText", Bytes({c.code & 0x7F, c.code & 0x7F}), 100, 100, c.size);
            Call("DrawLine", {100, W(100 - 8 * s), W(100 + 8 * s), W(100 - 8 * s)});
            Call("DrawLine", {W(100 + dx), W(100 + dy - 8 * s), W(100 + dx + 8 * s), W(100 + dy - 8 * s)});
        });
        EXPECT_EQ(barred, expected);
    }
}

struct PenCase {
    const char* op;
    int size;
    std::string text;
    int x, y;  // or dx, dy from the pen at (100, 100)
    std::string pen;
    bool draws;
};

TEST_P(StrokeTextTest, every_form_leaves_the_pen_at_the_start_of_the_string) {
    const PenCase cases[] = {
        {"DrawStrokeText", 2, "AB", 40, 50, "40,50", true},
        {"DrawStrokeText", -2, "AB", 40, 50, "40,50", true},
        {"DrawStrokeText", 0, "AB", 40, 50, "40,50", false},
        {"DrawStrokeText", 3, "", 40, 50, "40,50", false},
        {"DrawStrokeTextRel", 2, "AB", 5, -5, "105,95", true},
        {"DrawStrokeTextRel", 0, "AB", 5, -5, "105,95", false},
        {"DrawStrokeTextC", 3, "AB", 40, 50, "40,50", true},
        {"DrawStrokeTextCRel", -3, "AB", -10, 10, "90,110", true},
        {"DrawStrokeTextCRel", 0, "AB", -10, 10, "90,110", false},
    };
    for (uint16_t scale : {1, 2}) {
        for (const PenCase& c : cases) {
            SCOPED_TRACE(std::string(c.op) + " size " + std::to_string(c.size) + " at scale " + std::to_string(scale));
            Clear();
            Pen(100, 100);
            Call("SetScale", {scale});
            if (std::string_view(c.op).ends_with("C") || std::string_view(c.op).ends_with("CRel"))
                StrokeC(c.op, 10, c.text, c.x, c.y, c.size);
            else
                Stroke(c.op, c.text, c.x, c.y, c.size);
            EXPECT_EQ(CountLit() > 0, c.draws);
            EXPECT_EQ(Pen(), c.pen);
        }
    }
    // The escape leaves the pen; given to DrawStrokeTextRel it is an empty
    // string, which moves it.
    Pen(100, 100);
    Escape(300, 30);
    EXPECT_EQ(Pen(), "100,100");
    Pen(100, 100);
    StrokeBytes("DrawStrokeTextRel", {0x00, 0xFF}, 5, -5, 2);
    EXPECT_EQ(Pen(), "105,95");
}

// Strokes go through DrawLineRel: at scale 2 a glyph with even steps lands on
// the pixels of the half-size glyph at scale 1, and the window cuts a character.
TEST_P(StrokeTextTest, stroke_text_is_scaled_and_clipped_like_lines) {
    std::vector<std::string> half = Alone([&] {
        Stroke("DrawStrokeText", "A", 100, 50, -1);
        Stroke("DrawStrokeText", "0", 108, 50, -1);
    });
    Call("SetScale", {2});
    Window(0, 0, 1279, 399);
    EXPECT_EQ(Alone([&] { Stroke("DrawStrokeText", "A0", 200, 100, 2); }), half);
    // The C forms convert at every scale: maxLen 1 keeps two characters.
    EXPECT_EQ(Alone([&] { StrokeC("DrawStrokeTextC", 1, "A0B", 200, 100, 2); }), half);

    Call("SetScale", {1});
    Window(0, 0, 639, 199);
    std::vector<std::string> whole = Alone([&] {
        Escape();
        StrokeBytes("DrawStrokeText", {1, 19}, 100, 100, 3);
    });
    Window(110, 0, 150, 199);
    Call("SetOrigin", {110, 0});  // logical and device columns stay the same
    std::vector<std::string> cut = Alone([&] {
        Escape();
        StrokeBytes("DrawStrokeText", {1, 19}, 100, 100, 3);
    });
    std::vector<std::string> inside;
    for (const std::string& p : whole) {
        int x = std::stoi(p);
        if (x >= 110 && x <= 150) inside.push_back(p);
    }
    EXPECT_EQ(cut, inside);
    EXPECT_FALSE(cut.empty());
}

// Sizes whose steps leave 16 bits wrap, as the pen does; every call ends, puts
// the pen back and writes only on the screen (the guard checks).
TEST_P(StrokeTextTest, sizes_out_of_range_end_and_stay_on_the_screen) {
    for (int size : {32767, -32768, 5000, -4096, 1261, -1261}) {
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (wide ? " in the widest window" : ""));
            if (wide)
                Window(-32768, -32768, 32767, 32767);
            else
                Window(0, 0, 639, 199);
            Escape();
            Stroke("DrawStrokeText", Bytes({4, 0x84, 'W', 0x7F, 0xDF}), 320, 100, size);
            Window(0, 0, 639, 199);
            EXPECT_EQ(Pen(), "320,100");
        }
    }
}

EGADRV_TARGETS(StrokeTextTest);

}  // namespace
}  // namespace testing_egadrv
