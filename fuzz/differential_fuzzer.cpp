// libFuzzer: the input is a call stream played on both targets; their
// recordings must be equal and neither may fault.
#include <cstdio>
#include <cstdlib>

#include "fuzz/call_stream.h"
#include "fuzz/recording.h"
#include "fuzz/tally.h"

namespace {

// Ends in abort, which libFuzzer takes as a crash and so keeps the input that led here.
[[noreturn]] void Crash(const std::string& what) {
    std::fprintf(stderr, "differential fuzzer: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    calls::ReportCallsAtExit("differential fuzzer", "calls on each target");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const calls::CallStream stream = calls::Decode({data, size});
    // Both runs play the same decoded stream, so a difference cannot come from decoding.
    const calls::Recording native = calls::RecordStream(host::Target::native, stream);
    const calls::Recording realmode = calls::RecordStream(host::Target::realmode, stream);
    calls::fuzzedCalls += realmode.results.size() - 1;
    // Checked before the comparison: two runs that stopped in the same way could have equal
    // recordings and would pass as agreeing. Only the last result is looked at for the stop.
    for (const calls::Recording* run : {&native, &realmode})
        if (run->results.back().starts_with("stopped: ")) Crash(run->results.back());
    const std::string difference = calls::FirstDifference(native, realmode);
    if (!difference.empty()) Crash("the targets differ at " + difference);
    return 0;
}
