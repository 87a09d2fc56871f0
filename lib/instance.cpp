/*
 * Lets several model instances share the driver's one static record, and turns failures into a
 * status with a detail. A driver call through the binding first enters: it takes the process-wide
 * lock, swaps the instance's record in if another instance held it, and binds the machine; only
 * then does the native binding run. The functions after the class sort out what a call left
 * behind, an exception or guard records.
 */
#include "lib/instance.h"

#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "driver/frame/driver_state.h"
#include "driver/native/door.h"

namespace lib {
namespace {

class InstanceBinding;

// The turns of the calls that use the driver's records, and who holds the
// model copy's record now.
std::mutex turns;
InstanceBinding* holder = nullptr;

class InstanceBinding : public host::Binding {
  public:
    InstanceBinding() : native_(host::MakeNativeBinding()) {}
    ~InstanceBinding() override {
        // The lock keeps another instance from saving into this record while it goes away;
        // clearing the holder stops a later turn from writing to it.
        std::lock_guard lock(turns);
        if (holder == this) holder = nullptr;
    }

    uint16_t BlockParagraphs() const override { return native_->BlockParagraphs(); }

    // The native binding starts the record afresh.
    void Place(pc::Machine& machine, uint16_t segment) override {
        // Set before Enter, which hands segment_ to the door.
        segment_ = segment;
        const auto turn = Enter(machine);
        native_->Place(machine, segment);
    }

    host::CallResult CallLoad(pc::Machine& machine, uint16_t ss, uint16_t sp) override {
        const auto turn = Enter(machine);
        return native_->CallLoad(machine, ss, sp);
    }

    host::CallResult CallSlot(pc::Machine& machine, uint8_t slot, uint16_t entry, uint16_t ss,
                              uint16_t sp) override {
        const auto turn = Enter(machine);
        return native_->CallSlot(machine, slot, entry, ss, sp);
    }

  private:
    // The driver's record and its door this instance's while the lock returned
    // is held: the last holder's record is kept for its next turn.
    std::unique_lock<std::mutex> Enter(pc::Machine& machine) {
        auto lock = TakeTurn();
        if (holder != this) {
            // If A calls, then B, then A, B's turn saves the state into A's record and A's second
            // turn restores it.
            if (holder != nullptr) holder->record_ = egadrv::state;
            egadrv::state = record_;
            holder = this;
        }
        door::BindMachine(&machine, segment_);
        return lock;
    }

    std::unique_ptr<host::Binding> native_;
    egadrv::DriverState record_{};
    uint16_t segment_ = 0;
};

}  // namespace

std::unique_lock<std::mutex> TakeTurn() { return std::unique_lock(turns); }

egadrv_status Fail(egadrv_instance* instance, egadrv_status status, std::string detail) {
    if (instance != nullptr) instance->detail = std::move(detail);
    return status;
}

egadrv_status Caught(egadrv_instance* instance) {
    try {
        // Rethrowing needs an exception in flight, so call this only from a catch handler;
        // otherwise the program terminates.
        throw;
    } catch (const std::length_error& e) {
        return Fail(instance, EGADRV_ERROR_HOST_MEMORY, e.what());
    } catch (const std::bad_alloc&) {
        return Fail(instance, EGADRV_ERROR_NO_MEMORY, "out of memory");
    } catch (const std::exception& e) {
        return Fail(instance, EGADRV_ERROR_CALL, e.what());
    } catch (...) {
        return Fail(instance, EGADRV_ERROR_CALL, "an unknown error");
    }
}

egadrv_status Checked(egadrv_instance* instance, egadrv_status status) {
    pc::Guard& guard = instance->host.machine().guard;
    if (guard.records.empty()) return status;
    // Copied before the clear destroys the string.
    std::string first = guard.records.front();
    guard.records.clear();
    guard.recordsLeftOut = 0;
    return Fail(instance, EGADRV_ERROR_GUARD, "guard: " + first);
}

}  // namespace lib

egadrv_instance::egadrv_instance() : host(std::make_unique<lib::InstanceBinding>()) {}

egadrv_instance::egadrv_instance(const egadrv_machine_callbacks& callbacks)
    : binding(EGADRV_BINDING_CALLBACKS),
      machine(std::make_unique<lib::copy::Machine>(lib::copy::Machine{callbacks, {}})),
      host(lib::MakeCallbacksBinding(*machine)) {}
