// The limits for lines: the same lines drawn by a minimal Bresenham into
// memory laid out two ways, a byte a pixel (640 x 200) and the four planes
// interleaved (a 32-bit word a byte address, a plane a lane, one OR a pixel).
// Both OR in the colour as the driver stores it, as its OR mode does, and draw
// its picture.
// Nothing an adapter or a caller asks for is in them: no registers, no call,
// no clip window, no scale. Each line is cut to the screen before its walk,
// so that the walk itself tests nothing but its end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "bench/compare/script_shapes.h"
#include "bench/family.h"
#include "bench/table.h"
#include "driver/display/planar.h"

namespace bench {
namespace {

long FloorDiv(long a, long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
long CeilDiv(long a, long b) { return -FloorDiv(-a, b); }

// Pixel k of the line, k = 0..major along its major axis, is m(k) =
// floor((2 k minor + major) / (2 major)) steps along the minor one; m grows
// with k, so the steps whose pixels lie on the screen are found from it. The
// walk keeps x and the row's start, y times `stride`, for plot(x, row).
template <int stride, typename Plot>
void WalkClipped(const ScriptShape& line, Plot plot) {
    const bool steep = std::abs(line.y2 - line.y1) > std::abs(line.x2 - line.x1);
    const int u1 = steep ? line.y1 : line.x1, u2 = steep ? line.y2 : line.x2;
    const int v1 = steep ? line.x1 : line.y1, v2 = steep ? line.x2 : line.y2;
    const int uMax = steep ? 199 : 639, vMax = steep ? 639 : 199;
    const int su = u2 >= u1 ? 1 : -1, sv = v2 >= v1 ? 1 : -1;
    const long major = std::abs(u2 - u1), minor = std::abs(v2 - v1);
    if (major == 0) {
        if (u1 >= 0 && u1 <= uMax && v1 >= 0 && v1 <= vMax) plot(line.x1, line.y1 * stride);
        return;
    }
    // The steps on the screen along either axis.
    long first = std::max<long>(0, su > 0 ? -u1 : u1 - uMax), last = std::min<long>(major, su > 0 ? uMax - u1 : u1);
    const long lo = sv > 0 ? -v1 : v1 - vMax, hi = sv > 0 ? vMax - v1 : v1;
    if (minor == 0) {
        if (lo > 0 || hi < 0) return;
    } else {
        if (lo > 0) first = std::max(first, CeilDiv((2 * lo - 1) * major, 2 * minor));
        last = std::min(last, FloorDiv((2 * hi + 1) * major - 1, 2 * minor));
    }
    if (first > last) return;
    const long start = 2 * first * minor + major;
    long error = start % (2 * major) - 2 * major;  // the minor axis steps when it reaches 0
    const int m = static_cast<int>(start / (2 * major));
    int x = steep ? v1 + sv * m : u1 + su * static_cast<int>(first);
    int row = (steep ? u1 + su * static_cast<int>(first) : v1 + sv * m) * stride;
    const int ux = steep ? 0 : su, uRow = steep ? su * stride : 0, vx = steep ? sv : 0, vRow = steep ? 0 : sv * stride;
    for (long k = first; k <= last; ++k) {
        plot(x, row);
        x += ux;
        row += uRow;
        error += 2 * minor;
        if (error >= 0) {
            error -= 2 * major;
            x += vx;
            row += vRow;
        }
    }
}

struct BytePixels {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(640 * 200);
    void Draw(std::span<const ScriptShape> lines) {
        uint8_t colour = 15;
        for (const ScriptShape& line : lines) {
            if (line.colour) colour = egadrv::hardwareColourMap[line.colour];
            WalkClipped<640>(line, [&](int x, int row) { bytes[row + x] |= colour; });
        }
    }
    std::vector<uint8_t> Values() const { return bytes; }
};

struct InterleavedPlanes {
    std::vector<uint32_t> words = std::vector<uint32_t>(80 * 200);
    void Draw(std::span<const ScriptShape> lines) {
        uint32_t bits[8];
        Colour(bits, 15);
        for (const ScriptShape& line : lines) {
            if (line.colour) Colour(bits, egadrv::hardwareColourMap[line.colour]);
            WalkClipped<80>(line, [&](int x, int row) { words[row + (x >> 3)] |= bits[x & 7]; });
        }
    }
    // The pixel's bit, by x & 7, in the bytes of the stored colour's planes:
    // plane p in byte p of the word.
    static void Colour(uint32_t (&bits)[8], int colour) {
        for (int i = 0; i < 8; ++i) {
            bits[i] = 0;
            for (int plane = 0; plane < 4; ++plane)
                if (colour & (1 << plane)) bits[i] |= (0x80u >> i) << (8 * plane);
        }
    }
    std::vector<uint8_t> Values() const {
        std::vector<uint8_t> values(640 * 200);
        for (size_t i = 0; i < values.size(); ++i) {
            const uint32_t word = words[i / 8] & ((0x80u >> (i % 8)) * 0x01010101u);
            for (int plane = 0; plane < 4; ++plane)
                if (word >> (8 * plane) & 0xFF) values[i] |= static_cast<uint8_t>(1 << plane);
        }
        return values;
    }
};

void DriverLines(DriverScreen& s, std::span<const ScriptShape> lines) {
    static const uint8_t setColour = Slot("SetColour"), drawLine = Slot("DrawLine");
    for (const ScriptShape& l : lines) {
        if (l.colour) s.Call(setColour, {static_cast<uint16_t>(l.colour)});
        s.Call(drawLine, {static_cast<uint16_t>(l.x1), static_cast<uint16_t>(l.y1), static_cast<uint16_t>(l.x2),
                          static_cast<uint16_t>(l.y2)});
    }
}

struct LineSet {
    const char* name;
    std::vector<ScriptShape> lines;
};

// The lines family's lines in colour 15, and the comparison script's lines,
// each setting its colour.
const std::vector<LineSet>& LineSets() {
    static const std::vector<LineSet> sets = [] {
        std::vector<LineSet> v(2);
        v[0].name = "lines (the family's 1,000)";
        for (const Box& b : ClippedLines()) v[0].lines.push_back({0, b.x1, b.y1, b.x2, b.y2});
        v[0].lines.front().colour = 15;
        v[1] = {"lines (20,000, a colour each)", ScriptShapes(false, 20000, 2024, 1)};
        return v;
    }();
    return sets;
}

struct Measured {
    double driverBest = 1e9, bytesBest = 1e9, planesBest = 1e9;
    std::vector<double> overBytes, overPlanes;  // the driver's time over the limit's, pair by pair
};
std::map<const LineSet*, Measured> measured;

void RunLimits(benchmark::State& state, const LineSet* set) {
    DriverScreen driver;
    BytePixels bytes;
    InterleavedPlanes planes;
    Measured m;
    for (auto _ : state) {
        const double ours = Second([&] { DriverLines(driver, set->lines); });
        const double a = Second([&] {
            bytes.Draw(set->lines);
            benchmark::ClobberMemory();
        });
        const double b = Second([&] {
            planes.Draw(set->lines);
            benchmark::ClobberMemory();
        });
        m.driverBest = std::min(m.driverBest, ours);
        m.bytesBest = std::min(m.bytesBest, a);
        m.planesBest = std::min(m.planesBest, b);
        m.overBytes.push_back(ours / a);
        m.overPlanes.push_back(ours / b);
    }
    state.counters["egadrv us"] = m.driverBest * 1e6;
    state.counters["bytes us"] = m.bytesBest * 1e6;
    state.counters["planes us"] = m.planesBest * 1e6;
    measured[set] = std::move(m);
    CheckGuard(state, driver.host());
}

long Differ(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

void RegisterLimits() {
    for (const LineSet& set : LineSets())
        benchmark::RegisterBenchmark((std::string("limit/") + set.name).c_str(), RunLimits, &set);
}

Section LimitSection() {
    Section section = {"limits for lines; ratio: egadrv's time over the limit's", {}};
    for (const LineSet& set : LineSets()) {
        const auto it = measured.find(&set);
        if (it == measured.end()) continue;
        const Measured& m = it->second;
        DriverScreen driver;
        BytePixels bytes;
        InterleavedPlanes planes;
        DriverLines(driver, set.lines);
        bytes.Draw(set.lines);
        planes.Draw(set.lines);
        long pixels = 0;
        for (const ScriptShape& line : set.lines) WalkClipped<1>(line, [&](int, int) { ++pixels; });
        const std::vector<uint8_t> ours = Values(driver.host().machine().ega);
        char reference[64];
        std::snprintf(reference, sizeof reference, "Bresenham, a byte a pixel (%.2f ns)", m.bytesBest / pixels * 1e9);
        section.rows.push_back(
            {set.name, m.driverBest, reference, m.bytesBest, Median(m.overBytes), {}, Differ(ours, bytes.Values())});
        std::snprintf(reference, sizeof reference, "Bresenham, planes interleaved (%.2f ns)",
                      m.planesBest / pixels * 1e9);
        section.rows.push_back({set.name,
                                m.driverBest,
                                reference,
                                m.planesBest,
                                Median(m.overPlanes),
                                {Goal::atMost, 1.5},
                                Differ(ours, planes.Values())});
    }
    return section;
}

}  // namespace bench
