// Hex as the host side writes and reads it: upper-case digits, words as 0xHHHH.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace host {

// `digits` hex digits of `value`, the highest first, with no prefix.
inline std::string HexDigits(uint32_t value, int digits) {
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = "0123456789ABCDEF"[value & 15];
    return text;
}

inline std::string Hex4(uint16_t value) { return "0x" + HexDigits(value, 4); }

// Each character's value as a hex digit, -1 for any other: a look-up a
// character in the script parser's busiest loop.
constexpr auto hexDigitValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int k = 0; k < 10; ++k) values['0' + k] = static_cast<int8_t>(k);
    for (int k = 0; k < 6; ++k) values['a' + k] = values['A' + k] = static_cast<int8_t>(10 + k);
    return values;
}();

inline int HexDigit(char c) { return hexDigitValues[static_cast<unsigned char>(c)]; }

}  // namespace host
