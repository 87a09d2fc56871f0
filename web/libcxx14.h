// Included before every source of the WebAssembly build: emcc 3.1.6 brings
// LLVM 14's libc++, which has none of the std::ranges algorithms yet. The one
// the tree uses, as std::find over the whole range.
#pragma once
#include <algorithm>
#include <iterator>
#include <version>

#ifndef __cpp_lib_ranges
namespace std::ranges {
template <class Range, class T>
constexpr auto find(Range&& range, const T& value) {
    return std::find(std::begin(range), std::end(range), value);
}
}  // namespace std::ranges
#endif
