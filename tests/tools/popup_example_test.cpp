// The pop-up sequence of the examples: the last frame, after the restore, is
// the first one again, on both targets; the middle frame shows the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/script/runner.h"
#include "host/script/script.h"
#include "tests/tools/example_scripts.h"
#include "tests/fixture.h"

namespace {

// Every call runs its script on a new host, so a frame owes nothing to the one before it. A
// failing script is reported but its screen is still returned.
std::vector<uint8_t> Frame(const char* name, host::Target target) {
    std::filesystem::path path = testing_egadrv::ExamplesDir() / name;
    script::Script script = script::ReadScript(path.string());
    host::Host host(target);
    std::ostringstream out, err;
    EXPECT_EQ(script::RunScript(script, host, out, err), script::exitOk) << err.str();
    return script::ScreenPixels(host.machine().ega);
}

TEST(PopUpExample, last_frame_equals_the_first) {
    for (host::Target target : {host::Target::native, host::Target::realmode}) {
        SCOPED_TRACE(host::TargetName(target));
        // The skip leaves the whole test, not just this turn of the loop; native comes first, so
        // it has been compared by then.
        if (!testing_egadrv::Built(target)) GTEST_SKIP() << testing_egadrv::notBuilt;
        std::vector<uint8_t> drawing = Frame("popup-1-drawing.calls", target);
        std::vector<uint8_t> menu = Frame("popup-2-menu.calls", target);
        std::vector<uint8_t> restored = Frame("popup-3-restored.calls", target);
        // Without this count three identical frames, blank ones for instance, would pass the
        // comparison below.
        size_t changed = 0;
        for (size_t i = 0; i < drawing.size(); ++i) changed += menu[i] != drawing[i];
        EXPECT_GT(changed, 10000u);
        // Stops at the first difference and names it as (x, y): index 1283 is (3, 2).
        for (size_t i = 0; i < drawing.size(); ++i)
            ASSERT_EQ(restored[i], drawing[i]) << "(" << i % 640 << ", " << i / 640 << ")";
    }
}

}  // namespace
