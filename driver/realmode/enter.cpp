// The C++ side of the entry thunks (entry.S): the load routine or a slot.
#include "driver/frame/build_identity.h"
#include "driver/frame/load.h"
#include "driver/frame/operation_table.h"

// The bss ends of the linker script. The loader copies the image only, so the
// load routine clears the rest: every static then has its initial value.
extern "C" char egadrvBssStart[];
extern "C" char egadrvBssEnd[];

namespace {

constexpr uint32_t loadSlot = 0xFF;

}  // namespace

// Nothing here reads it; a host compares it with its own (egadrv::buildIdentity).
extern "C" __attribute__((section(".rodata.identity"), used)) const uint8_t egadrvBuildIdentity[4] = {
    static_cast<uint8_t>(egadrv::buildIdentity), static_cast<uint8_t>(egadrv::buildIdentity >> 8),
    static_cast<uint8_t>(egadrv::buildIdentity >> 16), static_cast<uint8_t>(egadrv::buildIdentity >> 24)};

extern "C" __attribute__((regparm(3))) uint32_t egadrvEnterDriver(uint32_t slot, const uint16_t* args) {
    if (slot == loadSlot) {
        for (char* p = egadrvBssStart; p != egadrvBssEnd; ++p) *p = 0;
        // The far pointer: segment pushed first, then offset.
        return egadrv::Load(FarPtr{args[1], args[0]});
    }
    return egadrv::Dispatch(static_cast<uint8_t>(slot), args);
}
