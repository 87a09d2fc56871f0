// The span table of filled wide lines and thick arcs: its entries, its row
// bounds, and the rule that nothing is written outside it or off the screen.
#include <array>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "tests/driver/shapes_fixture.h"

namespace testing_egadrv {
namespace {

class SpanTableTest : public ShapesTest {
  protected:
    void MarkScratch(uint16_t bytes) {
        uint32_t at = pc::Linear(ScratchSegment(), 0);
        for (uint32_t i = 0; i < bytes; ++i) machine().memory.WriteByte(at + i, 0x5A);
    }
    bool ScratchMarked(uint16_t bytes) {
        uint32_t at = pc::Linear(ScratchSegment(), 0);
        for (uint32_t i = 0; i < bytes; ++i)
            if (machine().ReadByte(at + i) != 0x5A) return false;
        return true;
    }
    static uint64_t RegisterWrites(const pc::EgaCounters& counters) {
        uint64_t n = 0;
        for (auto w : counters.sequencerWrites) n += w;
        for (auto w : counters.graphicsWrites) n += w;
        return n;
    }
    // The lit pixels of each screen row as one run, or {-1, -1} for a row
    // whose lit pixels are not one run.
    std::map<int, std::pair<int, int>> LitRuns() {
        std::map<int, std::pair<int, int>> runs;
        for (int y = 0; y < 200; ++y) {
            int first = -1, last = -1, count = 0;
            for (int x = 0; x < 640; ++x) {
                uint8_t bit = uint8_t(0x80 >> (x & 7)), lit = 0;
                for (const auto& plane : ega().planes) lit |= plane[y * 80 + x / 8];
                if ((lit & bit) == 0) continue;
                if (first < 0) first = x;
                last = x;
                ++count;
            }
            if (first < 0) continue;
            runs[y] = count == last - first + 1 ? std::make_pair(first, last) : std::make_pair(-1, -1);
        }
        return runs;
    }
    // Every video byte past the screen's 16,000 is still clear.
    bool OffScreenClear() {
        for (const auto& plane : ega().planes)
            for (size_t i = 16000; i < plane.size(); ++i)
                if (plane[i] != 0) return false;
        return true;
    }
};

// Line (0, 0)-(40, 30) of width 5, moved to (100, 50): corners (101, 48),
// (99, 52), (141, 78), (139, 82).
TEST_P(SpanTableTest, entries_hold_each_rows_least_and_greatest_x_and_the_empty_span) {
    Window(10, 20, 400, 150);
    Op("DrawWideLine", {100, 50, 140, 80, 5, 1});
    EXPECT_EQ(Span(0), std::make_pair(int16_t(402), int16_t(8))) << "clipRight + 2, clipLeft - 2";
    EXPECT_EQ(Span(48 - 20), std::make_pair(int16_t(101), int16_t(101))) << "C1 alone";
    EXPECT_EQ(Span(82 - 20), std::make_pair(int16_t(139), int16_t(139))) << "C4 alone";
    EXPECT_EQ(Span(50 - 20), std::make_pair(int16_t(100), int16_t(104)));
    EXPECT_EQ(Span(150 - 20), std::make_pair(int16_t(402), int16_t(8))) << "the last row, clipBottom";
    // Each filled row is the entry's run, mapped from the window's corner.
    for (int row : {48, 50, 65, 80, 82}) {
        auto [lo, hi] = Span(row - 20);
        PixelSet expected;
        for (int x = lo; x <= hi; ++x) expected.insert({x - 10, row - 20});
        PixelSet got;
        for (auto p : Screen())
            if (p.second == row - 20) got.insert(p);
        EXPECT_EQ(got, expected) << "row " << row;
    }
}

// Each entry, touched or not, is the least and greatest x its row has in the
// band's outline: x-major edges record each row's run once, y-major ones each
// point, and the two must come to the entries a point-by-point walk gives.
TEST_P(SpanTableTest, entries_are_the_outlines_row_extents_at_every_slope) {
    std::mt19937 random(11);
    auto v = [&](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    const std::pair<int16_t, int16_t> empty = {641, -2};
    for (int n = 0; n < 40; ++n) {
        int x1 = v(40, 600), y1 = v(30, 170), x2 = v(40, 600), y2 = v(30, 170), width = v(0, 21) | 1;
        if (n % 4 == 0) x2 = x1 + v(-20, 20);  // steep
        if (n % 4 == 1) y2 = y1 + v(-8, 8);    // shallow
        if (x1 == x2 || y1 == y2 || std::abs(x1 - x2) == std::abs(y1 - y2)) continue;
        SCOPED_TRACE(::testing::Message() << x1 << "," << y1 << " " << x2 << "," << y2 << " width " << width);
        std::map<int, std::pair<int16_t, int16_t>> extents;
        for (auto [x, y] : Only("DrawWideLine", {x1, y1, x2, y2, width, 0})) {
            auto [it, fresh] = extents.try_emplace(y, int16_t(x), int16_t(x));
            if (!fresh)
                it->second = {std::min<int16_t>(it->second.first, int16_t(x)),
                              std::max<int16_t>(it->second.second, int16_t(x))};
        }
        Op("DrawWideLine", {x1, y1, x2, y2, width, 1});
        for (int row = 0; row < 200; ++row) {
            auto it = extents.find(row);
            EXPECT_EQ(Span(row), it == extents.end() ? empty : it->second) << "row " << row;
        }
    }
}

// At scale 1 the span rows are placed by the origin alone: moving the origin
// moves the filled band by as much, cut at the same window rows and columns.
TEST_P(SpanTableTest, the_origin_moves_span_rows_as_it_moves_the_outline) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2, width;
    };
    const Case cases[] = {
        {"inside", 100, 50, 140, 80, 5},
        {"past the foot", 200, 100, 260, 190, 9},
        {"past the right and top", 370, 40, 430, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window(10, 20, 400, 150);
        for (int style : {1, 0}) {
            Call("SetOrigin", {0, 0});
            PixelSet atCorner = Only("DrawWideLine", {c.x1, c.y1, c.x2, c.y2, c.width, style});
            Call("SetOrigin", {200, 60});
            PixelSet moved;
            for (auto [x, y] : atCorner) moved.insert({x + 200, y + 60});
            EXPECT_EQ(Only("DrawWideLine", {c.x1, c.y1, c.x2, c.y2, c.width, style}), moved) << "style " << style;
            for (auto [x, y] : moved) EXPECT_TRUE(x <= 590 && y >= 60 && y <= 190) << x << "," << y;
        }
    }
}

TEST_P(SpanTableTest, lines_wholly_beyond_one_edge_are_rejected_before_the_table) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"right", 420, 30, 460, 60},
        {"left", -60, 30, -20, 60},
        {"below", 50, 170, 90, 200},
        {"above", 50, -40, 90, -10},
        {"45 degrees right", 410, 30, 440, 60},
    };
    Window(0, 0, 400, 160);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkScratch(800);
        EXPECT_EQ(Only("DrawWideLine", {c.x1, c.y1, c.x2, c.y2, 5, 1}), PixelSet{});
        EXPECT_TRUE(ScratchMarked(800));
    }
    // A band whose corners reach into the window is not rejected, though its
    // centre line misses it.
    MarkScratch(800);
    EXPECT_FALSE(Only("DrawWideLine", {401, 20, 460, 60, 9, 1}).empty());
    EXPECT_FALSE(ScratchMarked(800));
}

// The band is cut to the window's rows and to its device columns, also when the
// window is narrower than the screen.
TEST_P(SpanTableTest, rows_stay_in_the_window) {
    Window(100, 40, 300, 120);
    Call("SetOrigin", {50, 30});
    std::mt19937 random(9);
    auto v = [&](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    ClearScreen();
    for (int i = 0; i < 60; ++i)
        Op("DrawWideLine", {v(-100, 500), v(-50, 250), v(-100, 500), v(-50, 250), v(1, 31), 1});
    for (auto [x, y] : Screen()) {
        EXPECT_GE(x, 50);
        EXPECT_LE(x, 250);
        EXPECT_GE(y, 30);
        EXPECT_LE(y, 110);
    }
    EXPECT_FALSE(Screen().empty());
}

// The table holds the window's rows down to the last one on the screen: within
// 800 bytes at scale 1, within scratch half A at any scale and any window. The
// guard is narrowed to that much of the ScratchBuffer.
TEST_P(SpanTableTest, entries_stay_inside_the_table_for_any_window) {
    uint16_t scratch = ScratchSegment();
    machine().guard.ResizeDriverBlock(scratch, 800 / 16);
    std::mt19937 random(4);
    auto v = [&](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    auto draw = [&] {
        Op("DrawWideLine", {v(-900, 1500), v(-900, 1100), v(-900, 1500), v(-900, 1100), v(0, 40), 1});
        Op("DrawThickArc",
           {v(-100, 700), v(-100, 300), v(-900, 900), v(-900, 900), v(-900, 900), v(-900, 900), v(1, 200), v(1, 60)});
    };
    for (int i = 0; i < 40; ++i) {
        Window(int16_t(v(-300, 300)), int16_t(v(-300, 100)), 0, 0);
        Call("SetClipWindow", {uint16_t(v(-300, 0)), uint16_t(v(-300, 0)), uint16_t(v(0, 639)), uint16_t(v(0, 199))});
        Call("SetOrigin", {uint16_t(v(0, 100)), 0});
        draw();
    }
    machine().guard.ResizeDriverBlock(scratch, 0x2000 / 16);
    for (int i = 0; i < 80; ++i) {
        Call("SetScale", {uint16_t(v(1, 4))});
        Call("SetClipWindow", {uint16_t(v(-30000, 3000)), uint16_t(v(-30000, 3000)), uint16_t(v(-3000, 30000)),
                               uint16_t(v(-3000, 30000))});
        Call("SetOrigin", {uint16_t(v(-3000, 800)), uint16_t(v(-30000, 400))});
        draw();
    }
    Window(0, 0, 639, 199);
    EXPECT_TRUE(OffScreenClear());
}

// At scale 2 the body follows the device mapping like the outline, and each
// device row is written once, so XOR draws what OR draws.
TEST_P(SpanTableTest, at_scale_two_the_body_is_mapped_and_each_device_row_written_once) {
    Call("SetScale", {2});
    Window(0, 0, 1279, 399);
    PixelSet body = Only("DrawWideLine", {100, 60, 900, 380, 21, 1});
    PixelSet outline = Only("DrawWideLine", {100, 60, 900, 380, 21, 0});
    EXPECT_TRUE(body.count({250, 110})) << "the middle, at half size";
    EXPECT_TRUE(body.count({450, 189})) << "rows below logical 199 are filled";
    for (auto p : outline)
        EXPECT_TRUE(body.count(p) || body.count({p.first - 1, p.second}) || body.count({p.first + 1, p.second}));
    for (auto p : body) EXPECT_LE(p.first, 460);
    Call("SetXorMode");
    EXPECT_EQ(Only("DrawWideLine", {100, 60, 900, 380, 21, 1}), body);
}

// At scale 20 the window's 4000 rows outrun the table's 2048 entries. Only the
// span fill stops there; a band lower down is not rejected, so its outline,
// its 45-degree fill and its caps still draw.
TEST_P(SpanTableTest, bands_below_the_tables_last_entry_are_drawn_but_not_span_filled) {
    host = std::make_unique<host::Host>(GetParam());
    host->Load();
    Open(20);
    Call("SetScale", {20});
    Window(0, 0, 12799, 3999);
    // 45 degrees, width 5: a = 2, corners (1002, 2998), (998, 3002), (1402, 3398), (1398, 3402).
    EXPECT_EQ(
        Only("DrawWideLine", {1000, 3000, 1400, 3400, 5, 0}),
        Lines({{1002, 2998, 998, 3002}, {1002, 2998, 1402, 3398}, {1398, 3402, 998, 3002}, {1398, 3402, 1402, 3398}}));
    PixelSet capped = Only("DrawWideLine", {1000, 3000, 1400, 3400, 5, 2});
    EXPECT_TRUE(capped.count({60, 160})) << "the diagonal fill";
    EXPECT_TRUE(capped.count({72, 170}) && capped.count({48, 150})) << "the caps, radius 2 in device pixels";
    EXPECT_FALSE(Only("DrawWideLine", {1000, 3000, 1400, 3300, 5, 0}).empty()) << "general slope";
    EXPECT_EQ(Only("DrawWideLine", {1000, 3000, 1400, 3300, 5, 1}), PixelSet{}) << "no entries to fill from";
}

TEST_P(SpanTableTest, without_a_scratch_buffer_span_fills_draw_nothing) {
    Call("ReleaseBuffers");
    EXPECT_EQ(Only("DrawWideLine", {100, 50, 140, 80, 5, 1}), PixelSet{});
    EXPECT_EQ(Only("DrawThickArc", {100, 100, 150, 100, 100, 50, 20, 5}), PixelSet{});
    EXPECT_FALSE(Only("DrawWideLine", {100, 50, 140, 80, 5, 0}).empty()) << "outlines need no table";
}

// The model makes an untraced span fill's register writes, table words and
// rows in one go each, a traced one as single calls: both leave the same
// screen, latches, table and counters, and the trace shows every access the
// counters count. Bands cut by the window and the screen, windows narrower
// than the screen, scale 2 and XOR.
TEST_P(SpanTableTest, traced_and_untraced_span_fills_leave_the_same) {
    struct Case {
        const char* what;
        int scale, left, top, right, bottom;
        bool xorMode;
        int x1, y1, x2, y2, width;
    };
    const Case cases[] = {
        {"inside the screen", 1, 0, 0, 639, 199, false, 100, 50, 400, 120, 9},
        {"cut by the screen's edges", 1, 0, 0, 639, 199, false, -40, 150, 700, 230, 15},
        {"a window narrower than the screen", 1, 100, 40, 300, 150, false, 60, 20, 420, 170, 9},
        {"XOR, steep", 1, 0, 0, 639, 199, true, 300, 10, 330, 190, 21},
        {"scale 2", 2, 0, 0, 1279, 399, false, 100, 60, 900, 380, 21},
        {"scale 2, XOR, a narrow window", 2, 200, 100, 700, 300, true, 150, 50, 800, 390, 11},
    };
    std::vector<pc::BusEvent> trace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Call("SetScale", {uint16_t(c.scale)});
        Window(int16_t(c.left), int16_t(c.top), int16_t(c.right), int16_t(c.bottom));
        Call(c.xorMode ? "SetXorMode" : "SetOrMode");
        struct Result {
            std::array<std::array<uint8_t, pc::Ega::planeSize>, 4> planes;
            std::array<uint8_t, 4> latches;
            std::vector<uint8_t> table;
            pc::EgaCounters counters;
        };
        auto run = [&](bool traced) {
            // Bytes that differ from place to place, so that the latches tell
            // which byte was read last.
            for (uint32_t p = 0; p < 4; ++p)
                for (uint32_t i = 0; i < pc::Ega::planeSize; ++i) ega().planes[p][i] = uint8_t(i * 7 + p * 31);
            MarkScratch(8192);
            const pc::EgaCounters before = ega().counters;
            trace.clear();
            if (traced) machine().trace = &trace;
            Op("DrawWideLine", {c.x1, c.y1, c.x2, c.y2, c.width, 1});
            machine().trace = nullptr;
            auto r = std::make_unique<Result>();
            r->planes = ega().planes;
            r->latches = ega().Latches();
            for (uint32_t i = 0; i < 8192; ++i)
                r->table.push_back(machine().ReadByte(pc::Linear(ScratchSegment(), 0) + i));
            r->counters = ega().counters;
            for (size_t i = 0; i < r->counters.sequencerWrites.size(); ++i)
                r->counters.sequencerWrites[i] -= before.sequencerWrites[i];
            for (size_t i = 0; i < r->counters.graphicsWrites.size(); ++i)
                r->counters.graphicsWrites[i] -= before.graphicsWrites[i];
            r->counters.videoReads -= before.videoReads;
            r->counters.videoWrites -= before.videoWrites;
            return r;
        };
        auto untraced = run(false);
        auto traced = run(true);
        EXPECT_EQ(untraced->planes, traced->planes);
        EXPECT_EQ(untraced->latches, traced->latches);
        EXPECT_EQ(untraced->table, traced->table);
        EXPECT_EQ(untraced->counters.sequencerWrites, traced->counters.sequencerWrites);
        EXPECT_EQ(untraced->counters.graphicsWrites, traced->counters.graphicsWrites);
        EXPECT_EQ(untraced->counters.videoReads, traced->counters.videoReads);
        EXPECT_EQ(untraced->counters.videoWrites, traced->counters.videoWrites);
        EXPECT_GT(untraced->counters.videoWrites, 0u);
        uint64_t outs = 0, reads = 0, writes = 0;
        for (const pc::BusEvent& e : trace)
            (e.kind == pc::BusEvent::out ? outs : e.kind == pc::BusEvent::videoRead ? reads : writes) += 1;
        EXPECT_EQ(outs, 2 * RegisterWrites(traced->counters));
        EXPECT_EQ(reads, traced->counters.videoReads);
        EXPECT_EQ(writes, traced->counters.videoWrites);
    }
}

// The table a filled band of general slope must leave, built from the band's
// definition: the corners half a width across the end points, then each edge's
// Bresenham points one by one (a decision value of 0 does not step), each
// recorded when its row lies in the table.
struct BandReference {
    int clipLeft, clipTop, clipRight, rows;
    std::map<int, std::pair<int, int>> extents;  // by table entry

    static uint32_t Rounded(uint32_t p, uint32_t L) { return p / L + (2 * (p % L) >= L ? 1 : 0); }
    static uint32_t Length(uint32_t m, uint32_t M) {
        uint32_t S = m * m + M * M, g = M;
        for (int pass = 0; pass < 8; ++pass) {
            uint32_t q = S / g + (2 * (S % g) >= g ? 1 : 0), next = (g + q) >> 1;
            if (next == g) break;
            g = next;
        }
        return g == 0 ? 1 : g;
    }
    void Point(int x, int y) {
        int i = y - clipTop;
        if (i < 0 || i >= rows) return;
        // Each entry starts as the empty span, right of the window and left of it.
        auto& [minimum, maximum] = extents.try_emplace(i, clipRight + 2, clipLeft - 2).first->second;
        if (x < minimum) minimum = x;
        if (x > maximum) maximum = x;
    }
    void Edge(int xa, int ya, int xb, int yb) {
        int adx = std::abs(xb - xa), ady = std::abs(yb - ya);
        bool xMajor = adx > ady;
        if (xMajor ? xa > xb : ya > yb) std::swap(xa, xb), std::swap(ya, yb);
        int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
        int step = (xMajor ? ya <= yb : xa <= xb) ? 1 : -1, e = 2 * minor - major;
        int a = xMajor ? xa : ya, b = xMajor ? ya : xa;
        for (int k = 0;; ++k) {
            Point(xMajor ? a : b, xMajor ? b : a);
            if (k == major) break;
            ++a;
            if (e > 0)
                b += step, e += 2 * (minor - major);
            else
                e += 2 * minor;
        }
    }
    // Each entry's run cut to the window's columns, mapped at scale 1 and cut
    // to the screen, by device row.
    std::map<int, std::pair<int, int>> Runs(int originX, int originY) const {
        std::map<int, std::pair<int, int>> runs;
        for (auto [i, span] : extents) {
            int from = std::max(span.first, clipLeft) - clipLeft + originX;
            int to = std::min(span.second, clipRight) - clipLeft + originX;
            from = std::max(from, 0), to = std::min(to, 639);
            if (from <= to && i + originY < 200) runs[i + originY] = {from, to};
        }
        return runs;
    }
    // False when the band takes another path or is rejected before the table.
    bool Band(int x1, int y1, int x2, int y2, int width) {
        width |= 1;
        int dx = x2 - x1, dy = y2 - y1;
        if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) return false;
        uint32_t adx = std::abs(dx), ady = std::abs(dy), L = Length(std::min(adx, ady), std::max(adx, ady));
        int ox = int(Rounded(width * ady, L) >> 1), oy = int(Rounded(width * adx, L) >> 1);
        if (dy < 0) ox = -ox;
        if (dx > 0) oy = -oy;
        const int c[4][2] = {{x1 + ox, y1 + oy}, {x1 - ox, y1 - oy}, {x2 + ox, y2 + oy}, {x2 - ox, y2 - oy}};
        int left = c[0][0], right = left, top = c[0][1], bottom = top;
        for (auto& p : c) {
            left = std::min(left, p[0]), right = std::max(right, p[0]);
            top = std::min(top, p[1]), bottom = std::max(bottom, p[1]);
        }
        if (left > clipRight || right < clipLeft || top >= clipTop + rows || bottom < clipTop) return false;
        Edge(c[0][0], c[0][1], c[2][0], c[2][1]);
        Edge(c[0][0], c[0][1], c[1][0], c[1][1]);
        Edge(c[1][0], c[1][1], c[3][0], c[3][1]);
        Edge(c[2][0], c[2][1], c[3][0], c[3][1]);
        return true;
    }
};

// Every entry of the table against the band built point by point, over edges
// of every octant, slopes near 0 and near 1, lengths up to 700, bands cut by
// the table's first and last rows, and windows and origins that move the rows.
// Width 1 puts all four corners on the end points, so the long edges are the
// centre line itself. At scale 1 each row filled is its entry's run.
TEST_P(SpanTableTest, entries_are_those_of_the_edges_walked_point_by_point) {
    struct View {
        const char* what;
        int scale, left, top, right, bottom, originX, originY;
    };
    const View views[] = {
        {"the screen", 1, 0, 0, 639, 199, 0, 0},
        {"scale 4, 800 rows", 4, -300, -100, 2259, 699, 0, 0},
        {"a window and origin cutting the band's rows", 1, -200, 60, 500, 120, 30, 50},
    };
    const int lengths[] = {2, 3, 4, 5, 7, 8, 13, 31, 64, 101, 255, 256, 399, 511, 700};
    const int widths[] = {1, 3, 9, 21};
    const uint32_t table = pc::Linear(ScratchSegment(), 0);
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        SetView({v.left, v.top, v.right, v.bottom, v.originX, v.originY, v.scale});
        BandReference reference = {
            v.left, v.top, v.right, std::min(v.bottom - v.top + 1, std::min(200 - v.originY, 2048) * v.scale), {}};
        const int middleX = (v.left + v.right) / 2, middleY = (v.top + v.bottom) / 2;
        int n = 0;
        for (int length : lengths) {
            // Minor lengths near 0, in between and near the major length.
            for (int minor : {1, 2, length / 3, length / 2 + 1, length - 2, length - 1}) {
                if (minor < 1 || minor >= length) continue;
                for (int octant = 0; octant < 8; ++octant, ++n) {
                    int dx = octant & 1 ? minor : length, dy = octant & 1 ? length : minor;
                    if (octant & 2) dx = -dx;
                    if (octant & 4) dy = -dy;
                    const int width = widths[n % 4];
                    // Half the bands start at the middle, so that the far end
                    // passes the table's rows.
                    const int x1 = n % 3 ? middleX - dx / 2 : middleX, y1 = n % 3 ? middleY - dy / 2 : middleY;
                    reference.extents.clear();
                    if (!reference.Band(x1, y1, x1 + dx, y1 + dy, width)) continue;
                    SCOPED_TRACE(::testing::Message()
                                 << x1 << "," << y1 << " by " << dx << "," << dy << " width " << width);
                    ClearScreen();
                    Op("DrawWideLine", {x1, y1, x1 + dx, y1 + dy, width, 1});
                    if (v.scale == 1) {
                        EXPECT_EQ(LitRuns(), reference.Runs(v.originX, v.originY));
                    }
                    for (int i = 0; i < reference.rows; ++i) {
                        auto it = reference.extents.find(i);
                        const std::pair<int, int> expected =
                            it == reference.extents.end() ? std::make_pair(v.right + 2, v.left - 2) : it->second;
                        const std::pair<int, int> got = {int16_t(machine().ReadWord(table + 4 * i)),
                                                         int16_t(machine().ReadWord(table + 4 * i + 2))};
                        if (got != expected) {
                            ADD_FAILURE() << "entry " << i << ": " << got.first << ".." << got.second << ", not "
                                          << expected.first << ".." << expected.second;
                            break;
                        }
                    }
                }
            }
        }
    }
}

EGADRV_TARGETS(SpanTableTest);

}  // namespace
}  // namespace testing_egadrv
