// egadrv info --cost [SCRIPT]: what the driver file costs on the CPU, counted in
// instructions executed on the emulated CPU. A figure per pixel or per byte is
// the difference between a long and a short drawing of the same kind over the
// difference of their pixels or bytes, so that the call's fixed cost drops out.
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "driver/frame/operation_table.h"
#include "host/host.h"
#include "tools/egadrv/commands.h"
#include "tools/egadrv/runner.h"
#include "tools/egadrv/script.h"

namespace tool {
namespace {

struct Probe {
    const char* what;
    const char* operation;
    std::array<uint16_t, 4> shortArgs;
    std::array<uint16_t, 4> longArgs;
    int shortUnits;  // pixels or bytes drawn
    int longUnits;
};

// clang-format off
constexpr Probe probes[] = {
    // what                                   operation         short                 long                  units
    {"horizontal line, per pixel",           "DrawLine",       {0, 100, 99, 100},    {0, 100, 599, 100},   100, 600},
    {"vertical line, per pixel",             "DrawLine",       {100, 0, 100, 19},    {100, 0, 100, 189},   20, 190},
    {"diagonal line, per pixel",             "DrawLine",       {0, 0, 19, 19},       {0, 0, 189, 189},     20, 190},
    {"shallow line (x-major), per pixel",    "DrawLine",       {0, 0, 59, 19},       {0, 0, 599, 189},     60, 600},
    {"steep line (y-major), per pixel",      "DrawLine",       {0, 0, 19, 59},       {0, 0, 63, 190},      60, 191},
    {"dashed shallow line, per position",    "DrawDashedLine", {0, 0, 59, 19},       {0, 0, 599, 189},     60, 600},
    {"full-width FillRect, per byte",        "FillRect",       {0, 0, 639, 19},      {0, 0, 639, 199},     1600, 16000},
    {"FillRect 3..636, per byte",            "FillRect",       {3, 0, 636, 19},      {3, 0, 636, 199},     1600, 16000},
    {"EraseRect 3..636, per byte",           "EraseRect",      {3, 0, 636, 19},      {3, 0, 636, 199},     1600, 16000},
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

uint64_t Instructions(host::Host& h, uint8_t slot, const std::array<uint16_t, 4>& args) {
    pc::Machine& m = h.machine();
    m.instructions = 0;
    m.countInstructions = true;
    h.Call(slot, std::span<const uint16_t>(args));
    m.countInstructions = false;
    return m.instructions;
}

void PrintProbes(const std::string& path) {
    auto h = OpenRealMode(path);
    std::printf("instructions executed by %s on the emulated CPU\n", path.c_str());
    std::printf("  %-38s %10s %10s %10s\n", "", "short", "long", "per unit");
    for (const Probe& p : probes) {
        const uint8_t slot = static_cast<uint8_t>(host::SlotByName(p.operation));
        const uint64_t a = Instructions(*h, slot, p.shortArgs);
        const uint64_t b = Instructions(*h, slot, p.longArgs);
        const double perUnit = (static_cast<double>(b) - static_cast<double>(a)) / (p.longUnits - p.shortUnits);
        std::printf("  %-38s %10llu %10llu %10.2f\n", p.what, static_cast<unsigned long long>(a),
                    static_cast<unsigned long long>(b), perUnit);
    }
    const uint8_t line = static_cast<uint8_t>(host::SlotByName("DrawLine"));
    std::printf("  %-38s %10llu\n", "DrawLine of one pixel, whole call",
                static_cast<unsigned long long>(Instructions(*h, line, {5, 5, 5, 5})));
}

// The script on the real-mode driver, instructions summed by operation.
int PrintScriptCost(const std::string& path, const std::string& scriptPath) {
    Script script;
    try {
        script = ReadScript(scriptPath);
    } catch (const ScriptError& e) {
        std::cerr << scriptPath << ":" << e.line << ":" << e.column << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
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
    std::printf("\n%s on the emulated CPU\n  %-20s %8s %14s %12s\n", scriptPath.c_str(), "operation", "calls",
                "instructions", "per call");
    for (const auto& [slot, total] : totals) {
        std::printf("  %-20s %8llu %14llu %12.1f\n", egadrv::operationTable[slot].name,
                    static_cast<unsigned long long>(total.calls), static_cast<unsigned long long>(total.instructions),
                    static_cast<double>(total.instructions) / static_cast<double>(total.calls));
    }
    return code;
}

}  // namespace

int CostCommand(const std::string& driverPath, const std::string& scriptPath) {
    try {
        PrintProbes(driverPath);
        return scriptPath.empty() ? 0 : PrintScriptCost(driverPath, scriptPath);
    } catch (const std::exception& e) {
        std::cerr << "egadrv info --cost: " << e.what() << "\n";
        return 3;
    }
}

}  // namespace tool
