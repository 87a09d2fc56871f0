/*
 * Gives each behaviour test its own host for the target it is parameterised on, and wraps the
 * driver calls that many tests repeat. SetUp loads the driver, the test calls it by name through
 * the host, and TearDown turns what the guard recorded into test failures. The drawing helpers
 * read pixels back from the machine's screen, so they judge what was drawn and not what a call
 * returned.
 */
#include "tests/fixture.h"

namespace testing_egadrv {

std::vector<host::Target> Targets() { return {host::Target::native, host::Target::realmode}; }

std::string TargetParamName(const ::testing::TestParamInfo<host::Target>& info) {
    return host::TargetName(info.param);
}

void DriverTest::SetUp() {
    // GTEST_SKIP returns from SetUp, so host stays null here; TearDown depends on that to leave
    // the machine alone.
    if (!Built(GetParam())) GTEST_SKIP() << notBuilt;
    host = std::make_unique<host::Host>(GetParam());
    host->Load();
}

void ExpectNoGuardRecords(const pc::Guard& guard) {
    for (const std::string& record : guard.records) ADD_FAILURE() << "guard: " << record;
    if (guard.recordsLeftOut != 0) ADD_FAILURE() << "guard: " << guard.recordsLeftOut << " more records not kept";
}

void DriverTest::TearDown() {
    if (!host) return;  // skipped
    ExpectNoGuardRecords(machine().guard);
}

namespace {
uint8_t OpenOrAllocate(host::Host& h, std::string_view name, uint16_t maxScale, uint16_t* segment) {
    host::Far seg = h.Output(2, 0xBEEF);
    host::Far status = h.Output(1, 0xEE);
    h.Call(name, {seg.segment, seg.offset, maxScale, status.segment, status.offset});
    if (segment) *segment = h.ReadWord(seg);
    return h.ReadByte(status);
}
}  // namespace

uint8_t DriverTest::Open(uint16_t maxScale, uint16_t* segment) {
    return OpenOrAllocate(*host, "OpenGraphics", maxScale, segment);
}

uint8_t DriverTest::Allocate(uint16_t maxScale, uint16_t* segment) {
    return OpenOrAllocate(*host, "AllocateBuffers", maxScale, segment);
}

void DriverTest::Window(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Call("SetClipWindow", {static_cast<uint16_t>(left), static_cast<uint16_t>(top), static_cast<uint16_t>(right),
                           static_cast<uint16_t>(bottom)});
}

void DriverTest::SetView(const View& v) {
    Call("SetScale", {static_cast<uint16_t>(v.scale)});
    Window(static_cast<int16_t>(v.left), static_cast<int16_t>(v.top), static_cast<int16_t>(v.right),
           static_cast<int16_t>(v.bottom));
    Call("SetOrigin", {static_cast<uint16_t>(v.originX), static_cast<uint16_t>(v.originY)});
}

bool DriverTest::PenAt(int x, int y) {
    // The window spans 640 by 200 units, so at scale 1 it covers the whole screen. For a pen at
    // (100, 50) its left edge is 90, and 100 - 90 gives device column 10. A pen elsewhere lights
    // another pixel or none, and the comparison with the single entry fails.
    SetView({x - 10, y - 10, x + 629, y + 189, 0, 0, 1});
    ClearScreen();
    Call("DrawLineRel", {0, 0});
    return Lit(0, 0, 639, 199) == std::vector<std::string>{"10,10"};
}

std::vector<std::string> DriverTest::Lit(int x1, int y1, int x2, int y2) {
    std::vector<std::string> lit;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (Pixel(x, y) != 0) lit.push_back(std::to_string(x) + "," + std::to_string(y));
    return lit;
}

int DriverTest::CountLit() {
    int n = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) n += Pixel(x, y) != 0;
    return n;
}

}  // namespace testing_egadrv
