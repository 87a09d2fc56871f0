// DOSBox against the model: every example script and a set of generated ones
// run on `egadrv.drv` under DOSBox's own EGA, BIOS and DOS and on the native
// target, and must print the same lines and leave the same screen.
//
// Segments are where DOS placed a block, and DOSBox's DOS places them
// differently from the model's; the interface fixes only which reported
// segments are the same block. So each distinct segment a run prints becomes
// SEG1, SEG2, ... in the order it first appears, and the two runs must agree on
// that pattern. Everything else is compared as it stands: results, statuses,
// the console, the expectations' failures (the generated probes print the pixel
// they found), the exit code and all 128,000 pixels; an example's screen must
// also be its golden picture (tests/tools/golden.h).
#include "tools/egadrv/dosbox.h"

#include <cctype>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "driver/frame/operations.h"
#include "host/script/runner.h"
#include "host/script/script.h"
#include "tests/conformance/script_generator.h"
#include "tests/fixture.h"
#include "tests/tools/example_scripts.h"
#include "tests/tools/golden.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t generatedScripts = 12;

using testing_egadrv::Outcome;

struct Case {
    std::string name;
    std::string text;  // the script
    // An example, which has a golden picture.
    bool example = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The examples as they are when the tests are listed, then the generated scripts.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const fs::path& path : testing_egadrv::ExampleScripts()) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        cases.push_back({path.stem().string(), text.str(), true});
    }
    for (uint32_t seed = 0; seed < generatedScripts; ++seed)
        cases.push_back({"generated" + std::to_string(seed), testing_egadrv::GeneratedScript(seed)});
    return cases;
}

// SEG1, SEG2, ... for the segments of far pointers and of `segment=` fields.
std::string SegmentPattern(const std::string& out) {
    static const std::regex segment("(segment=)0x([0-9A-F]{4})|0x([0-9A-F]{4})(:0x)");
    std::map<std::string, int> seen;
    std::string result;
    auto last = out.cbegin();
    for (std::sregex_iterator it(out.begin(), out.end(), segment), end; it != end; ++it) {
        const std::smatch& m = *it;
        std::string value = m[2].matched ? m[2].str() : m[3].str();
        auto [entry, added] = seen.emplace(value, static_cast<int>(seen.size()) + 1);
        result.append(last, m[0].first);
        std::string name = value == "0000" ? "0x0000" : "SEG" + std::to_string(entry->second);
        result += m[2].matched ? "segment=" + name : name + ":0x";
        last = m[0].second;
    }
    result.append(last, out.cend());
    return result;
}

Outcome RunNative(const script::Script& script) {
    host::Host host(host::Target::native);
    return testing_egadrv::RunOnHost(script, host);
}

Outcome RunDosbox(const script::Script& script) {
    tool::CallList list = tool::CompileCallList(script);
    tool::DosboxOptions options;
    options.timeoutSeconds = 90;
    tool::Dump dump = tool::ParseDump(list, tool::RunDosbox(list, options));
    tool::DumpSession session(dump);
    std::ostringstream out, err;
    Outcome outcome;
    outcome.code = script::RunScript(script, session, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    outcome.pixels = dump.Pixels();
    return outcome;
}

class DosboxConformance : public ::testing::TestWithParam<Case> {};

TEST_P(DosboxConformance, dosbox_and_the_model_agree) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    const Case& c = GetParam();
    script::Script script = script::ParseScript(c.text, c.name + ".calls");
    // A failing case leaves its script behind, to run again with `egadrv run`.
    std::ofstream(c.name + ".calls") << c.text;

    Outcome model = RunNative(script);
    Outcome dosbox;
    try {
        dosbox = RunDosbox(script);
    } catch (const std::exception& e) {
        FAIL() << "DOSBox run failed: " << e.what();
    }
    EXPECT_EQ(dosbox.code, model.code);
    EXPECT_EQ(SegmentPattern(dosbox.out), SegmentPattern(model.out));
    EXPECT_EQ(dosbox.err, model.err);
    EXPECT_TRUE(testing_egadrv::SameScreen(model.pixels, "model", dosbox.pixels, "DOSBox"));
    if (c.example) {
        EXPECT_TRUE(testing_egadrv::MatchesGolden(c.name, "dosbox", dosbox.pixels));
    }
    if (!HasFailure()) fs::remove(c.name + ".calls");
}

// Test names take letters, digits and underscores only: shapes-xor runs as shapes_xor.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(, DosboxConformance, ::testing::ValuesIn(Cases()), CaseName);

// Together the generated scripts call every operation that is built, each a
// valid script; an operation built later is called as soon as it has an entry.
TEST(GeneratedScripts, call_every_built_operation) {
    std::set<int> called;
    for (uint32_t seed = 0; seed < generatedScripts; ++seed) {
        script::Script script = script::ParseScript(testing_egadrv::GeneratedScript(seed), "generated.calls");
        for (const script::Statement& statement : script.statements)
            if (statement.kind == script::Statement::Kind::call) called.insert(statement.slot);
        EXPECT_EQ(testing_egadrv::GeneratedScript(seed), testing_egadrv::GeneratedScript(seed)) << "seed " << seed;
    }
    for (const egadrv::Operation& op : egadrv::operationTable)
        EXPECT_TRUE(called.count(op.slot)) << op.name << " is built but no generated script calls it";
}

TEST(SegmentPattern, names_blocks_by_first_appearance) {
    EXPECT_EQ(SegmentPattern("OpenGraphics segment=0x9BFF status=0\nGetScratchBuffer 0x9BFF:0x0000\n"
                             "AllocateBuffers segment=0x9ABC status=0\nGetScratchBuffer 0x0000:0x0000\n"),
              "OpenGraphics segment=SEG1 status=0\nGetScratchBuffer SEG1:0x0000\n"
              "AllocateBuffers segment=SEG2 status=0\nGetScratchBuffer 0x0000:0x0000\n");
}

}  // namespace
