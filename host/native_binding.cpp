// The native target: the driver compiled into this program answers the far
// calls. It reads its argument words from the host's stack and removes them as
// the operation table says.
#include <array>

#include "driver/frame/driver_state.h"
#include "driver/frame/load.h"
#include "driver/frame/memory_need.h"
#include "driver/frame/operation_table.h"
#include "driver/native/door.h"
#include "host/host.h"

namespace host {

namespace {

// The argument words of each slot, counted once rather than at every call.
constexpr auto slotWords = [] {
    std::array<uint8_t, egadrv::operationCount> words{};
    for (const egadrv::Operation& op : egadrv::operationTable) words[op.slot] = op.words();
    return words;
}();

class NativeBinding : public Binding {
public:
    uint16_t BlockParagraphs() const override { return egadrv::memoryNeed; }

    // A fresh image: the driver's one record back to its initial values.
    void Place(pc::Machine& machine, uint16_t segment) override {
        egadrv::state = egadrv::DriverState{};
        door::BindMachine(&machine, segment);
    }

    CallResult CallLoad(pc::Machine& machine, uint16_t ss, uint16_t sp) override {
        FarPtr record = {machine.ReadWord(pc::Linear(ss, sp)), machine.ReadWord(pc::Linear(ss, sp + 2))};
        return {egadrv::Load(record), 0, 4};
    }

    CallResult CallSlot(pc::Machine& machine, uint8_t slot, uint16_t, uint16_t ss, uint16_t sp) override {
        uint16_t args[16] = {};
        const uint8_t n = slotWords[slot];
        for (uint8_t i = 0; i < n; ++i) args[i] = machine.ReadWord(pc::Linear(ss, static_cast<uint16_t>(sp + 2 * (n - 1 - i))));
        uint32_t r = egadrv::Dispatch(slot, args);
        return {static_cast<uint16_t>(r), static_cast<uint16_t>(r >> 16), static_cast<uint8_t>(2 * n)};
    }
};

}  // namespace

std::unique_ptr<Binding> MakeNativeBinding() { return std::make_unique<NativeBinding>(); }

}  // namespace host
