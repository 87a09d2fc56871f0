// The realmode binding: egadrv.drv on the emulated CPU against the native
// driver, and the calling-convention checks on return.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/frame/memory_need.h"
#include "driver/frame/operations.h"
#include "host/host.h"
#include "host/script/runner.h"
#include "host/script/script.h"
#include "tests/fixture.h"
#include "tests/tools/example_scripts.h"

namespace {

using host::Host;
using host::Target;

// The driver's stack, painted before the calls: how deep they went. A stack that
// outgrows its room would overwrite the driver's bss and data without a sound.
// Its top is the file's initial SP.
constexpr uint8_t paint = 0xA5;
constexpr unsigned stackBytes = egadrv::stackBytes;

uint32_t StackTop() {
    static const uint16_t sp = mz::ReadFile(host::DefaultDriverFile()).sp;
    return sp;
}

void PaintStack(Host& h) {
    for (uint32_t at = StackTop() - stackBytes; at < StackTop(); ++at)
        h.machine().memory.WriteByte(pc::Linear(h.driverSegment(), 0) + at, paint);
}

unsigned StackUsed(Host& h) {
    uint32_t at = StackTop() - stackBytes;
    while (at < StackTop() && h.machine().memory.ReadByte(pc::Linear(h.driverSegment(), 0) + at) == paint) ++at;
    return StackTop() - at;
}

// A short drawing session; every result and every trace it leaves is compared.
void Session(Host& h, std::vector<host::CallResult>& results) {
    results.push_back({h.Load(0xA55B, 0x7777), 0, 0});
    host::Far segment = h.Output(2);
    host::Far status = h.Output(1, 0xFFFF);
    results.push_back(h.Call("OpenGraphics", {segment.segment, segment.offset, 4, status.segment, status.offset}));
    results.push_back({h.ReadWord(segment), h.ReadByte(status), 0});
    h.Call("SetClipWindow", {0, 0, 639, 199});
    h.Call("SetColour", {12});
    results.push_back(h.Call("DrawLine", {10, 10, 600, 150}));
    h.Call("SetXorMode", {});
    results.push_back(h.Call("FillRect", {100, 20, 300, 120}));
    h.Call("SetScale", {3});
    results.push_back(h.Call("DrawLineRel", {static_cast<uint16_t>(-200), 40}));
    results.push_back(h.Call("GetScale", {}));
    results.push_back(h.Call("GetColour", {}));
    results.push_back(h.Call("GetScratchBuffer", {}));
    results.push_back(h.Call("Reserved18", {1, 2, 3}));
    h.Call("CloseGraphics", {});
}

TEST(RealModeBinding, agrees_with_the_native_driver) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    Host native(Target::native);
    Host realmode(Target::realmode);
    ASSERT_EQ(native.driverSegment(), realmode.driverSegment());  // same memory need, same DOS blocks
    std::vector<host::CallResult> a, b;
    Session(native, a);
    PaintStack(realmode);
    Session(realmode, b);
    EXPECT_LE(StackUsed(realmode) + egadrv::stackMarginBytes, stackBytes) << "of " << stackBytes;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].ax, b[i].ax);
        EXPECT_EQ(a[i].dx, b[i].dx);
        EXPECT_EQ(a[i].bytesRemoved, b[i].bytesRemoved);
    }
    const pc::Machine& m = native.machine();
    const pc::Machine& r = realmode.machine();
    EXPECT_TRUE(m.ega.planes == r.ega.planes);
    EXPECT_EQ(m.ega.counters.sequencerWrites, r.ega.counters.sequencerWrites);
    EXPECT_EQ(m.ega.counters.graphicsWrites, r.ega.counters.graphicsWrites);
    EXPECT_EQ(m.ega.counters.videoReads, r.ega.counters.videoReads);
    EXPECT_EQ(m.ega.counters.videoWrites, r.ega.counters.videoWrites);
    EXPECT_EQ(m.dos.log, r.dos.log);
    EXPECT_EQ(m.dos.console, r.dos.console);
    EXPECT_EQ(m.bios.log, r.bios.log);
    EXPECT_EQ(m.guard.records, r.guard.records);
    EXPECT_TRUE(r.guard.records.empty());
}

TEST(RealModeBinding, every_slot_returns_by_the_convention) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    // Zero words everywhere: each slot must come back with the caller's SS, SP
    // after its bytes, DS, BP and DF clear, or the binding throws.
    for (uint8_t slot = 0; slot < egadrv::operationCount; ++slot) {
        const egadrv::Operation& op = egadrv::operationTable[slot];
        SCOPED_TRACE(op.name);
        Host h(Target::realmode);
        PaintStack(h);
        h.Load();
        std::vector<uint16_t> words(op.words(), 0);
        host::CallResult r = h.Call(slot, words);
        EXPECT_EQ(r.bytesRemoved, op.bytesRemoved());
        EXPECT_LE(StackUsed(h) + egadrv::stackMarginBytes, stackBytes) << "of " << stackBytes;
    }
}

// The deepest chain there is: a filled oval is a wide line whose round caps are
// discs, drawn as rows through DrawLine down to the raster primitive.
TEST(RealModeBinding, the_deepest_shape_nesting_fits_the_stack_with_room_to_spare) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    Host h(Target::realmode);
    h.Load();
    host::Far segment = h.Output(2), status = h.Output(1);
    h.Call("OpenGraphics", {segment.segment, segment.offset, 2, status.segment, status.offset});
    h.Call("SetClipWindow", {0, 0, 639, 199});
    PaintStack(h);
    h.Call("DrawOval", {320, 100, 60, 30, 1});
    h.Call("DrawOval", {320, 100, 30, 60, 1});
    unsigned used = StackUsed(h);
    RecordProperty("stack_bytes", int(used));
    EXPECT_GT(used, 0u);
    EXPECT_LE(used + egadrv::stackMarginBytes, stackBytes) << "of " << stackBytes;
}

// Deep calls the example scripts leave out: the nestings at a scale above 1,
// where every row goes through the ScaleTable, the widest lines and arcs, every
// bitmap orientation, stroke text at a size and both cursors.
constexpr const char* deepCalls = R"(OpenGraphics 4
SetClipWindow 0 0 639 199
AllocateBuffers 4
ShowBanner
GetScreenExtent
SaveState
DrawWideLine 10 10 600 190 25 2
DrawWideLine 600 10 10 190 25 1
DrawThickArc 320 100 320 20 240 100 80 25
DrawOval 320 100 100 90 1
SetScale 3
SetOrigin 5 3
DrawOval 900 300 180 90 1
DrawOval 900 300 90 180 1
DrawOvalRel 10 10 120 60 0
DrawWideLineRel 300 -200 25 2
DrawThickArc 900 300 900 100 700 300 200 25
DrawBoldLineRel 100 50
DrawDashedLineRel -300 20
DrawStrokeTextC 20 "Wide@" 100 400 -3
DrawStrokeTextCRel 20 "Wide@" 10 10 3
DrawTextC 20 "Scaled" 10 40
DrawTextCRel 20 "Scaled" 10 40
DrawTextRel "Scaled" 10 40
DrawStrokeTextRel "Wide@" 10 10 -3
MoveRel 7 7
GetScratchBuffer
DrawGridOffset 50 7 3
DrawDots 3 [100 100 30 30 -60 0]
DrawBitmap [0x10 0x00 0x38 0x00 0x7C 0x00 0x1F 0xF0] 4 2 0 0 15 3 5
RestoreState
SetCursorStyle 1 40
PlaceCursor 1 320 100
SetCursorStyle 0 0
PlaceCursor 1 320 100
DrawBitmap [0x10 0x00 0x38 0x00 0x7C 0x00 0x1F 0xF0] 4 2 0 0 15 3 1
DrawBitmap [0x10 0x00 0x38 0x00 0x7C 0x00 0x1F 0xF0] 4 2 0 0 15 3 2
DrawBitmap [0x10 0x00 0x38 0x00 0x7C 0x00 0x1F 0xF0] 4 2 0 0 15 3 3
DrawBitmap [0x10 0x00 0x38 0x00 0x7C 0x00 0x1F 0xF0] 4 2 0 0 15 3 7
Reserved18 1 2 3
CaptureScanlines 0 200
ReleaseBuffers
CloseGraphics
)";

// The stack's room is the deepest chain the driver makes and a margin for the
// BIOS, DOS and interrupt handlers that run on it (driver/frame/memory_need.h).
// Every example script and the deep calls above run with the stack painted
// before each call; each slot's deepest call must leave the margin free, and
// every slot must have run.
TEST(RealModeBinding, every_operation_at_its_deepest_leaves_the_stack_margin_free) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    std::vector<std::pair<std::string, script::Script>> scripts;
    for (const std::filesystem::path& path : testing_egadrv::ExampleScripts())
        scripts.emplace_back(path.filename().string(), script::ReadScript(path.string()));
    scripts.emplace_back("the deep calls", script::ParseScript(deepCalls, "deep.calls"));
    unsigned deepest[egadrv::operationCount] = {};
    std::string where[egadrv::operationCount];
    unsigned load = 0;
    for (const auto& entry : scripts) {
        const std::string& name = entry.first;  // not a structured binding: clang 14 lambdas cannot capture one
        const auto& script = entry.second;
        SCOPED_TRACE(name);
        Host h(Target::realmode);
        PaintStack(h);
        bool loaded = false;
        std::ostringstream out, err;
        int code = script::RunScript(script, h, out, err, nullptr, [&](uint8_t slot) {
            unsigned used = StackUsed(h);
            if (!loaded) {  // the load routine ran before the first call
                load = std::max(load, used);
                loaded = true;
            }
            if (used > deepest[slot]) deepest[slot] = used, where[slot] = name;
            PaintStack(h);
        });
        EXPECT_EQ(code, script::exitOk) << err.str();
    }
    unsigned most = load;
    EXPECT_LE(load + egadrv::stackMarginBytes, stackBytes) << "the load routine and a first call";
    for (uint8_t slot = 0; slot < egadrv::operationCount; ++slot) {
        const char* name = egadrv::operationTable[slot].name;
        EXPECT_GT(deepest[slot], 0u) << name << " never ran";
        EXPECT_LE(deepest[slot] + egadrv::stackMarginBytes, stackBytes)
            << name << " takes " << deepest[slot] << " bytes in " << where[slot];
        most = std::max(most, deepest[slot]);
    }
    RecordProperty("stack_bytes", int(most));
}

TEST(RealModeBinding, a_broken_return_is_a_call_error) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    Host h(Target::realmode);
    h.Load();
    // Point slot 9 (GetScale) at slot 18's entry (Reserved18, RETF 6): the stack
    // comes back 6 bytes off.
    pc::Machine& m = h.machine();
    uint32_t table = pc::Linear(h.driverSegment(), 0x73);
    m.memory.WriteWord(table + 2 * 9, m.memory.ReadWord(table + 2 * 18));
    try {
        h.Call("GetScale", {});
        ADD_FAILURE() << "no error";
    } catch (const host::CallError& e) {
        EXPECT_NE(std::string(e.what()).find("GetScale (slot 9) returned with SP"), std::string::npos) << e.what();
    }
    // An entry into nothing: the CPU runs into zeros or faults, never hangs.
    m.memory.WriteWord(table + 2 * 9, 0xFFF0);
    EXPECT_THROW(h.Call("GetScale", {}), host::CallError);
}

}  // namespace
