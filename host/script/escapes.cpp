#include "host/script/escapes.h"

#include "host/hex.h"

namespace script {

std::optional<char> EscapedByte(char letter) {
    for (const Escape& escape : escapes)
        if (escape.letter == letter) return escape.byte;
    return std::nullopt;
}

namespace {

const Escape* WrittenEscape(char byte) {
    for (const Escape& escape : escapes)
        if (escape.written && escape.byte == byte) return &escape;
    return nullptr;
}

}  // namespace

std::string Escaped(std::string_view text, bool named) {
    std::string escaped;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (const Escape* escape = named ? WrittenEscape(c) : nullptr) {
            escaped += '\\';
            escaped += escape->letter;
        } else if (u >= 0x20 && u < 0x7F) {
            escaped += c;
        } else {
            escaped += "\\x";
            escaped += host::HexDigits(u, 2);
        }
    }
    return escaped;
}

// A char, not a one-letter string, before the temporary: GCC 12 warns of an
// overlap that cannot happen (-Wrestrict) on the string form.
std::string Quoted(std::string_view text) { return '"' + Escaped(text, true) + '"'; }

}  // namespace script
