// High-level emulation through the library, as an emulator uses it: a guest
// (a PC model) holds this build's egadrv.drv where a host placed it, and its
// far calls into the image, handed to egadrv_hle_call, run on the library's
// driver through a recording adapter over the guest's machine. Every example
// script so run draws, prints and reaches the bus as on the native target; a
// call that is not this build's, or at no entry, is the emulator's to run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/frame/build_identity.h"
#include "driver/frame/load_record.h"
#include "driver/frame/operations.h"
#include "egadrv/egadrv.h"
#include "host/call_list.h"
#include "host/host.h"
#include "host/script/runner.h"
#include "host/script/script.h"
#include "tests/lib/recording_adapter.h"

namespace {

using testing_egadrv::Adapter;

constexpr uint16_t returnCs = 0x1234, returnIp = 0x5678;

// The guest's side of a far call: its registers, the far return address
// pushed below the arguments at SS:SP, with a value in every register the
// call must keep and the direction flag set.
egadrv_guest_regs FarCall(pc::Machine& guest, uint16_t cs, uint16_t ip, uint16_t ss, uint16_t sp) {
    const uint16_t at = static_cast<uint16_t>(sp - 4);
    guest.memory.WriteWord(pc::Linear(ss, at), returnIp);
    guest.memory.WriteWord(pc::Linear(ss, static_cast<uint16_t>(at + 2)), returnCs);
    return {0xA1A2, 0xB1B2, 0xC1C2, 0xD1D2, 0x5151, 0xD5D5, calls::hostBp, at, cs, ip, ss, 0xE5E5, ss, 0x0603};
}

// A guest with the image placed and the library's handle over it.
struct Guest {
    explicit Guest(pc::Machine& machine, uint16_t segment) : adapter(machine), segment(segment) {
        const egadrv_machine_callbacks callbacks = adapter.Callbacks(true);
        EXPECT_EQ(egadrv_hle_open(&callbacks, &hle), EGADRV_OK);
    }
    ~Guest() { egadrv_hle_close(hle); }
    Guest(const Guest&) = delete;
    Guest& operator=(const Guest&) = delete;

    Adapter adapter;
    uint16_t segment;
    egadrv_hle* hle = nullptr;
};

// The image as the realmode target places it; each call made in the guest
// and handed to the library, which must run it.
class HleBinding : public host::Binding {
  public:
    uint16_t BlockParagraphs() const override { return image_->BlockParagraphs(); }
    void Place(pc::Machine& machine, uint16_t segment) override {
        image_->Place(machine, segment);
        guest_ = std::make_unique<Guest>(machine, segment);
    }
    host::CallResult CallLoad(pc::Machine& machine, uint16_t ss, uint16_t sp) override {
        return Call(machine, 0, ss, sp);
    }
    host::CallResult CallSlot(pc::Machine& machine, uint8_t, uint16_t entry, uint16_t ss, uint16_t sp) override {
        return Call(machine, entry, ss, sp);
    }
    std::vector<pc::BusEvent>& events() { return guest_->adapter.events; }

  private:
    host::CallResult Call(pc::Machine& machine, uint16_t ip, uint16_t ss, uint16_t sp) {
        egadrv_guest_regs regs = FarCall(machine, guest_->segment, ip, ss, sp);
        const egadrv_status status = egadrv_hle_call(guest_->hle, &regs);
        if (status != EGADRV_OK) throw host::CallError(std::string("egadrv_hle_call: ") + egadrv_strerror(status));
        return {regs.ax, regs.dx, static_cast<uint16_t>(regs.sp - sp)};
    }

    std::unique_ptr<host::Binding> image_ = host::MakeRealModeBinding(host::DefaultDriverFile(), false);
    std::unique_ptr<Guest> guest_;
};

struct Outcome {
    int code;
    std::string lines, messages, console;
    std::vector<uint8_t> pixels;
    std::vector<pc::BusEvent> events;
};

Outcome RunScript(host::Host& host, const std::string& text, const std::string& name) {
    Outcome run;
    std::ostringstream lines, messages;
    run.code = script::RunScript(script::ParseScript(text, name), host, lines, messages);
    run.lines = lines.str();
    run.messages = messages.str();
    run.console = host.machine().dos.console;
    run.pixels = script::ScreenPixels(host.machine().ega);
    return run;
}

std::string Text(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Hle, every_example_script_runs_through_the_library_as_on_the_native_target) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << "egadrv.drv is not built here";
    size_t scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(EGADRV_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".calls") continue;
        ++scripts;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string text = Text(entry.path());
        host::Host native(host::Target::native);
        std::vector<pc::BusEvent> trace;
        native.machine().trace = &trace;
        Outcome expected = RunScript(native, text, name);
        ASSERT_FALSE(trace.empty());

        auto binding = std::make_unique<HleBinding>();
        HleBinding& hle = *binding;
        host::Host guest(std::move(binding));
        const Outcome run = RunScript(guest, text, name);
        EXPECT_EQ(run.code, expected.code);
        EXPECT_EQ(run.lines, expected.lines);
        EXPECT_EQ(run.messages, expected.messages);
        EXPECT_EQ(run.console, expected.console);
        EXPECT_TRUE(run.pixels == expected.pixels) << "the screens differ";
        EXPECT_TRUE(hle.events() == trace)
            << "traces of " << hle.events().size() << " and " << trace.size() << " events differ";
    }
    EXPECT_GT(scripts, 0u) << "no example scripts in " << EGADRV_EXAMPLES_DIR;
}

// A guest machine of the test's own: the image in a DOS block, the host's
// stack and LoadRecord in another, and far calls made there.
struct Emulator {
    pc::Machine machine;
    uint16_t image = machine.dos.Allocate(egadrv::memoryNeed);
    uint16_t stack = machine.dos.Allocate(0x1000);
    static constexpr uint16_t top = 0xF000, record = 0x0100;
    Guest guest{Place(), image};

    pc::Machine& Place() {
        host::MakeRealModeBinding(host::DefaultDriverFile(), false)->Place(machine, image);
        return machine;
    }
    // The argument words pushed first argument first, then the far call.
    egadrv_guest_regs At(uint16_t cs, uint16_t ip, std::vector<uint16_t> words) {
        uint16_t sp = top;
        for (const uint16_t word : words) machine.memory.WriteWord(pc::Linear(stack, sp -= 2), word);
        return FarCall(machine, cs, ip, stack, sp);
    }
    uint16_t Entry(const char* name) {
        const int slot = egadrv_slot_by_name(name);
        return machine.ReadWord(pc::Linear(image, static_cast<uint16_t>(egadrv::operationTableOffset + 2 * slot)));
    }
    egadrv_guest_regs Load() {
        machine.memory.WriteWord(pc::Linear(stack, record + 6), EGADRV_MAGIC_SILENT);
        return At(image, 0, {stack, record});
    }
    egadrv_status Call(egadrv_guest_regs& regs) { return egadrv_hle_call(guest.hle, &regs); }
};

// Whatever the library declines it leaves alone: the registers as they came,
// and no access to the adapter.
TEST(Hle, a_call_that_is_not_this_builds_loaded_image_is_declined) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << "egadrv.drv is not built here";
    struct Case {
        const char* what;
        bool loadFirst;
        egadrv_guest_regs (*at)(Emulator&);
    };
    const Case cases[] = {
        {"the load of an image whose identity is another build's", false,
         [](Emulator& e) {
             const uint32_t at = pc::Linear(e.image, egadrv::buildIdentityOffset);
             e.machine.memory.WriteByte(at, e.machine.memory.ReadByte(at) ^ 1);
             return e.Load();
         }},
        {"an entry of an image whose load did not run here", false,
         [](Emulator& e) { return e.At(e.image, e.Entry("GetColour"), {}); }},
        {"no entry: the table itself", true,
         [](Emulator& e) { return e.At(e.image, egadrv::operationTableOffset, {}); }},
        {"an entry's offset in another segment", true,
         [](Emulator& e) { return e.At(static_cast<uint16_t>(e.image + 0x1000), e.Entry("GetColour"), {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Emulator e;
        if (c.loadFirst) {
            egadrv_guest_regs load = e.Load();
            ASSERT_EQ(e.Call(load), EGADRV_OK);
            e.guest.adapter.events.clear();
        }
        const egadrv_guest_regs at = c.at(e);
        egadrv_guest_regs regs = at;
        EXPECT_EQ(e.Call(regs), EGADRV_HLE_DECLINED);
        EXPECT_EQ(std::memcmp(&regs, &at, sizeof regs), 0) << "the registers changed";
        EXPECT_TRUE(e.guest.adapter.events.empty()) << "the adapter was reached";
    }
}

// After the far return: CS:IP the return address, SP past it and the
// arguments, the result where its kind puts it and nothing else of AX and DX
// changed, the direction flag clear and every other register kept.
TEST(Hle, returns_by_the_calling_convention_for_each_result_kind) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << "egadrv.drv is not built here";
    Emulator e;
    egadrv_guest_regs load = e.Load();
    const egadrv_guest_regs before = load;
    ASSERT_EQ(e.Call(load), EGADRV_OK);
    EXPECT_EQ(e.machine.ReadWord(pc::Linear(e.stack, Emulator::record)), EGADRV_INTERFACE_NUMBER);
    EXPECT_EQ(load.ax, egadrv::memoryNeed) << "the load routine returns the memory need";

    const uint16_t outs = 0x0200;  // OpenGraphics's segmentOut and statusOut
    struct Case {
        const char* name;
        std::vector<uint16_t> words;
        uint16_t ax, dx;  // after the call
    };
    const Case cases[] = {
        {"OpenGraphics", {e.stack, outs, 1, e.stack, outs + 2}, 0, before.dx},
        {"SetColour", {9}, before.ax, before.dx},
        {"GetColour", {}, static_cast<uint16_t>((before.ax & 0xFF00) | 9), before.dx},
        {"GetScale", {}, 1, before.dx},
        {"GetScratchBuffer", {}, 0, 0},  // DX: segmentOut's, below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const egadrv_guest_regs at = e.At(e.image, e.Entry(c.name), c.words);
        egadrv_guest_regs regs = at;
        ASSERT_EQ(e.Call(regs), EGADRV_OK);
        egadrv_guest_regs expected = at;
        expected.cs = returnCs;
        expected.ip = returnIp;
        expected.sp = static_cast<uint16_t>(at.sp + 4 + 2 * c.words.size());
        expected.flags = at.flags & ~0x0400;
        expected.ax = c.ax;
        expected.dx = std::string(c.name) == "GetScratchBuffer" ? e.machine.ReadWord(pc::Linear(e.stack, outs)) : c.dx;
        EXPECT_EQ(std::memcmp(&regs, &expected, sizeof regs), 0)
            << "AX " << regs.ax << " DX " << regs.dx << " SP " << regs.sp << " flags " << regs.flags;
    }
    EXPECT_NE(e.machine.ReadWord(pc::Linear(e.stack, outs)), 0) << "OpenGraphics gave no ScratchBuffer";
}

// Two loads in two guests, their calls interleaved: each keeps the record
// of its own load.
TEST(Hle, each_handle_keeps_the_record_of_its_own_load) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << "egadrv.drv is not built here";
    Emulator a, b;
    for (Emulator* e : {&a, &b}) {
        egadrv_guest_regs load = e->Load();
        ASSERT_EQ(e->Call(load), EGADRV_OK);
    }
    for (const auto& [e, colour] : {std::pair{&a, 9}, {&b, 3}}) {
        egadrv_guest_regs set = e->At(e->image, e->Entry("SetColour"), {static_cast<uint16_t>(colour)});
        ASSERT_EQ(e->Call(set), EGADRV_OK);
    }
    for (const auto& [e, colour] : {std::pair{&a, 9}, {&b, 3}}) {
        egadrv_guest_regs get = e->At(e->image, e->Entry("GetColour"), {});
        ASSERT_EQ(e->Call(get), EGADRV_OK);
        EXPECT_EQ(get.ax & 0xFF, colour);
    }
}

}  // namespace
