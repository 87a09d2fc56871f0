// A bound on the address space of a tool run from the shell, for the tests
// that a run stays in bounded memory.
#pragma once

#include <string>

namespace testing_egadrv {

#if defined(__has_feature)
constexpr bool addressSanitizer = __has_feature(address_sanitizer);
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

// The shell command that sets the bound before the tool's command line; none
// under ASan, which reserves more than any such bound.
inline std::string AddressSpaceLimit(long kilobytes) {
    return addressSanitizer ? "" : "ulimit -v " + std::to_string(kilobytes) + "; ";
}

}  // namespace testing_egadrv
