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

#include <functional>
#include <string>

#include "egadrv/egadrv.h"
#include "host/host.h"

struct egadrv_instance {
    egadrv_instance();

    host::Host host;
    bool loaded = false;  // the last load left the interface number
    std::string detail;   // egadrv_error_detail
};

namespace lib {

// Runs `body`, the work of one C function, and turns what it throws into a
// status, its message into the instance's detail; a call that returned but
// left guard records is EGADRV_ERROR_GUARD, the first record the detail.
egadrv_status Guarded(egadrv_instance* instance, const std::function<egadrv_status()>& body);

// The status and the detail of a fault found before the call.
egadrv_status Fail(egadrv_instance* instance, egadrv_status status, std::string detail);

}  // namespace lib
