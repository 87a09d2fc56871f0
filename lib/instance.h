// An instance of the library: a host on its own PC model, whose driver calls
// go through a binding that gives the instance a driver record of its own:
// the driver's copy over that model, or its copy over the embedder's
// callbacks (lib/callbacks.cpp), whose host keeps its block in the model's
// memory and hands each call's part of it to the embedder.
//
// The driver keeps its state in one static record (egadrv::state), as a
// driver does on a PC. Each instance keeps a copy; the binding makes the
// instance's copy the record for its calls: when a call comes from another
// instance than the last, the last one's record is saved and this one's put
// in place. A process-wide lock makes the calls take turns, so instances may
// live on different threads. An instance that draws alone pays nothing.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "egadrv/egadrv.h"
#include "host/host.h"
#include "lib/callbacks_copy.h"

namespace script {
class Session;
}

// What needs the model (the screen's forms) asks `binding` first.
struct egadrv_instance {
    egadrv_instance();
    // On the embedder's machine: `machine` is the table the instance's
    // binding calls.
    explicit egadrv_instance(const egadrv_machine_callbacks& callbacks);

    egadrv_binding binding = EGADRV_BINDING_MODEL;
    std::unique_ptr<lib::copy::Machine> machine;  // callbacks alone; outlives `host`
    host::Host host;
    bool loaded = false;  // the last load left the interface number
    std::string detail;   // egadrv_error_detail
};

namespace lib {

// The turns of the calls that enter either copy of the driver.
std::unique_lock<std::mutex> TakeTurn();

// A record of the driver's copy over callbacks, as an instance on callbacks
// or a high-level emulation keeps it; one of them is in the copy at a time.
class CopyRecord {
  public:
    CopyRecord() : bytes_(copy::FreshRecord()) {}
    ~CopyRecord();
    CopyRecord(const CopyRecord&) = delete;
    CopyRecord& operator=(const CopyRecord&) = delete;

    // At its initial values again, as a fresh image has it.
    void Reset();
    // This record the copy's, and its door bound to `machine`, while the lock
    // returned is held: the last holder's record is kept for its next turn.
    std::unique_lock<std::mutex> Enter(copy::Machine& machine);

  private:
    static inline CopyRecord* holder = nullptr;
    std::vector<uint8_t> bytes_;
};

// The embedder's table into `c`, read up to its size; false when it is too
// short or a callback that is not optional is null.
bool ReadCallbacks(const egadrv_machine_callbacks* machine, egadrv_machine_callbacks& c);

// The binding of an instance on callbacks (lib/callbacks.cpp).
std::unique_ptr<host::Binding> MakeCallbacksBinding(copy::Machine& machine);

// A script's session on an instance on callbacks.
std::unique_ptr<script::Session> MakeCallbacksSession(egadrv_instance* instance);

// `size` bytes of an instance on callbacks from `at` on: the host's block
// from the library's model, which holds what the calls wrote back, the rest
// from the embedder's memory.
void ReadHost(const egadrv_instance* instance, host::Far at, uint8_t* bytes, size_t size);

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
