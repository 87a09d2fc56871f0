// What the driver promises whatever the host does, on both targets: the arena
// comes back whole after CloseGraphics under any memory pressure, every drawing
// done twice in XOR mode leaves the screen as it was, and no argument makes it
// write outside the screen, its buffers or the host output it was handed.
#include <random>

#include "driver/frame/operations.h"
#include "fuzz/call_stream.h"
#include "fuzz/drawn.h"
#include "fuzz/near_screen.h"
#include "fuzz/player.h"
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

using calls::Action;
using calls::MakeCall;

class Properties : public DriverTest {};

// maxScale values on both sides of the ScaleTable's size steps.
constexpr uint16_t maxScales[] = {0, 1, 2, 4, 51, 52, 102, 103, 500, 0xFFFF};

TEST_P(Properties, close_graphics_frees_every_block_under_memory_pressure) {
    const uint16_t freeAtStart = machine().dos.LargestFree();
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        calls::Player player(*host);
        for (int i = 0; i < 10; ++i) {
            const uint16_t maxScale = maxScales[random() % std::size(maxScales)];
            Action action;
            switch (random() % 10) {
                case 0:
                    action = Action{Action::Kind::take, 0, {}, static_cast<uint16_t>(random() % 0x4000)};
                    break;
                case 1:
                    action = Action{Action::Kind::leave, 0, {}, static_cast<uint16_t>(random() % 0x2400)};
                    break;
                case 2:
                    action = Action{Action::Kind::giveBack, 0, {}, static_cast<uint16_t>(random())};
                    break;
                case 3:
                    action = MakeCall("OpenGraphics", {maxScale});
                    break;
                case 4:
                    action = MakeCall("AllocateBuffers", {maxScale});
                    break;
                case 5:
                    action = MakeCall("ReleaseBuffers");
                    break;
                case 6:
                    action = MakeCall("SetScale", {static_cast<uint16_t>(random() % 6)});
                    break;
                case 7:
                    action = MakeCall("FillRect", {0, 0, 639, 199});
                    break;
                default:  // any operation, with data it reads as meant: turns and saved areas use the buffers
                    action = calls::NearScreenCall(static_cast<uint8_t>(random() % egadrv::operationCount), random);
                    break;
            }
            ASSERT_EQ(player.Play(action), "") << "round " << round << " action " << i;
        }
        ASSERT_EQ(player.Play(MakeCall("CloseGraphics")), "") << "round " << round;
        while (!player.taken().empty()) player.Play(Action{Action::Kind::giveBack, 0, {}, 0});
        EXPECT_EQ(machine().dos.LargestFree(), freeAtStart) << "round " << round;
    }
}

TEST_P(Properties, every_drawing_done_twice_in_xor_mode_restores_the_screen) {
    ASSERT_EQ(Open(4), 0);
    Window(-20, -20, 659, 219);
    for (uint16_t colour = 1; colour < 16; ++colour) {
        Call("SetColour", {colour});
        Call("FillRect", {static_cast<uint16_t>(colour * 37), static_cast<uint16_t>(colour * 11),
                          static_cast<uint16_t>(colour * 37 + 90), static_cast<uint16_t>(colour * 11 + 50)});
    }
    calls::Player player(*host);
    std::mt19937 random(11);
    for (const egadrv::Operation& op : egadrv::operationTable) {
        if (!calls::DrawsInTheMode(op.name)) continue;
        for (int round = 0; round < 10; ++round) {
            Call("SetXorMode");
            Call(round % 2 ? "SetHighlightMode" : "SetXorMode");
            Call("SetColour", {static_cast<uint16_t>(1 + random() % 15)});
            Call("SetScale", {static_cast<uint16_t>(1 + round % 3)});
            Call("MoveTo", {static_cast<uint16_t>(random() % 640), static_cast<uint16_t>(random() % 200)});
            const auto before = ega().planes;
            const Action action = calls::NearScreenCall(op.slot, random);
            Call("SaveState");
            ASSERT_EQ(player.Play(action), "") << op.name;
            Call("RestoreState");
            ASSERT_EQ(player.Play(action), "") << op.name;
            Call("RestoreState");
            EXPECT_TRUE(ega().planes == before) << op.name << " round " << round;
        }
    }
}

TEST_P(Properties, no_arguments_make_the_driver_write_outside_its_areas) {
    std::mt19937 random(13);
    for (int round = 0; round < 12; ++round) {
        std::vector<uint8_t> bytes(3000);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        calls::Player player(*host);
        for (const Action& action : calls::Decode(bytes).actions)
            ASSERT_EQ(player.Play(action), "") << "round " << round;
        ASSERT_EQ(player.Play(MakeCall("CloseGraphics")), "") << "round " << round;
    }
}

EGADRV_TARGETS(Properties);

// The call fuzzer's checks of what was drawn hold on random streams, which
// draw mostly near the screen at scales 1 to 4.
TEST(DrawingChecks, hold_on_random_streams) {
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        host::Host host(host::Target::native);
        host.Load();
        calls::Player player(host);
        player.CheckDrawing();
        EXPECT_EQ(player.PlayAll(calls::RandomStream(seed, 200)), "") << "seed " << seed;
    }
}

}  // namespace
}  // namespace testing_egadrv
