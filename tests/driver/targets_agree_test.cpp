// The targets side by side: the same calls must give the same results, the
// same bus traffic in the same order, the same BIOS and DOS calls and the same
// memory outside the driver's own block. The hle target's calls make no
// traffic of the guest's own: the CPU stops at the entry and goes on at the
// return address, so its trace is the native driver's, event for event.
#include <gtest/gtest.h>

#include <random>

#include "fuzz/player.h"
#include "fuzz/recording.h"
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

// A session a host might have: open, draw in every mode and at two scales, close.
void Session(host::Host& h, std::vector<std::string>& results) {
    // Each int is cut to a 16-bit word, so a negative coordinate reaches the driver in two's
    // complement: -20 becomes 0xFFEC. Every call adds its result line, so a target that answers
    // differently shows at that call's place in the list.
    auto call = [&](const char* name, std::initializer_list<int> words) {
        std::vector<uint16_t> w;
        for (int v : words) w.push_back(static_cast<uint16_t>(v));
        int slot = host::SlotByName(name);
        results.push_back(calls::ResultLine(static_cast<uint8_t>(slot), h.Call(static_cast<uint8_t>(slot), w)));
    };
    // Reads back what the call stored through its two far pointers and records it as a line of its
    // own.
    auto open = [&](const char* name, int maxScale) {
        host::Far seg = h.Output(2, 0x1111), status = h.Output(1, 0x22);
        call(name, {seg.segment, seg.offset, maxScale, status.segment, status.offset});
        results.push_back("segment " + std::to_string(h.ReadWord(seg)) + " status " +
                          std::to_string(h.ReadByte(status)));
    };
    open("OpenGraphics", 4);
    call("SetClipWindow", {0, 0, 639, 199});
    // The seed is fixed and the standard fixes this generator's sequence, so each run of the
    // session makes the same calls. Braced lists evaluate left to right, which fixes the order of
    // the draws too. Adding or removing one draw changes every later value.
    std::mt19937 random(3);
    // Both ends are included: v(0, 17) takes the remainder by 18 and gives 0 to 17.
    auto v = [&](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    for (const char* mode : {"SetOrMode", "SetXorMode", "SetHighlightMode"}) {
        call(mode, {});
        for (int i = 0; i < 12; ++i) {
            call("SetColour", {v(0, 17)});
            // The corners are drawn independently, so they may come in reverse order and lie up to
            // 20 units left of the window or 11 beyond its right edge.
            call("FillRect", {v(-20, 650), v(-20, 210), v(-20, 650), v(-20, 210)});
            call("DrawLine", {v(-50, 700), v(-50, 250), v(-50, 700), v(-50, 250)});
            call("DrawDashedLineRel", {v(-300, 300), v(-100, 100)});
            call("InvertRect", {v(0, 300), v(0, 100), v(300, 639), v(100, 199)});
            call("EraseRect", {v(0, 600), v(0, 190), v(0, 639), v(0, 199)});
            call("GetColour", {});
        }
    }
    // Text: both fonts and every form, clipped, with overbars, control codes and
    // the symbol escape, at scales 1 and 4.
    call("SetClipWindow", {8, 4, 600, 190});
    call("SetOrigin", {3, 2});
    call("ShowBanner", {});
    for (int i = 0; i < 8; ++i) {
        call("SetColour", {v(1, 15)});
        // A hex escape in a literal swallows every hex digit after it, so the character following
        // one must not be 0-9 or a letter from A to F.
        host::Far s = h.PlaceCountedString("Text \xC1\x0D\x81\xA0~ 0.7");
        // Odd rounds use the absolute form and even rounds the relative one, four of each.
        call(i % 2 ? "DrawText" : "DrawTextRel", {s.segment, s.offset, v(-60, 620), v(-4, 205)});
        s = h.PlaceCString("C string \xE1 of some length");
        // The length limit runs from negative, which converts nothing, through values that cut
        // this string of 25 characters, to values above the 255 cap.
        call(i % 2 ? "DrawTextC" : "DrawTextCRel", {v(-2, 300), s.segment, s.offset, v(-60, 620), v(-4, 205)});
        if (i % 3 == 0) {
            // The count is 0 and 0xFF stands behind it. The bytes are placed raw because a counted
            // string of length 0 has no room for the second one.
            s = h.Place(std::vector<uint8_t>{0x00, 0xFF});
            call("DrawStrokeText", {s.segment, s.offset, 0, 0, 1});
        }
        s = h.PlaceCountedString("\x13Stroke \xC1\x87 gjpqy\x7F");
        call(i % 2 ? "DrawStrokeText" : "DrawStrokeTextRel", {s.segment, s.offset, v(-60, 620), v(-4, 205), v(-3, 3)});
        s = h.PlaceCString("\x04z\x9F");
        call(i % 2 ? "DrawStrokeTextC" : "DrawStrokeTextCRel",
             {v(0, 5), s.segment, s.offset, v(-60, 620), v(-4, 205), v(-2, 2)});
    }
    call("SetScale", {4});
    // At scale 4 the screen spans 640 * 4 by 200 * 4 units, so the last ones are 2559 and 799.
    call("SetClipWindow", {0, 0, 2559, 799});
    host::Far scaled = h.PlaceCountedString("At scale 4 \xC8");
    call("DrawStrokeText", {scaled.segment, scaled.offset, 40, 400, 9});
    scaled = h.PlaceCountedString("only the pen");
    // Bitmap text is drawn at scale 1 only; here the call moves the pen and lights nothing.
    call("DrawText", {scaled.segment, scaled.offset, 40, 600});
    call("SetScale", {1});
    // Cursor, bitmaps and screen areas.
    {
        call("SaveScreenArea", {13, 10, 300, 60});
        for (int i = 0; i < 6; ++i) call("PlaceCursor", {1, v(-10, 650), v(-10, 205)});
        call("SetCursorStyle", {1, 9});
        for (int i = 0; i < 4; ++i) call("PlaceCursor", {1, v(-20, 660), v(-20, 220)});
        call("SetCursorStyle", {0, 10});
        std::vector<uint8_t> bits(64);
        for (uint8_t& b : bits) b = static_cast<uint8_t>(random());
        // The same 64 random bytes serve all nine values of the last argument, and the odd ones
        // take the second pair of sizes.
        for (int o = 0; o < 9; ++o) {
            host::Far at = h.Place(bits);
            bool quarter = o % 2 == 1;
            call("DrawBitmap",
                 {at.segment, at.offset, quarter ? 21 : 16, quarter ? 2 : 3, v(-30, 630), v(-30, 190), 20, 15, o});
        }
        host::Far record = h.Output(6);
        // The record is not read back here; a difference in it shows when guest memory is
        // compared.
        call("CaptureScanlines", {190, 20, record.segment, record.offset});
        call("RestoreScreenArea", {});
        call("SetScale", {4});
        call("SetClipWindow", {0, 0, 2559, 799});
        call("PlaceCursor", {1, 1000, 500});
        host::Far at = h.Place(bits);
        call("DrawBitmap", {at.segment, at.offset, 16, 3, 50, -20, 20, 15, 6});
        call("PlaceCursor", {0, 0, 0});
        call("SetScale", {1});
        call("SetClipWindow", {0, 0, 639, 199});
    }
    // Taken at scale 1 with the full-screen window, before the scale, window and origin change
    // below.
    call("SaveState", {});
    call("SetScale", {4});
    // Still 2560 by 800 units, but shifted by -100 both ways.
    call("SetClipWindow", {-100, -100, 2459, 699});
    call("SetOrigin", {0, 0});
    for (int i = 0; i < 10; ++i) {
        call("DrawLine", {v(-200, 2600), v(-200, 800), v(-200, 2600), v(-200, 800)});
        call("FillRect", {v(-200, 2600), v(-200, 800), v(-200, 2600), v(-200, 800)});
        call("MoveRel", {v(-9, 9), v(-9, 9)});
    }
    // Shapes: every family, at scale 4 here and at scale 1 after RestoreState.
    auto shapes = [&] {
        for (int i = 0; i < 6; ++i) {
            // Styles are 0 to 2, so a draw of 3 also covers a value outside them.
            call("DrawWideLine", {v(-200, 2600), v(-200, 800), v(-200, 2600), v(-200, 800), v(0, 60), v(0, 3)});
            call("DrawWideLineRel", {v(-300, 300), v(-300, 300), v(0, 40), 2});
            call("DrawOval", {v(0, 2500), v(0, 780), v(0, 90), v(0, 90), v(0, 1)});
            call("DrawOvalRel", {v(-50, 50), v(-50, 50), v(0, 30), v(0, 30), 1});
            call("DrawBoldLine", {v(-50, 2600), v(-50, 800), v(-50, 2600), v(-50, 800)});
            call("DrawBoldLineRel", {v(-99, 99), v(-99, 99)});
            call("DrawThickArc", {v(0, 2500), v(0, 780), v(-300, 2800), v(-300, 900), v(-300, 2800), v(-300, 900),
                                  v(1, 120), v(1, 40)});
        }
        call("DrawGrid", {v(1, 40)});
        call("DrawGridOffset", {v(1, 40), v(0, 30), v(0, 30)});
        std::vector<uint16_t> list;
        // Forty words make the twenty points passed to DrawDots; change both numbers together.
        for (int k = 0; k < 40; ++k) list.push_back(uint16_t(v(-100, 900)));
        host::Far points = h.PlaceWords(list);
        call("DrawDots", {20, points.segment, points.offset});
    };
    call("SetXorMode", {});
    shapes();
    // Asked on both sides of RestoreState, so the results hold the scale before and after it.
    call("GetScale", {});
    call("RestoreState", {});
    call("GetScale", {});
    call("SetOrMode", {});
    shapes();
    call("GetScratchBuffer", {});
    host::Far x = h.Output(2), y = h.Output(2);
    call("GetScreenExtent", {x.segment, x.offset, y.segment, y.offset});
    call("Reserved18", {1, 2, 3});
    open("AllocateBuffers", 9);
    call("CloseGraphics", {});
    call("GetScratchBuffer", {});
}

TEST(TargetsAgree, same_results_bus_traffic_services_and_memory) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    calls::Recording native = calls::Record(host::Target::native, 0xA55B, Session);
    EXPECT_EQ(native.guard, std::vector<std::string>{});
    // Without a floor, a session that did next to nothing would still agree on every target.
    EXPECT_GT(native.trace.size(), 100000u);
    for (host::Target target : {host::Target::realmode, host::Target::hle}) {
        SCOPED_TRACE(host::TargetName(target));
        calls::Recording other = calls::Record(target, 0xA55B, Session);
        EXPECT_EQ(other.guard, std::vector<std::string>{});
        // An empty string means no difference; otherwise the failure shows the text that describes
        // it.
        EXPECT_EQ(calls::FirstDifference(native, other), "");
    }
}

// The model's fast paths, which it takes only while nothing traces the bus,
// against its single calls, which it takes under the trace: the same session
// leaves the same results, screen, latches, counters, memory and guard records.
TEST(TargetsAgree, the_models_fast_paths_leave_what_its_single_calls_leave) {
    struct Run {
        std::vector<std::string> results;
        std::vector<uint8_t> planes, memory;
        std::array<uint8_t, 4> latches;
        std::vector<uint64_t> counters;
        std::vector<std::string> guard;
    };
    auto run = [](bool traced) {
        host::Host h(host::Target::native);
        std::vector<pc::BusEvent> trace;
        // Attached before Load, so the single calls are used from the start. The events themselves
        // are not compared.
        if (traced) h.machine().trace = &trace;
        Run r;
        r.results.push_back("load " + std::to_string(h.Load(0xA55B)));
        Session(h, r.results);
        // The host outlives the vector, which is declared after it, so the pointer must not stay
        // behind.
        h.machine().trace = nullptr;
        const pc::Ega& ega = h.machine().ega;
        for (const auto& plane : ega.planes) r.planes.insert(r.planes.end(), plane.begin(), plane.end());
        const uint8_t* memory = h.machine().memory.data();
        // Only memory below the video segment is copied; the screen's contents are compared
        // through the planes.
        r.memory.assign(memory, memory + pc::Linear(pc::videoSegment, 0));
        r.latches = ega.Latches();
        // The counters are flattened in a fixed order: reads, writes, sequencer, graphics. A
        // differing index in a failure tells which one is off.
        r.counters = {ega.counters.videoReads, ega.counters.videoWrites};
        r.counters.insert(r.counters.end(), ega.counters.sequencerWrites.begin(), ega.counters.sequencerWrites.end());
        r.counters.insert(r.counters.end(), ega.counters.graphicsWrites.begin(), ega.counters.graphicsWrites.end());
        r.guard = h.machine().guard.records;
        return r;
    };
    const Run fast = run(false), single = run(true);
    EXPECT_EQ(fast.results, single.results);
    // Compared as a bool so that a mismatch does not print whole buffers.
    EXPECT_TRUE(fast.planes == single.planes);
    EXPECT_TRUE(fast.memory == single.memory);
    EXPECT_EQ(fast.latches, single.latches);
    EXPECT_EQ(fast.counters, single.counters);
    EXPECT_EQ(fast.guard, single.guard);
}

}  // namespace
}  // namespace testing_egadrv
