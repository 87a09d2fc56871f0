/*
 * Judges a screen by exact comparison with a stored dump of colour indexes. MatchesGolden checks
 * the screen's size, reads the dump and hands both to SameScreen, which counts the differing
 * pixels and locates the first. The outcome decides what is left on disk: a match deletes the
 * target's old picture, a mismatch writes a new one, and an absent dump is created from the screen
 * at hand. Later calls, even in the same run, are then compared with that new dump.
 */
#include "tests/tools/golden.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/egadrv/output.h"
#include "tools/egadrv/png.h"

namespace testing_egadrv {
namespace {

namespace fs = std::filesystem;

constexpr int screenWidth = 640;
constexpr int screenHeight = 200;
// The first factor is made a size_t so that the product, 128000, compares with size() without
// mixing signs.
constexpr size_t screenPixels = size_t{screenWidth} * screenHeight;

}  // namespace

// Two steps up from tests/tools/golden.cpp give tests, so the result is tests/golden whatever the
// working directory, as far as __FILE__ holds a usable path.
fs::path GoldenDir() { return fs::path(__FILE__).parent_path().parent_path() / "golden"; }

::testing::AssertionResult SameScreen(std::span<const uint8_t> expected, const std::string& expectedName,
                                      std::span<const uint8_t> actual, const std::string& actualName) {
    // std::mismatch below takes no end for `actual`, so unequal sizes must leave here or it could
    // read past the end.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << actualName << " has " << actual.size() << " pixels, " << expectedName << " " << expected.size();
    auto [at, unused] = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (at == expected.end()) return ::testing::AssertionSuccess();
    size_t first = static_cast<size_t>(at - expected.begin());
    size_t differing = 0;
    // Everything before `first` is equal, so counting can start there. Index 1285, for example, is
    // reported as (5, 2): 1285 % 640 and 1285 / 640.
    for (size_t i = first; i < expected.size(); ++i) differing += actual[i] != expected[i];
    return ::testing::AssertionFailure() << differing << (differing == 1 ? " pixel differs" : " pixels differ")
                                         << ", the first at (" << first % screenWidth << ", " << first / screenWidth
                                         << "): " << expectedName << " " << int(expected[first]) << ", " << actualName
                                         << " " << int(actual[first]);
}

::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& target,
                                         std::span<const uint8_t> pixels) {
    const fs::path dump = GoldenDir() / (name + ".pixels");
    const fs::path picture = GoldenDir() / (name + (target == "native" ? "" : "-" + target) + "-actual.png");
    // Checked before any file is touched, so a screen of the wrong size can't become a candidate
    // dump.
    if (pixels.size() != screenPixels)
        return ::testing::AssertionFailure() << target << " left " << pixels.size() << " pixels, not 640 x 200";
    std::ifstream in(dump, std::ios::binary);
    if (!in) {
        fs::create_directories(dump.parent_path());
        // Renamed into place whole: a test of another target may be reading it.
        tool::WriteOutput(dump.string(), pixels);
        tool::WritePng(picture.string(), pixels, screenWidth, screenHeight);
        return ::testing::AssertionFailure() << dump.string() << " was missing: " << target
                                             << "'s screen is written there as a candidate (its picture "
                                             << picture.string() << "); look at it, then commit it";
    }
    const std::vector<uint8_t> golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (golden.size() != screenPixels)
        return ::testing::AssertionFailure()
               << dump.string() << ": " << golden.size() << " bytes, not a 640 x 200 dump of 128000";
    ::testing::AssertionResult same = SameScreen(golden, "golden", pixels, target);
    if (same) {
        // With an error_code, remove doesn't throw, so failing to delete the picture can't turn a
        // match into a failure.
        std::error_code stale;  // a picture from an earlier failure no longer says anything
        fs::remove(picture, stale);
        return same;
    }
    tool::WritePng(picture.string(), pixels, screenWidth, screenHeight);
    return ::testing::AssertionFailure() << dump.string() << ": " << same.message() << "; " << target
                                         << "'s screen is in " << picture.string();
}

}  // namespace testing_egadrv
