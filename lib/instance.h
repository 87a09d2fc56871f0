// An instance of the library: a host on its own PC model, whose driver calls
// go through a binding that gives the instance a driver record of its own.
//
// The driver keeps its state in one static record (egadrv::state), as a
// driver does on a PC. Each instance keeps a copy; the binding makes the
// instance's copy the record for its calls: when a call comes from another
// instance than the last, the last one's record is saved and this one's put
// in place. A process-wide lock makes the calls take turns, so instances may
// live on different threads. An instance that draws alone pays nothing.
#pragma once

#include <string>

#include "egadrv/egadrv.h"
#include "host/host.h"

// The binding of this version is the model. One over the embedder's
// callbacks would be a host::Binding of its own beside the model's; what
// needs the model (the screen's forms) asks `binding` first.
struct egadrv_instance {
    egadrv_instance();

    egadrv_binding binding = EGADRV_BINDING_MODEL;
    host::Host host;
    bool loaded = false;  // the last load left the interface number
    std::string detail;   // egadrv_error_detail
};

namespace lib {

// The status and the detail of a fault found before the call.
egadrv_status Fail(egadrv_instance* instance, egadrv_status status, std::string detail);

// What the exception being handled means to the caller, its message the
// instance's detail.
egadrv_status Caught(egadrv_instance* instance);

// A call that returned `status` but left guard records is
// EGADRV_ERROR_GUARD, the first record the detail; the records are cleared.
egadrv_status Checked(egadrv_instance* instance, egadrv_status status);

// Runs `body`, the work of one C function, for its status: nothing it
// throws leaves the library.
template <typename Body>
egadrv_status Guarded(egadrv_instance* instance, Body&& body) {
    instance->detail.clear();
    try {
        return Checked(instance, body());
    } catch (...) {
        return Caught(instance);
    }
}

// The model's adapter, for the functions that read the screen.
inline const pc::Ega& EgaOf(const egadrv_instance* instance) {
    return const_cast<egadrv_instance*>(instance)->host.machine().ega;
}

}  // namespace lib
