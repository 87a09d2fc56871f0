// egadrv info --cost [SCRIPT]: what the driver file costs on the CPU, counted in
// instructions executed on the emulated CPU. A figure per unit is the
// difference between a long and a short drawing of the same kind over the
// difference of their pixels, bytes, rows or glyphs, so that the call's fixed
// cost drops out. Where a shape's rows or pixels are not plain from its
// arguments (discs, wide lines) they are counted on the screen after the call.
// A rep-prefixed string instruction counts once, however many bytes it moves.
// Beside them, the video reads and writes per unit: on a real PC each is a bus
// cycle to the adapter, slower than any instruction.
#include <bit>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/frame/operations.h"
#include "host/host.h"
#include "host/script/runner.h"
#include "host/script/script.h"
#include "tools/egadrv/commands.h"

namespace tool {

using script::ReadScript;
using script::RunScript;
using script::Script;
using script::ScriptError;

namespace {

// What the first two words of a probe's arguments stand for: nothing, or the
// far pointer to a counted string of `units` characters or to a 64 x 64 bitmap.
enum class Data : uint8_t { none, text, bitmap };
// What a unit is: as the probe gives it, or the device rows or pixels the call
// lit on a cleared screen.
enum class Unit : uint8_t { given, rows, pixels };

struct Probe {
    const char* what;
    const char* operation;
    Data data;
    Unit unit;
    uint8_t words;
    std::array<uint16_t, 9> shortArgs;
    std::array<uint16_t, 9> longArgs;
    int shortUnits;  // pixels, bytes, rows or characters drawn, when given
    int longUnits;
};

constexpr Data none = Data::none, text = Data::text, bitmap = Data::bitmap;
constexpr Unit given = Unit::given, rows = Unit::rows, pixels = Unit::pixels;

// clang-format off
constexpr Probe probes[] = {
    // what                                   operation         data    unit    words short                             long                              units
    {"horizontal line, per pixel",           "DrawLine",       none,   given,  4, {0, 100, 99, 100},                {0, 100, 599, 100},               100, 600},
    {"vertical line, per pixel",             "DrawLine",       none,   given,  4, {100, 0, 100, 19},                {100, 0, 100, 189},               20, 190},
    {"diagonal line, per pixel",             "DrawLine",       none,   given,  4, {0, 0, 19, 19},                   {0, 0, 189, 189},                 20, 190},
    {"shallow line (x-major), per pixel",    "DrawLine",       none,   given,  4, {0, 0, 59, 19},                   {0, 0, 599, 189},                 60, 600},
    {"steep line (y-major), per pixel",      "DrawLine",       none,   given,  4, {0, 0, 19, 59},                   {0, 0, 63, 190},                  60, 191},
    {"line of slope 1/8, per pixel",         "DrawLine",       none,   given,  4, {0, 0, 79, 9},                    {0, 0, 639, 79},                  80, 640},
    {"steep line of slope 2, per pixel",     "DrawLine",       none,   given,  4, {0, 0, 29, 59},                   {0, 0, 95, 191},                  60, 192},
    {"dashed shallow line, per position",    "DrawDashedLine", none,   given,  4, {0, 0, 59, 19},                   {0, 0, 599, 189},                 60, 600},
    {"full-width FillRect, per byte",        "FillRect",       none,   given,  4, {0, 0, 639, 19},                  {0, 0, 639, 199},                 1600, 16000},
    {"FillRect 3..636, per byte",            "FillRect",       none,   given,  4, {3, 0, 636, 19},                  {3, 0, 636, 199},                 1600, 16000},
    {"EraseRect 3..636, per byte",           "EraseRect",      none,   given,  4, {3, 0, 636, 19},                  {3, 0, 636, 199},                 1600, 16000},
    {"8x8 glyph at a byte, per glyph",       "DrawText",       text,   given,  4, {0, 0, 8, 100},                   {0, 0, 8, 100},                   2, 40},
    {"8x8 glyph off a byte, per glyph",      "DrawText",       text,   given,  4, {0, 0, 11, 100},                  {0, 0, 11, 100},                  2, 40},
    {"filled disc, per row",                 "DrawOval",       none,   rows,   5, {320, 100, 10, 10, 1},            {320, 100, 90, 90, 1},            0, 0},
    {"filled disc, per pixel",               "DrawOval",       none,   pixels, 5, {320, 100, 10, 10, 1},            {320, 100, 90, 90, 1},            0, 0},
    {"bitmap row of 8 bytes at a byte",      "DrawBitmap",     bitmap, given,  9, {0, 0, 8, 8, 8, 8, 63, 63, 0},    {0, 0, 64, 8, 8, 8, 63, 63, 0},   8, 64},
    {"bitmap row of 8 bytes off a byte",     "DrawBitmap",     bitmap, given,  9, {0, 0, 8, 8, 11, 8, 63, 63, 0},   {0, 0, 64, 8, 11, 8, 63, 63, 0},  8, 64},
    {"wide line (width 9) span, per row",    "DrawWideLine",   none,   rows,   6, {100, 10, 160, 30, 9, 1},         {100, 10, 580, 170, 9, 1},        0, 0},
};
// clang-format on

// A real-mode driver in graphics mode, colour 15, the window the screen.
std::unique_ptr<host::Host> OpenRealMode(const std::string& path) {
    auto h = std::make_unique<host::Host>(host::MakeRealModeBinding(path));
    h->Load();
    const host::Far segment = h->Output(2);
    const host::Far status = h->Output(1);
    h->Call("OpenGraphics", {segment.segment, segment.offset, 1, status.segment, status.offset});
    h->Call("SetClipWindow", {0, 0, 639, 199});
    h->Call("SetColour", {15});
    return h;
}

uint64_t Instructions(host::Host& h, uint8_t slot, std::span<const uint16_t> args) {
    pc::Machine& m = h.machine();
    m.instructions = 0;
    m.countInstructions = true;
    h.Call(slot, args);
    m.countInstructions = false;
    return m.instructions;
}

uint64_t VideoAccesses(const pc::Ega& ega) { return ega.counters.videoReads + ega.counters.videoWrites; }

// What one probe call took.
struct Cost {
    uint64_t instructions;
    uint64_t accesses;  // video reads and writes
    int units;
};

// Device rows holding a lit pixel, or lit pixels.
int Lit(const pc::Ega& ega, Unit unit) {
    int count = 0;
    for (int row = 0; row < 200; ++row) {
        int inRow = 0;
        for (int j = 0; j < 80; ++j) {
            const int at = 80 * row + j;
            inRow += std::popcount(
                static_cast<unsigned>(ega.planes[0][at] | ega.planes[1][at] | ega.planes[2][at] | ega.planes[3][at]));
        }
        count += unit == Unit::rows ? inRow != 0 : inRow;
    }
    return count;
}

// One probe call on a cleared screen with the pen at (0, 0), its data placed
// first; what it took and the units it drew.
Cost Measure(host::Host& h, const Probe& p, std::array<uint16_t, 9> args, int units) {
    h.Call("EraseRect", {0, 0, 639, 199});
    h.Call("MoveTo", {0, 0});
    host::Far at;
    if (p.data == Data::text) {
        std::string s;
        for (int i = 0; i < units; ++i) s.push_back(static_cast<char>('A' + i % 26));
        at = h.PlaceCountedString(s);
    } else if (p.data == Data::bitmap) {
        std::vector<uint8_t> bits(512);
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 37 + 11);
        at = h.Place(bits);
    }
    if (p.data != Data::none) args[0] = at.segment, args[1] = at.offset;
    const uint8_t slot = static_cast<uint8_t>(host::SlotByName(p.operation));
    const uint64_t before = VideoAccesses(h.machine().ega);
    const uint64_t n = Instructions(h, slot, std::span<const uint16_t>(args.data(), p.words));
    return {n, VideoAccesses(h.machine().ega) - before, p.unit == Unit::given ? units : Lit(h.machine().ega, p.unit)};
}

void PrintProbes(const std::string& path) {
    auto h = OpenRealMode(path);
    std::printf("instructions executed by %s on the emulated CPU\n", path.c_str());
    std::printf("  %-38s %10s %10s %10s %10s\n", "", "short", "long", "per unit", "video/unit");
    for (const Probe& p : probes) {
        const Cost a = Measure(*h, p, p.shortArgs, p.shortUnits);
        const Cost b = Measure(*h, p, p.longArgs, p.longUnits);
        const double units = b.units - a.units;
        const double perUnit = (static_cast<double>(b.instructions) - static_cast<double>(a.instructions)) / units;
        const double accesses = (static_cast<double>(b.accesses) - static_cast<double>(a.accesses)) / units;
        std::printf("  %-38s %10llu %10llu %10.2f %10.2f\n", p.what, static_cast<unsigned long long>(a.instructions),
                    static_cast<unsigned long long>(b.instructions), perUnit, accesses);
    }
    const uint8_t line = static_cast<uint8_t>(host::SlotByName("DrawLine"));
    const uint16_t dot[] = {5, 5, 5, 5};
    std::printf("  %-38s %10llu\n", "DrawLine of one pixel, whole call",
                static_cast<unsigned long long>(Instructions(*h, line, dot)));
}

// The script on the real-mode driver, instructions summed by operation.
int PrintScriptCost(const std::string& path, const Script& script) {
    host::Host h(host::MakeRealModeBinding(path));
    pc::Machine& m = h.machine();
    struct Total {
        uint64_t calls = 0;
        uint64_t instructions = 0;
    };
    std::map<uint8_t, Total> totals;
    m.countInstructions = true;
    std::ostringstream out, err;
    const int code = RunScript(script, h, out, err, nullptr, [&](uint8_t slot) {
        totals[slot].calls += 1;
        totals[slot].instructions += m.instructions;
        m.instructions = 0;
    });
    m.countInstructions = false;
    std::cerr << err.str();
    std::printf("\n%s on the emulated CPU\n  %-20s %8s %14s %12s\n", script.file.c_str(), "operation", "calls",
                "instructions", "per call");
    for (const auto& [slot, total] : totals) {
        std::printf("  %-20s %8llu %14llu %12.1f\n", egadrv::operationTable[slot].name,
                    static_cast<unsigned long long>(total.calls), static_cast<unsigned long long>(total.instructions),
                    static_cast<double>(total.instructions) / static_cast<double>(total.calls));
    }
    return code;
}

}  // namespace

// A bad script is found before the table is printed.
int CostCommand(const std::string& driverPath, const std::string& scriptPath) {
    Script script;
    if (!scriptPath.empty()) {
        try {
            script = ReadScript(scriptPath);
        } catch (const ScriptError& e) {
            std::cerr << scriptPath << ":" << e.line << ":" << e.column << ": " << e.what() << "\n";
            return 2;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
    }
    try {
        PrintProbes(driverPath);
        return scriptPath.empty() ? 0 : PrintScriptCost(driverPath, script);
    } catch (const std::exception& e) {
        std::cerr << "egadrv info --cost: " << e.what() << "\n";
        return 3;
    }
}

}  // namespace tool
