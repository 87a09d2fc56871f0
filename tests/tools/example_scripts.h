// The example scripts and what a script leaves behind, for the tests that run
// them on the targets.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script/runner.h"
#include "host/script/script.h"

namespace testing_egadrv {

inline std::filesystem::path ExamplesDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
}

// Every examples/*.calls, in name order.
inline std::vector<std::filesystem::path> ExampleScripts() {
    std::vector<std::filesystem::path> scripts;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(ExamplesDir()))
        if (entry.path().extension() == ".calls") scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
    std::vector<uint8_t> pixels;
    script::CaptureImage capture;  // the last CaptureScanlines image
};

// Runs a script on a host that has not been loaded yet.
inline Outcome RunOnHost(const script::Script& script, host::Host& host) {
    std::ostringstream out, err;
    Outcome outcome;
    outcome.code = script::RunScript(script, host, out, err, &outcome.capture);
    outcome.out = out.str();
    outcome.err = err.str();
    outcome.pixels = script::ScreenPixels(host.machine().ega);
    return outcome;
}

}  // namespace testing_egadrv
