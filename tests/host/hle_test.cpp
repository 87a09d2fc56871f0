// High-level emulation: the calls into this build's egadrv.drv run natively in
// place of the image's code, return to the guest by the calling convention, and
// leave another image's code to the emulated CPU.
#include "host/hle.h"

#include <gtest/gtest.h>

#include "driver/frame/build_identity.h"
#include "driver/frame/load_record.h"
#include "host/host.h"
#include "tests/fixture.h"

namespace {

using host::Host;
using host::Target;
using host::hle::Registers;

// A short session, and the driver's instructions the emulated CPU executed in it.
struct Outcome {
    std::vector<uint16_t> results;
    uint64_t instructions = 0;
};

Outcome Session(Host& h) {
    Outcome run;
    h.machine().countInstructions = true;
    run.results.push_back(h.Load(0xA55B));
    host::Far segment = h.Output(2), status = h.Output(1, 0xFFFF);
    run.results.push_back(
        h.Call("OpenGraphics", {segment.segment, segment.offset, 4, status.segment, status.offset}).ax);
    run.results.push_back(h.ReadWord(segment));
    h.Call("SetColour", {9});
    h.Call("SetClipWindow", {0, 0, 639, 199});
    h.Call("DrawLine", {0, 0, 639, 199});
    for (const char* name : {"GetColour", "GetScale"}) run.results.push_back(h.Call(name, {}).ax);
    host::CallResult scratch = h.Call("GetScratchBuffer", {});
    run.results.insert(run.results.end(), {scratch.ax, scratch.dx});
    h.Call("CloseGraphics", {});
    run.instructions = h.machine().instructions;
    testing_egadrv::ExpectNoGuardRecords(h.machine().guard);
    return run;
}

TEST(Hle, runs_this_builds_image_natively_and_any_other_on_the_cpu) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    Host native(Target::native);
    const Outcome expected = Session(native);

    Host own(Target::hle);
    const Outcome hle = Session(own);
    EXPECT_EQ(hle.results, expected.results);
    EXPECT_EQ(hle.instructions, 0u);

    // A copy whose identity is one bit off is another build: its code runs, and works.
    mz::DriverFile file = mz::ReadFile(host::DefaultDriverFile());
    file.image.at(egadrv::buildIdentityOffset) ^= 1;
    Host other(host::MakeRealModeBinding(std::move(file), pc::Cpu::defaultInstructionBound, std::nullopt, true));
    const Outcome emulated = Session(other);
    EXPECT_EQ(emulated.results, expected.results);
    EXPECT_GT(emulated.instructions, 1000u);
}

// Each instance has its own driver record: calls into one leave another's, and
// a native host's beside them, as they were.
TEST(Hle, instances_and_a_native_host_keep_their_own_state) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    Host native(Target::native), first(Target::hle), second(Target::hle);
    native.Load();
    first.Load();
    second.Load();
    native.Call("SetColour", {3});
    first.Call("SetColour", {5});
    second.Call("SetColour", {6});
    native.Call("SetScale", {2});
    EXPECT_EQ(native.Call("GetColour", {}).ax, 3);
    EXPECT_EQ(first.Call("GetColour", {}).ax, 5);
    EXPECT_EQ(second.Call("GetColour", {}).ax, 6);
    EXPECT_EQ(first.Call("GetScale", {}).ax, 1);
}

// hle::Call on its own, as an emulator calls it: a guest stack in the host's
// block with a far return address and the argument words above it.
class HleCall : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
        guest_ = std::make_unique<Host>(Target::realmode);
    }

    pc::Machine& machine() { return guest_->machine(); }
    uint16_t image() const { return guest_->driverSegment(); }

    // Registers at a far call to image:ip with `words` pushed, first word first.
    Registers At(uint16_t ip, std::initializer_list<uint16_t> words) {
        Registers at{.ax = 0xAA55,
                     .bx = 0x1111,
                     .cx = 0x2222,
                     .dx = 0x3333,
                     .si = 0x4444,
                     .di = 0x5555,
                     .bp = 0x6666,
                     .sp = stackTop,
                     .cs = image(),
                     .ip = ip,
                     .ds = 0x7777,
                     .es = 0x8888,
                     .ss = guest_->hostSegment(),
                     .flags = 0x0002 | pc::flagDirection | pc::flagCarry};
        for (uint16_t w : words) Push(at, w);
        Push(at, returnSegment);
        Push(at, returnOffset);
        return at;
    }

    uint16_t Entry(const char* name) {
        const int slot = host::SlotByName(name);
        return machine().ReadWord(pc::Linear(image(), egadrv::operationTableOffset + 2 * slot));
    }

    Registers Load() {
        const uint16_t record = 0x0010;
        const uint32_t at = pc::Linear(guest_->hostSegment(), record);
        machine().memory.WriteWord(at + offsetof(egadrv::LoadRecord, magic), egadrv::magicSilent);
        machine().guard.AllowHostWrite(at, sizeof(egadrv::LoadRecord));
        machine().guard.AllowHostRead(at, sizeof(egadrv::LoadRecord));
        std::optional<Registers> out = host::hle::Call(instance_, machine(), At(0, {guest_->hostSegment(), record}));
        if (!out) throw std::logic_error("the load did not run natively");
        return *out;
    }

    static constexpr uint16_t stackTop = 0xFF00, returnSegment = 0x1234, returnOffset = 0x5678;
    std::unique_ptr<Host> guest_;
    host::hle::Instance instance_;

  private:
    void Push(Registers& at, uint16_t word) {
        at.sp = static_cast<uint16_t>(at.sp - 2);
        machine().memory.WriteWord(pc::Linear(at.ss, at.sp), word);
    }
};

TEST_F(HleCall, returns_by_the_convention_with_the_result_as_its_kind_says) {
    struct Case {
        const char* name;
        std::initializer_list<uint16_t> words;
        uint16_t ax, dx;  // AH kept for a byte, AX and DX kept for none
    };
    const Registers load = Load();
    EXPECT_EQ(load.ax, egadrv::memoryNeed);
    EXPECT_EQ(load.sp, stackTop);
    const Case cases[] = {
        {"SetColour", {12}, 0xAA55, 0x3333},
        {"GetColour", {}, 0xAA0C, 0x3333},
        {"SetScale", {3}, 0xAA55, 0x3333},
        {"GetScale", {}, 1, 0x3333},     // no scale table for 3 without buffers
        {"GetScratchBuffer", {}, 0, 0},  // no buffers: a null far pointer
        {"SetClipWindow", {1, 2, 3, 4}, 0xAA55, 0x3333},
        {"Reserved18", {1, 2, 3}, 0xAA55, 0x3333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Registers at = At(Entry(c.name), c.words);
        const std::optional<Registers> out = host::hle::Call(instance_, machine(), at);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->cs, returnSegment);
        EXPECT_EQ(out->ip, returnOffset);
        EXPECT_EQ(out->sp, stackTop);
        EXPECT_EQ(out->ax, c.ax);
        EXPECT_EQ(out->dx, c.dx);
        EXPECT_EQ(out->flags, at.flags & ~pc::flagDirection);
        for (auto reg : {&Registers::bx, &Registers::cx, &Registers::si, &Registers::di, &Registers::bp, &Registers::ds,
                         &Registers::es, &Registers::ss})
            EXPECT_EQ((*out).*reg, at.*reg);
    }
    testing_egadrv::ExpectNoGuardRecords(machine().guard);
}

TEST_F(HleCall, leaves_what_is_not_its_own_to_the_cpu) {
    // Before its load, an entry is the image's code.
    EXPECT_FALSE(host::hle::Call(instance_, machine(), At(Entry("GetScale"), {})));
    Load();
    EXPECT_TRUE(host::hle::Call(instance_, machine(), At(Entry("GetScale"), {})));
    // No entry of the table, or the image start of another segment.
    EXPECT_FALSE(host::hle::Call(instance_, machine(), At(0x0300, {})));
    Registers elsewhere = At(Entry("GetScale"), {});
    elsewhere.cs = static_cast<uint16_t>(image() + 1);
    EXPECT_FALSE(host::hle::Call(instance_, machine(), elsewhere));
    // An image start without this build's identity: its load routine runs.
    machine().memory.WriteByte(pc::Linear(image(), egadrv::buildIdentityOffset + 3),
                               static_cast<uint8_t>(~(egadrv::buildIdentity >> 24)));
    EXPECT_FALSE(host::hle::Call(instance_, machine(), At(0, {guest_->hostSegment(), 0x0010})));
}

}  // namespace
