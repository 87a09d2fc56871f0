// A recording of one session on one target: what a host and the machine saw.
// Two targets agree when their recordings are equal: the same results, the same
// port outputs and video accesses in the same order, the same BIOS and DOS calls,
// the same console and the same memory byte for byte outside the driver's own
// block and the host stack (which each target uses its own way).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fuzz/call_stream.h"
#include "host/host.h"

namespace calls {

struct Recording {
    std::vector<std::string> results;
    std::vector<pc::BusEvent> trace;
    std::vector<pc::BiosCall> bios;
    std::vector<pc::DosCall> dos;
    std::string console;
    std::vector<uint8_t> memory;  // below video memory; the driver's block and the host stack as 0
    std::vector<std::string> guard;
};

// Drives a loaded host, appending a line per call to the results.
using Session = std::function<void(host::Host&, std::vector<std::string>& results)>;

// Loads the driver with `magic` on a fresh host of `target`, runs the session with
// the bus traced, and records.
Recording Record(host::Target target, uint16_t magic, const Session& session);

// A call stream as a session: a call that fails, or any other fault, ends it
// with a line saying so.
Recording RecordStream(host::Target target, const CallStream& stream);

// Where two recordings first differ; empty when they agree.
std::string FirstDifference(const Recording& a, const Recording& b);

}  // namespace calls
