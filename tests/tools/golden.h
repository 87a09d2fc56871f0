// Golden pictures: each example's screen as its 128,000-byte dump (640 x 200,
// one colour index a pixel, as `egadrv run --pixels` writes it), checked in as
// tests/golden/NAME.pixels and compared exactly on every target.
//
// A mismatch writes the target's picture beside the dump, NAME-actual.png
// (NAME-TARGET-actual.png for realmode and dosbox, so that targets failing
// together keep their own), and names the first differing pixel. A missing
// dump is written where it belongs, as a candidate to look at and commit, and
// fails this once. After a change meant to alter the pictures, scripts/golden
// (`make golden`) writes them all again from the native target.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace testing_egadrv {

std::filesystem::path GoldenDir();

// Success when both screens hold the same pixels; otherwise how many differ
// and the first, named by the two sides.
::testing::AssertionResult SameScreen(std::span<const uint8_t> expected, const std::string& expectedName,
                                      std::span<const uint8_t> actual, const std::string& actualName);

// `pixels`, the screen `target` left after examples/NAME.calls, against
// tests/golden/NAME.pixels.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& target,
                                         std::span<const uint8_t> pixels);

}  // namespace testing_egadrv
