// High-level emulation: an emulator that loads egadrv.drv into its guest runs
// the far calls into it with the driver compiled into this program instead of
// the image's code, against the guest's own machine (memory, adapter, BIOS and
// DOS), and returns to the guest as the image would have.
//
// Only an image of this build is run so: the load routine's call compares the
// identity the image carries (driver/frame/build_identity.h) with this
// program's, and any other image's calls are left to the emulated CPU. The
// driver's one record for each load is the Instance's: it is put in place for
// a call and taken back after it, so that instances, and a native Host beside
// them, do not share one.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/frame/driver_state.h"
#include "host/hle_frame.h"
#include "pc/machine.h"

namespace host::hle {

// One load of the driver, run natively.
struct Instance {
    egadrv::DriverState state;
    uint16_t segment = 0;  // where the guest loaded the image; 0 until its load ran natively
};

// Whether the image at segment:0 carries this build's identity.
bool IsOwnBuild(const pc::Machine& machine, uint16_t segment);

// A far call into the driver at its first instruction: CS:IP the image start
// (the load routine) or an entry of its OperationTable, SS:SP at the far return
// address with the argument words above it. Runs it natively and returns the
// registers after its far return: SP past the address and the argument bytes
// the table gives the slot, CS:IP the return address, the result in AX, AL or
// DX:AX as its kind says, the direction flag clear and every other register
// as it was. Nothing when the call is not for this instance to run: the load
// of an image without this build's identity, a call into an image whose load
// it did not run, or CS:IP at none of the image's entries.
std::optional<Registers> Call(Instance& instance, pc::Machine& machine, const Registers& at);

}  // namespace host::hle
