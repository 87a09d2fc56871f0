// The two targets side by side: the same calls must give the same results, the
// same bus traffic in the same order, the same BIOS and DOS calls and the same
// memory outside the driver's own block.
#include <gtest/gtest.h>

#include <random>

#include "fuzz/player.h"
#include "fuzz/recording.h"

namespace testing_egadrv {
namespace {

// A session a host might have: open, draw in every mode and at two scales, close.
void Session(host::Host& h, std::vector<std::string>& results) {
    auto call = [&](const char* name, std::initializer_list<int> words) {
        std::vector<uint16_t> w;
        for (int v : words) w.push_back(static_cast<uint16_t>(v));
        int slot = host::SlotByName(name);
        results.push_back(calls::ResultLine(static_cast<uint8_t>(slot), h.Call(static_cast<uint8_t>(slot), w)));
    };
    auto open = [&](const char* name, int maxScale) {
        host::Far seg = h.Output(2, 0x1111), status = h.Output(1, 0x22);
        call(name, {seg.segment, seg.offset, maxScale, status.segment, status.offset});
        results.push_back("segment " + std::to_string(h.ReadWord(seg)) + " status " + std::to_string(h.ReadByte(status)));
    };
    open("OpenGraphics", 4);
    call("SetClipWindow", {0, 0, 639, 199});
    std::mt19937 random(3);
    auto v = [&](int lo, int hi) { return lo + int(random() % uint32_t(hi - lo + 1)); };
    for (const char* mode : {"SetOrMode", "SetXorMode", "SetHighlightMode"}) {
        call(mode, {});
        for (int i = 0; i < 12; ++i) {
            call("SetColour", {v(0, 17)});
            call("FillRect", {v(-20, 650), v(-20, 210), v(-20, 650), v(-20, 210)});
            call("DrawLine", {v(-50, 700), v(-50, 250), v(-50, 700), v(-50, 250)});
            call("DrawDashedLineRel", {v(-300, 300), v(-100, 100)});
            call("InvertRect", {v(0, 300), v(0, 100), v(300, 639), v(100, 199)});
            call("EraseRect", {v(0, 600), v(0, 190), v(0, 639), v(0, 199)});
            call("GetColour", {});
        }
    }
    call("SaveState", {});
    call("SetScale", {4});
    call("SetClipWindow", {-100, -100, 2459, 699});
    call("SetOrigin", {0, 0});
    for (int i = 0; i < 10; ++i) {
        call("DrawLine", {v(-200, 2600), v(-200, 800), v(-200, 2600), v(-200, 800)});
        call("FillRect", {v(-200, 2600), v(-200, 800), v(-200, 2600), v(-200, 800)});
        call("MoveRel", {v(-9, 9), v(-9, 9)});
    }
    call("GetScale", {});
    call("RestoreState", {});
    call("GetScale", {});
    call("GetScratchBuffer", {});
    host::Far x = h.Output(2), y = h.Output(2);
    call("GetScreenExtent", {x.segment, x.offset, y.segment, y.offset});
    call("Reserved18", {1, 2, 3});
    open("AllocateBuffers", 9);
    call("CloseGraphics", {});
    call("GetScratchBuffer", {});
}

TEST(TargetsAgree, same_results_bus_traffic_services_and_memory) {
    calls::Recording native = calls::Record(host::Target::native, 0xA55B, Session);
    calls::Recording realmode = calls::Record(host::Target::realmode, 0xA55B, Session);
    EXPECT_EQ(native.guard, std::vector<std::string>{});
    EXPECT_EQ(realmode.guard, std::vector<std::string>{});
    EXPECT_EQ(calls::FirstDifference(native, realmode), "");
    EXPECT_GT(native.trace.size(), 100000u);
}

}  // namespace
}  // namespace testing_egadrv
