#include "host/hle.h"

#include <utility>

#include "driver/frame/build_identity.h"
#include "driver/frame/load.h"
#include "driver/frame/load_record.h"
#include "driver/frame/operation_table.h"
#include "driver/native/door.h"
#include "driver/platform.h"

namespace host::hle {

namespace {

// What a far call reaches: the load routine (no slot) or a slot's entry.
struct Callee {
    std::optional<uint8_t> slot;
    uint8_t words;
    egadrv::ResultKind result;
};

// The LoadRecord's far pointer in, the memory need out.
constexpr Callee loadRoutine = {std::nullopt, 2, egadrv::ResultKind::word};

std::optional<Callee> CalleeAt(const Instance& instance, const pc::Machine& machine, const Registers& at) {
    if (at.ip == 0) return IsOwnBuild(machine, at.cs) ? std::optional(loadRoutine) : std::nullopt;
    if (instance.segment == 0 || at.cs != instance.segment) return std::nullopt;
    for (const egadrv::Operation& op : egadrv::operationTable) {
        const uint16_t entry = static_cast<uint16_t>(egadrv::operationTableOffset + 2 * op.slot);
        if (machine.ReadWord(pc::Linear(at.cs, entry)) == at.ip) return Callee{op.slot, op.words(), op.result};
    }
    return std::nullopt;
}

uint16_t StackWord(const pc::Machine& machine, const Registers& at, uint16_t offset) {
    return machine.ReadWord(pc::Linear(at.ss, static_cast<uint16_t>(at.sp + offset)));
}

// For one call: the door bound to this machine and load segment and the
// instance's record in place; what was there before, back after it.
class Entered {
  public:
    Entered(Instance& instance, pc::Machine& machine)
        : instance_(instance), machine_(door::native::machine), segment_(door::Binding::LoadSegment()) {
        door::BindMachine(&machine, instance.segment);
        std::swap(egadrv::state, instance_.state);
    }
    ~Entered() {
        std::swap(egadrv::state, instance_.state);
        door::BindMachine(machine_, segment_);
    }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;

  private:
    Instance& instance_;
    pc::Machine* machine_;
    uint16_t segment_;
};

// DX in the high half, AX in the low half, as the entries return them.
uint32_t Run(Instance& instance, pc::Machine& machine, const Callee& callee, const uint16_t* args) {
    Entered entered(instance, machine);
    if (!callee.slot) return egadrv::Load(FarPtr{args[1], args[0]});
    return egadrv::Dispatch(*callee.slot, args);
}

}  // namespace

bool IsOwnBuild(const pc::Machine& machine, uint16_t segment) {
    uint32_t identity = 0;
    for (uint16_t i = 0; i < 4; ++i)
        identity |= uint32_t{machine.ReadByte(pc::Linear(segment, egadrv::buildIdentityOffset + i))} << (8 * i);
    return identity == egadrv::buildIdentity;
}

std::optional<Registers> Call(Instance& instance, pc::Machine& machine, const Registers& at) {
    const std::optional<Callee> callee = CalleeAt(instance, machine, at);
    if (!callee) return std::nullopt;
    // A load is a fresh image: the record back to its initial values.
    if (!callee->slot) instance = Instance{{}, at.cs};

    // Above the far return address, the last argument first.
    uint16_t args[16] = {};
    for (uint8_t i = 0; i < callee->words; ++i)
        args[i] = StackWord(machine, at, static_cast<uint16_t>(4 + 2 * (callee->words - 1 - i)));
    const uint32_t r = Run(instance, machine, *callee, args);

    Registers out = at;
    out.ip = StackWord(machine, at, 0);
    out.cs = StackWord(machine, at, 2);
    out.sp = static_cast<uint16_t>(at.sp + 4 + 2 * callee->words);
    out.flags = static_cast<uint16_t>(at.flags & ~pc::flagDirection);
    switch (callee->result) {
        case egadrv::ResultKind::none:
            break;
        case egadrv::ResultKind::byte:
            out.ax = static_cast<uint16_t>((at.ax & 0xFF00) | (r & 0xFF));
            break;
        case egadrv::ResultKind::word:
            out.ax = static_cast<uint16_t>(r);
            break;
        case egadrv::ResultKind::farPointer:
            out.ax = static_cast<uint16_t>(r);
            out.dx = static_cast<uint16_t>(r >> 16);
            break;
    }
    return out;
}

}  // namespace host::hle
