// The escapes of a script string: read by the parser, and written wherever a
// string is printed so that it can be pasted back into a script.
//
//   \\  \"  \n  \r  \t  \0  and \xHH for any byte
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace script {

struct Escape {
    char letter;  // after the backslash
    char byte;
    bool written;  // false: the byte is written as \xHH
};

// clang-format off
constexpr Escape escapes[] = {
    // letter  byte   written
    {'\\',     '\\',  true},
    {'"',      '"',   true},
    {'n',      '\n',  true},
    {'r',      '\r',  true},
    {'t',      '\t',  true},
    {'0',      '\0',  false},  // read only: a printed NUL is \x00
};
// clang-format on

// The byte a named escape stands for; none for \x and any unknown letter.
std::optional<char> EscapedByte(char letter);

// The text with printable ASCII kept and every other byte as \xHH; with
// `named`, the bytes of the written escapes take their letters.
std::string Escaped(std::string_view text, bool named);

// The text as a script string: quoted, with the named escapes.
std::string Quoted(std::string_view text);

}  // namespace script
