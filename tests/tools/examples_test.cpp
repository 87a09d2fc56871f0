// Every example script: it runs clean on the native target, the real-mode
// driver, emulated or with its calls run natively (hle), gives the same output
// lines and the same screen, and on each the screen is the example's golden
// picture (tests/tools/golden.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/fixture.h"
#include "tests/tools/example_scripts.h"
#include "tests/tools/golden.h"

namespace {

namespace fs = std::filesystem;

using testing_egadrv::Outcome;

// Gives the sorted list, so both tests take the scripts in the same order on each run.
std::vector<fs::path> Examples() { return testing_egadrv::ExampleScripts(); }

Outcome RunExample(const fs::path& path, host::Host& host) {
    return testing_egadrv::RunOnHost(script::ReadScript(path.string()), host);
}

TEST(Examples, run_clean_and_match_their_golden_pictures_on_the_native_target) {
    std::vector<fs::path> scripts = Examples();
    ASSERT_FALSE(scripts.empty());
    for (const fs::path& path : scripts) {
        SCOPED_TRACE(path.filename().string());
        host::Host host(host::Target::native);
        Outcome outcome = RunExample(path, host);
        EXPECT_EQ(outcome.code, script::exitOk);
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(testing_egadrv::MatchesGolden(path.stem().string(), "native", outcome.pixels));
    }
}

TEST(Examples, give_the_same_lines_and_screen_on_every_target_and_match_their_golden_pictures) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    for (const fs::path& path : Examples()) {
        host::Host native(host::Target::native);
        Outcome expected = RunExample(path, native);
        for (host::Target target : {host::Target::realmode, host::Target::hle}) {
            const char* name = host::TargetName(target);
            SCOPED_TRACE(path.filename().string() + " " + name);
            host::Host other(target);
            Outcome actual = RunExample(path, other);
            EXPECT_EQ(actual.code, expected.code);
            EXPECT_EQ(actual.out, expected.out);
            EXPECT_EQ(actual.err, expected.err);
            EXPECT_TRUE(testing_egadrv::SameScreen(expected.pixels, "native", actual.pixels, name));
            EXPECT_TRUE(testing_egadrv::MatchesGolden(path.stem().string(), name, actual.pixels));
        }
    }
}

}  // namespace
