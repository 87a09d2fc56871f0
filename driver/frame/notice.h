// The texts the image carries: the notice the load routine prints, and the
// description string the image header points the host at.
#pragma once

#include "driver/types.h"

namespace egadrv {

// Text bytes without the terminating NUL of the literal they are made from.
template <size_t N>
struct FixedText {
    char text[N];
    constexpr FixedText(const char (&s)[N + 1]) : text() {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

// One line of exactly 77 characters, CR, LF and the '$' that ends it for DOS.
using Notice = FixedText<80>;
extern const Notice notice;
// NUL-terminated.
extern const char description[43];

}  // namespace egadrv
