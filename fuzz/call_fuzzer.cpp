// libFuzzer: the input is a call stream (fuzz/call_stream.h) played on the native
// target. A guard record, a call past the work bound, a broken arena, a driver
// block left after the buffers were released, a drawing that breaks one of the
// checks of fuzz/drawn.h or does not undo itself done twice in XOR mode, or a
// sanitizer report is a crash.
#include <cstdio>
#include <cstdlib>

#include "fuzz/call_stream.h"
#include "fuzz/player.h"
#include "fuzz/tally.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    calls::ReportCallsAtExit("call fuzzer", "native calls");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const calls::CallStream stream = calls::Decode({data, size});
    host::Host host(host::Target::native);
    host.Load(stream.magic);
    calls::Player player(host);
    player.CheckDrawing();
    const std::string fault = player.PlayAll(stream);
    calls::fuzzedCalls += player.calls();
    if (!fault.empty()) {
        std::fprintf(stderr, "call fuzzer: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
