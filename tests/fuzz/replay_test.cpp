// Differential replay: the seed scripts, the inputs the fuzzers once crashed on,
// and random call streams give the same recording on every target on the model
// (native, realmode, hle), with a silent guard and no fault.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fuzz/call_stream.h"
#include "fuzz/recording.h"
#include "tests/fixture.h"

namespace testing_egadrv {
namespace {

void ExpectAgreement(const calls::CallStream& stream, const std::string& what) {
    const calls::Recording native = calls::RecordStream(host::Target::native, stream);
    const calls::Recording realmode = calls::RecordStream(host::Target::realmode, stream);
    const calls::Recording hle = calls::RecordStream(host::Target::hle, stream);
    for (const calls::Recording* run : {&native, &realmode, &hle}) {
        EXPECT_FALSE(run->results.back().starts_with("stopped: ")) << what << ": " << run->results.back();
        EXPECT_EQ(run->guard, std::vector<std::string>{}) << what;
    }
    EXPECT_EQ(calls::FirstDifference(native, realmode), "") << what;
    EXPECT_EQ(calls::FirstDifference(native, hle), "") << what << " (hle)";
}

TEST(Replay, seed_scripts_agree_on_every_target) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    for (const std::filesystem::path& path : calls::SeedScripts())
        ExpectAgreement(calls::FromScript(script::ReadScript(path.string())), path.string());
}

// Each .bin file in fuzz/regressions/ is a fuzzer input that once found a fault.
TEST(Replay, fuzzer_regressions_agree_on_every_target) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    const std::filesystem::path dir =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "regressions";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".bin") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        ExpectAgreement(calls::Decode(bytes), entry.path().filename().string());
    }
}

TEST(Replay, random_call_streams_agree_on_every_target) {
    if (!host::RealModeBuilt()) GTEST_SKIP() << testing_egadrv::notBuilt;
    for (uint32_t seed = 1; seed <= 24; ++seed)
        ExpectAgreement(calls::RandomStream(seed, 150), "random stream " + std::to_string(seed));
}

}  // namespace
}  // namespace testing_egadrv
