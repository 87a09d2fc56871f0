// Calls that mostly draw: arguments near the screen for every letter of the
// slot's signature, and host data as the operation reads it.
#pragma once

#include <cstdint>
#include <random>

#include "fuzz/call_stream.h"

namespace calls {

// Words in -60..699 (-80..80 for the relative forms), bytes 0..3, output
// windows filled with 0xFF; strings of printable characters as long as their
// count or up to their NUL, with a maxLen around that length; a point list as
// long as its count; a bitmap of the rows and bytes it is said to have, in any
// orientation; stroke text at sizes -4..6.
Action NearScreenCall(uint8_t slot, std::mt19937& random);

}  // namespace calls
