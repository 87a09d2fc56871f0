// The realmode target: egadrv.drv on the emulated CPU. The binding loads the
// file as a host would (image at segment:0, relocations plus the load segment),
// far-calls it with the host's stack, and checks the calling convention on
// every return: the caller's SS, SP after the argument bytes, DS and BP, and
// the direction flag clear. With the link's map it tells the guard which of
// the image's bytes are the driver's to read only: its code and constants and
// the guard zone below its stack. With high-level emulation on, the CPU traps
// the far calls into the image start and its table's entries and runs those of
// this build's image natively (host/hle.h).
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "driver/frame/operations.h"
#include "host/call_list.h"
#include "host/hex.h"
#include "host/hle.h"
#include "host/host.h"
#include "host/link_map.h"
#include "mz/mz_file.h"
#include "pc/cpu.h"

namespace host {

namespace {

using calls::hostBp;

class RealModeBinding : public Binding {
  public:
    RealModeBinding(mz::DriverFile file, uint64_t instructionBound, std::optional<ImageLayout> layout, bool highLevel)
        : file_(std::move(file)), instructionBound_(instructionBound), layout_(layout), highLevel_(highLevel) {}

    uint16_t BlockParagraphs() const override { return file_.memoryNeed(); }

    void Place(pc::Machine& machine, uint16_t segment) override {
        const uint32_t base = pc::Linear(segment, 0);
        for (size_t i = 0; i < file_.image.size(); ++i)
            machine.memory.WriteByte(base + static_cast<uint32_t>(i), file_.image[i]);
        for (const mz::Relocation& r : file_.relocations) {
            uint32_t at = base + r.at();
            machine.memory.WriteWord(at, static_cast<uint16_t>(machine.memory.ReadWord(at) + segment));
        }
        if (layout_) {
            machine.guard.Protect(base, layout_->constantsEnd, "the driver's code and constants");
            machine.guard.Protect(base + layout_->stackGuard, layout_->stackBottom - layout_->stackGuard,
                                  "the guard zone below the driver's stack");
        }
        // A fresh CPU at the first call: nothing translated from whatever was
        // there before, and no emulator started for a driver never called.
        cpu_.reset();
        instance_ = {};
        machine_ = &machine;
        segment_ = segment;
    }

    CallResult CallLoad(pc::Machine& machine, uint16_t ss, uint16_t sp) override {
        return Call(machine, 0, ss, sp, 4, "the load routine");
    }

    CallResult CallSlot(pc::Machine& machine, uint8_t slot, uint16_t entryOffset, uint16_t ss, uint16_t sp) override {
        const egadrv::Operation& op = egadrv::operationTable[slot];
        return Call(machine, entryOffset, ss, sp, op.bytesRemoved(),
                    std::string(op.name) + " (slot " + std::to_string(slot) + ")");
    }

  private:
    CallResult Call(pc::Machine& machine, uint16_t ip, uint16_t ss, uint16_t sp, uint16_t bytes,
                    const std::string& what) {
        if (machine_ != &machine) throw CallError(what + ": the driver was not placed in this machine");
        if (!cpu_) StartCpu(machine);
        // The entry copies the argument words from the host's stack.
        machine.guard.AllowHostRead(pc::Linear(ss, sp), bytes);
        pc::FarCallOutcome out = cpu_->FarCall(segment_, ip, ss, sp, ss, hostBp);
        if (!out.ok) throw CallError(what + ": " + out.error);
        uint16_t expectedSp = static_cast<uint16_t>(sp + bytes);
        if (out.ss != ss) throw CallError(what + " returned with SS " + Hex4(out.ss) + ", the caller's is " + Hex4(ss));
        if (out.sp != expectedSp)
            throw CallError(what + " returned with SP " + Hex4(out.sp) + ", expected " + Hex4(expectedSp) + " (" +
                            std::to_string(bytes) + " argument bytes removed)");
        if (out.ds != ss) throw CallError(what + " returned with DS " + Hex4(out.ds) + ", the caller's is " + Hex4(ss));
        if (out.bp != hostBp)
            throw CallError(what + " returned with BP " + Hex4(out.bp) + ", the caller's is " + Hex4(hostBp));
        if (out.flags & pc::flagDirection) throw CallError(what + " returned with the direction flag set");
        return {out.ax, out.dx, static_cast<uint16_t>(out.sp - sp)};
    }

    void StartCpu(pc::Machine& machine) {
        cpu_ = std::make_unique<pc::Cpu>(machine, instructionBound_);
        if (!highLevel_) return;
        // The image start and every entry once: two traps at one address would
        // both run the call.
        std::set<uint16_t> entries = {0};
        for (uint8_t slot = 0; slot < egadrv::operationCount; ++slot)
            entries.insert(machine.ReadWord(pc::Linear(segment_, egadrv::operationTableOffset + 2 * slot)));
        for (uint16_t entry : entries)
            cpu_->SetTrap(segment_, entry,
                          [this](const hle::Registers& at) { return hle::Call(instance_, *machine_, at); });
    }

    mz::DriverFile file_;
    uint64_t instructionBound_;
    std::optional<ImageLayout> layout_;
    bool highLevel_;
    hle::Instance instance_;
    std::unique_ptr<pc::Cpu> cpu_;
    pc::Machine* machine_ = nullptr;
    uint16_t segment_ = 0;
};

}  // namespace

// Only this build's file has a map to go by.
std::unique_ptr<Binding> MakeRealModeBinding(const std::string& driverFile, bool highLevel) {
    static const std::optional<ImageLayout> built = ReadImageLayout(DefaultLinkMap());
    return MakeRealModeBinding(mz::ReadFile(driverFile), pc::Cpu::defaultInstructionBound,
                               driverFile == DefaultDriverFile() ? built : std::nullopt, highLevel);
}

std::unique_ptr<Binding> MakeRealModeBinding(mz::DriverFile file, uint64_t instructionBound,
                                             std::optional<ImageLayout> layout, bool highLevel) {
    return std::make_unique<RealModeBinding>(std::move(file), instructionBound, layout, highLevel);
}

// Here rather than with the rest of Host: a host on the model alone (the
// library) needs neither the emulated CPU nor a driver file.
Host::Host(Target target, const std::string& driverFile)
    : Host(target == Target::native
               ? MakeNativeBinding()
               : MakeRealModeBinding(driverFile.empty() ? DefaultDriverFile() : driverFile, target == Target::hle)) {}

std::string DefaultDriverFile() { return EGADRV_DRV_FILE; }
bool RealModeBuilt() { return EGADRV_REALMODE_BUILT; }

}  // namespace host
