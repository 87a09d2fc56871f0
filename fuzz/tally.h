// The fuzzers' call count, reported with the time taken when the process ends.
#pragma once

#include <cstdint>

namespace calls {

extern uint64_t fuzzedCalls;

// At exit, prints "<what>: N <unit> in S s" to stderr; scripts/fuzz adds the N up.
void ReportCallsAtExit(const char* what, const char* unit);

}  // namespace calls
