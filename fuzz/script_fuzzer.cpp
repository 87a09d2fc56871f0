// libFuzzer: any text given to the script parser ends in a script or in a
// ScriptError at a line and column inside the text, never in another exception,
// a crash or an allocation past the fuzzer's limit.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        script::ParseScript(text, "fuzz.calls");
    } catch (const script::ScriptError& e) {
        long lines = 1;
        for (char c : text) lines += c == '\n';
        if (e.line < 1 || e.line > lines || e.column < 1 || std::string_view(e.what()).empty()) {
            std::fprintf(stderr, "script fuzzer: error at %d:%d of %ld lines: %s\n", e.line, e.column, lines, e.what());
            std::abort();
        }
    }
    return 0;
}
