#include "host/hle.h"

#include <utility>

#include "driver/frame/load.h"
#include "driver/frame/load_record.h"
#include "driver/frame/operation_table.h"
#include "driver/native/door.h"
#include "driver/platform.h"

namespace host::hle {

namespace {

// The guest's memory as the frame reads it.
auto Words(const pc::Machine& machine) {
    return [&machine](uint16_t segment, uint16_t offset) { return machine.ReadWord(pc::Linear(segment, offset)); };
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

bool IsOwnBuild(const pc::Machine& machine, uint16_t segment) { return CarriesIdentity(Words(machine), segment); }

std::optional<Registers> Call(Instance& instance, pc::Machine& machine, const Registers& at) {
    const auto word = Words(machine);
    const std::optional<Callee> callee = CalleeAt(word, instance.segment, at);
    if (!callee) return std::nullopt;
    // A load is a fresh image: the record back to its initial values.
    if (!callee->slot) instance = Instance{{}, at.cs};

    uint16_t args[16] = {};
    Arguments(word, at, *callee, args);
    return Returned(word, at, *callee, Run(instance, machine, *callee, args));
}

}  // namespace host::hle
