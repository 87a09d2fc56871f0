// Every example script: it runs clean on the native target, and the real-mode
// driver gives the same output lines and the same screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/tools/example_scripts.h"

namespace {

namespace fs = std::filesystem;

using testing_egadrv::Outcome;

std::vector<fs::path> Examples() { return testing_egadrv::ExampleScripts(); }

Outcome RunExample(const fs::path& path, host::Host& host) {
    return testing_egadrv::RunOnHost(script::ReadScript(path.string()), host);
}

TEST(Examples, run_clean_on_the_native_target) {
    std::vector<fs::path> scripts = Examples();
    ASSERT_FALSE(scripts.empty());
    for (const fs::path& path : scripts) {
        SCOPED_TRACE(path.filename().string());
        host::Host host(host::Target::native);
        Outcome outcome = RunExample(path, host);
        EXPECT_EQ(outcome.code, script::exitOk);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(Examples, give_the_same_lines_and_screen_on_both_targets) {
    std::unique_ptr<host::Host> probe;
    try {
        probe = std::make_unique<host::Host>(host::Target::realmode);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no real-mode driver: " << e.what();
    }
    for (const fs::path& path : Examples()) {
        SCOPED_TRACE(path.filename().string());
        host::Host native(host::Target::native);
        host::Host realmode(host::Target::realmode);
        Outcome expected = RunExample(path, native);
        Outcome actual = RunExample(path, realmode);
        EXPECT_EQ(actual.code, expected.code);
        EXPECT_EQ(actual.out, expected.out);
        EXPECT_EQ(actual.err, expected.err);
        size_t differing = 0;
        for (size_t i = 0; i < expected.pixels.size(); ++i) differing += actual.pixels[i] != expected.pixels[i];
        EXPECT_EQ(differing, 0u) << "pixels differ";
        if (differing) {
            for (size_t i = 0; i < expected.pixels.size(); ++i) {
                if (actual.pixels[i] == expected.pixels[i]) continue;
                ADD_FAILURE() << "first difference at (" << i % 640 << ", " << i / 640 << "): native "
                              << int(expected.pixels[i]) << ", realmode " << int(actual.pixels[i]);
                break;
            }
        }
    }
}

}  // namespace
