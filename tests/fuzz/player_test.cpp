// The player's checks: each fault the fuzzers crash on is seen after the action
// that left it, on both targets.
#include "fuzz/player.h"

#include <functional>

#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

class PlayerChecks : public DriverTest {
  protected:
    void TearDown() override {}  // the cases leave guard records on purpose
};

struct FaultCase {
    const char* what;
    std::function<void(host::Host&)> harm;  // done to the machine before the action
    const char* action;                     // the call played after it
    const char* fault;                      // the start of the fault the player reports
};

const FaultCase faultCases[] = {
    {"a guard record", [](host::Host& h) { h.machine().guard.Record("stray write"); }, "GetColour",
     "guard after GetColour: stray write"},
    {"a trampled control block",
     [](host::Host& h) { h.machine().memory.WriteByte(pc::Linear(pc::arenaStart, 0), 'X'); }, "GetColour",
     "broken arena: no control block at segment 0x0700"},
    {"a control block past the arena",
     [](host::Host& h) { h.machine().memory.WriteWord(pc::Linear(h.driverSegment() - 1, 3), 0xF000); }, "GetColour",
     "broken arena: block"},
    {"the host's block freed", [](host::Host& h) { h.machine().dos.Free(h.hostSegment()); }, "GetColour",
     "the host's block"},
    {"a driver block the release missed",
     [](host::Host& h) { h.machine().guard.AddDriverBlock(h.machine().dos.Allocate(16), 16); }, "CloseGraphics",
     "driver blocks still allocated after the buffers were released"},
};

TEST_P(PlayerChecks, each_fault_is_reported_after_the_action_that_left_it) {
    for (const FaultCase& c : faultCases) {
        SetUp();
        calls::Player player(*host);
        ASSERT_EQ(player.Play(calls::MakeCall("OpenGraphics", {4})), "") << c.what;
        c.harm(*host);
        EXPECT_TRUE(player.Play(calls::MakeCall(c.action)).starts_with(c.fault))
            << c.what << ": " << player.Play(calls::MakeCall(c.action));
    }
}

TEST_P(PlayerChecks, a_call_past_the_work_bound_is_reported) {
    calls::Player player(*host, 20000);
    ASSERT_EQ(player.Play(calls::MakeCall("OpenGraphics", {1})), "");
    ASSERT_EQ(player.Play(calls::MakeCall("SetClipWindow", {0, 0, 639, 199})), "");
    EXPECT_EQ(player.Play(calls::MakeCall("FillRect", {0, 0, 63, 199})), "");
    EXPECT_TRUE(player.Play(calls::MakeCall("FillRect", {0, 0, 639, 199})).starts_with("FillRect made "));
}

EGADRV_TARGETS(PlayerChecks);

}  // namespace
}  // namespace testing_egadrv
