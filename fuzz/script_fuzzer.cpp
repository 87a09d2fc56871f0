// libFuzzer: any text given to the script parser ends in a script or in a
// ScriptError at a line and column inside the text, never in another exception,
// a crash or an allocation past the fuzzer's limit. A script that parses is run
// on the native target, its first maxActions statements: no call may leave a
// guard record or pass the work bound, and the arena must be whole at the end.
// Lists and strings past the host's data area are the runner's error to report.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "driver/frame/operations.h"
#include "fuzz/player.h"
#include "fuzz/tally.h"
#include "host/script/runner.h"
#include "host/script/script.h"

namespace {

[[noreturn]] void Crash(const std::string& what) {
    std::fprintf(stderr, "script fuzzer: %s\n", what.c_str());
    std::abort();
}

void Run(script::Script& parsed) {
    if (parsed.statements.size() > calls::maxActions) parsed.statements.resize(calls::maxActions);
    host::Host host(host::Target::native);
    std::ostringstream out, err;
    uint64_t workBefore = 0;
    std::string fault;
    script::RunScript(parsed, host, out, err, nullptr, [&](uint8_t slot) {
        ++calls::fuzzedCalls;
        const uint64_t work = calls::Work(host.machine().ega);
        if (fault.empty() && work - workBefore > calls::workBound)
            fault = std::string(egadrv::operationTable[slot].name) + " made " + std::to_string(work - workBefore) +
                    " video accesses and register writes";
        workBefore = work;
    });
    if (!host.machine().guard.records.empty()) Crash("guard: " + host.machine().guard.records.front());
    if (!fault.empty()) Crash(fault);
    if (std::string arena = calls::ArenaFault(host, {}); !arena.empty()) Crash(arena);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    calls::ReportCallsAtExit("script fuzzer", "native calls");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    script::Script parsed;
    try {
        parsed = script::ParseScript(text, "fuzz.calls");
    } catch (const script::ScriptError& e) {
        long lines = 1;
        for (char c : text) lines += c == '\n';
        if (e.line < 1 || e.line > lines || e.column < 1 || std::string_view(e.what()).empty())
            Crash("error at " + std::to_string(e.line) + ":" + std::to_string(e.column) + " of " +
                  std::to_string(lines) + " lines: " + e.what());
        return 0;
    }
    Run(parsed);
    return 0;
}
