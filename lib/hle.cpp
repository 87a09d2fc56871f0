// High-level emulation for an emulator: the far calls into the guest's
// egadrv.drv run on the driver's copy over callbacks, whose every access is
// the guest's memory and adapter. The frame of a call (its entry, arguments
// and return) is the one `egadrv run --target hle` uses (host/hle_frame.h).
#include <new>

#include "egadrv/egadrv.h"
#include "host/hle_frame.h"
#include "lib/instance.h"

// One load of the image: its segment, 0 until its load ran here.
struct egadrv_hle {
    explicit egadrv_hle(const egadrv_machine_callbacks& callbacks) : machine{callbacks, {}} {}

    lib::copy::Machine machine;  // load_segment: the image's, once loaded
    lib::CopyRecord record;
    uint16_t segment = 0;
};

namespace {

using host::hle::Callee;
using host::hle::Registers;

// The guest's memory as the frame reads it; the high byte's offset wraps in
// the segment, as the CPU's does.
auto Words(const egadrv_machine_callbacks& c) {
    return [&c](uint16_t segment, uint16_t offset) {
        const uint8_t low = c.far_read(c.user, segment, offset);
        return static_cast<uint16_t>(low | c.far_read(c.user, segment, static_cast<uint16_t>(offset + 1)) << 8);
    };
}

Registers FromGuest(const egadrv_guest_regs& r) {
    return {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.sp, r.cs, r.ip, r.ds, r.es, r.ss, r.flags};
}

egadrv_guest_regs ToGuest(const Registers& r) {
    return {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.sp, r.cs, r.ip, r.ds, r.es, r.ss, r.flags};
}

// DX in the high half, AX in the low half, as the entries return them.
uint32_t Run(egadrv_hle& hle, const Callee& callee, const uint16_t* args) {
    const auto turn = hle.record.Enter(hle.machine);
    if (!callee.slot) return lib::copy::Load(args[0], args[1]);
    return lib::copy::Dispatch(*callee.slot, args);
}

}  // namespace

extern "C" {

egadrv_status egadrv_hle_open(const egadrv_machine_callbacks* machine, egadrv_hle** hle) {
    if (hle == nullptr) return EGADRV_ERROR_ARGUMENT;
    *hle = nullptr;
    egadrv_machine_callbacks c{};
    if (!lib::ReadCallbacks(machine, c)) return EGADRV_ERROR_ARGUMENT;
    *hle = new (std::nothrow) egadrv_hle(c);
    return *hle == nullptr ? EGADRV_ERROR_NO_MEMORY : EGADRV_OK;
}

void egadrv_hle_close(egadrv_hle* hle) { delete hle; }

egadrv_status egadrv_hle_call(egadrv_hle* hle, egadrv_guest_regs* regs) {
    if (hle == nullptr || regs == nullptr) return EGADRV_ERROR_ARGUMENT;
    try {
        const auto word = Words(hle->machine.callbacks);
        const Registers at = FromGuest(*regs);
        const std::optional<Callee> callee = host::hle::CalleeAt(word, hle->segment, at);
        if (!callee) return EGADRV_HLE_DECLINED;
        // A load is a fresh image: the record back to its initial values.
        if (!callee->slot) {
            hle->record.Reset();
            hle->segment = at.cs;
            hle->machine.callbacks.load_segment = at.cs;
        }
        uint16_t args[16] = {};
        host::hle::Arguments(word, at, *callee, args);
        const uint32_t r = Run(*hle, *callee, args);
        *regs = ToGuest(host::hle::Returned(word, at, *callee, r));
        return EGADRV_OK;
    } catch (const std::bad_alloc&) {
        return EGADRV_ERROR_NO_MEMORY;
    } catch (...) {
        return EGADRV_ERROR_CALL;
    }
}

}  // extern "C"
