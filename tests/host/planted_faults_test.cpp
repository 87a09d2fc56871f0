// Faults planted in a copy of the driver, each of which the guard must record
// on the targets that can see it: a read of host memory no call handed over,
// a write into the image's code or constants, a stack that outgrows its room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "driver/frame/driver_state.h"
#include "host/link_map.h"
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

bool Recorded(const pc::Guard& guard, const std::string& what) {
    return std::any_of(guard.records.begin(), guard.records.end(),
                       [&](const std::string& r) { return r.find(what) != std::string::npos; });
}

// The driver's record as either target holds it: the native driver's object,
// or the image's copy at the offset the link map gives (both lay it out alike:
// no field is wider than its alignment).
class PlantedFaultTest : public DriverTest {
  protected:
    void SetStateWord(size_t field, uint16_t value) {
        if (GetParam() == host::Target::native) {
            std::memcpy(reinterpret_cast<uint8_t*>(&egadrv::state) + field, &value, 2);
            return;
        }
        static const auto image = host::MapSymbol(host::DefaultLinkMap(), "egadrv::state");
        ASSERT_TRUE(image) << "no egadrv::state in " << host::DefaultLinkMap();
        machine().memory.WriteWord(pc::Linear(host->driverSegment(), 0) + *image + field, value);
    }
    // What the test planted is all the guard may hold at its end.
    void Forget() {
        machine().guard.records.clear();
        machine().guard.recordsLeftOut = 0;
    }
};

// The driver's own pointers turned to the host's data area, which no call
// below hands over: the ScaleTable a scaled line maps through, and the saved
// area RestoreScreenArea copies back a plane at a time.
TEST_P(PlantedFaultTest, reads_of_host_memory_no_call_handed_over_are_recorded) {
    struct Case {
        const char* what;
        size_t field;
        void (*before)(host::Host&);
        void (*after)(host::Host&);
    };
    const Case cases[] = {
        {"the ScaleTable", offsetof(egadrv::DriverState, scaleTableSegment),
         [](host::Host& h) { h.Call("SetScale", {2}); },
         [](host::Host& h) { h.Call("DrawLine", {0, 0, 200, 100}); }},
        {"the saved area", offsetof(egadrv::DriverState, scratchHalfA) + offsetof(FarPtr, segment),
         [](host::Host& h) { h.Call("SaveScreenArea", {0, 0, 63, 7}); },
         [](host::Host& h) { h.Call("RestoreScreenArea", {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = std::make_unique<host::Host>(GetParam());  // a fresh copy for each
        host->Load();
        ASSERT_EQ(Open(4), 0);
        Window(0, 0, 639, 199);
        c.before(*host);
        ExpectNoGuardRecords(machine().guard);
        SetStateWord(c.field, host->hostSegment());
        c.after(*host);
        EXPECT_TRUE(Recorded(machine().guard, "outside the driver's memory and the call's host areas"));
        Forget();
    }
}

EGADRV_TARGETS(PlantedFaultTest);

// Faults only the emulated CPU can make: the native driver's code, constants
// and stack are the program's own, out of the model's reach.
class RealModeFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!host::RealModeBuilt()) GTEST_SKIP() << notBuilt;
        layout = host::ReadImageLayout(host::DefaultLinkMap());
        ASSERT_TRUE(layout) << "no layout in " << host::DefaultLinkMap();
    }
    std::unique_ptr<host::Host> Loaded(const mz::DriverFile& file) {
        auto h = std::make_unique<host::Host>(
            host::MakeRealModeBinding(file, pc::Cpu::defaultInstructionBound, layout));
        h->Load();
        host::Far segment = h->Output(2), status = h->Output(1);
        h->Call("OpenGraphics", {segment.segment, segment.offset, 2, status.segment, status.offset});
        h->Call("SetClipWindow", {0, 0, 639, 199});
        return h;
    }
    std::optional<host::ImageLayout> layout;
    const mz::DriverFile built = mz::ReadFile(host::DefaultDriverFile());
};

// The saved area's segment turned to the image's own paragraphs: the save
// writes its four plane bytes over the head of the code, or over constants.
TEST_F(RealModeFaultTest, writes_into_the_code_and_constants_are_recorded) {
    const auto codeEnd = host::MapSymbol(host::DefaultLinkMap(), "egadrvCodeEnd");
    const auto state = host::MapSymbol(host::DefaultLinkMap(), "egadrv::state");
    ASSERT_TRUE(codeEnd && state);
    const uint32_t paragraphs[] = {0, (*codeEnd + 15) / 16};
    for (uint32_t paragraph : paragraphs) {
        SCOPED_TRACE(paragraph);
        ASSERT_LT(paragraph * 16 + 4, layout->constantsEnd);
        auto h = Loaded(built);
        const uint32_t field = pc::Linear(h->driverSegment(), 0) + *state +
                               offsetof(egadrv::DriverState, scratchHalfA) + offsetof(FarPtr, segment);
        h->machine().memory.WriteWord(field, static_cast<uint16_t>(h->driverSegment() + paragraph));
        h->Call("SaveScreenArea", {0, 0, 7, 0});
        EXPECT_TRUE(Recorded(h->machine().guard, "into the driver's code and constants"));
    }
}

// The entry's stack top (movl $egadrvStackTop, %esp) moved down to 256 bytes
// above the stack's bottom: the deepest shape then runs into the guard zone.
TEST_F(RealModeFaultTest, a_stack_that_outgrows_its_room_is_recorded) {
    mz::DriverFile small = built;
    const uint8_t top[] = {0x66, 0xBC, static_cast<uint8_t>(built.sp), static_cast<uint8_t>(built.sp >> 8), 0, 0};
    auto at = std::search(small.image.begin(), small.image.end(), std::begin(top), std::end(top));
    ASSERT_NE(at, small.image.end()) << "no movl $egadrvStackTop, %esp in the image";
    const uint16_t lowered = static_cast<uint16_t>(layout->stackBottom + 256);
    at[2] = static_cast<uint8_t>(lowered);
    at[3] = static_cast<uint8_t>(lowered >> 8);
    auto h = Loaded(small);
    ExpectNoGuardRecords(h->machine().guard);
    h->Call("DrawOval", {320, 100, 60, 30, 1});
    EXPECT_TRUE(Recorded(h->machine().guard, "into the guard zone below the driver's stack"));
}

}  // namespace
}  // namespace testing_egadrv
