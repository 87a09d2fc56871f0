// Integer types and 16-bit arithmetic for the driver.
//
// The driver computes in 16-bit words as the adapter's host CPU does. C++ promotes
// int16_t to int before any operator, so every sum, difference and shift that must
// wrap goes through these helpers instead of being left to promotion.
#pragma once

#include <stddef.h>
#include <stdint.h>

inline int16_t Add16(int16_t a, int16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b)); }
inline int16_t Sub16(int16_t a, int16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b)); }
inline uint16_t AddU16(uint16_t a, uint16_t b) { return static_cast<uint16_t>(a + b); }
inline uint16_t SubU16(uint16_t a, uint16_t b) { return static_cast<uint16_t>(a - b); }
inline int16_t Neg16(int16_t a) { return static_cast<int16_t>(0u - static_cast<uint16_t>(a)); }
inline int16_t Abs16(int16_t a) { return a < 0 ? Neg16(a) : a; }
inline uint8_t Low8(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }

// A 32-bit value held to the word range.
inline int16_t Clamp16(int32_t v) { return v > 32767 ? int16_t(32767) : (v < -32768 ? int16_t(-32768) : int16_t(v)); }

inline int16_t Least(int16_t a, int16_t b) { return a < b ? a : b; }
inline int16_t Greatest(int16_t a, int16_t b) { return a > b ? a : b; }
inline int32_t Min32(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max32(int32_t a, int32_t b) { return a > b ? a : b; }

template <typename T>
inline void Swap(T& a, T& b) {
    T t = a;
    a = b;
    b = t;
}

// Full signed 32-bit product of two 16-bit factors.
inline int32_t Mul16x16(int16_t a, int16_t b) { return static_cast<int32_t>(a) * static_cast<int32_t>(b); }

// A point, its coordinates in words.
struct Point {
    int16_t x, y;
};

// A far address as the host hands it over: segment pushed first, then offset.
struct FarPtr {
    uint16_t offset;
    uint16_t segment;
};
