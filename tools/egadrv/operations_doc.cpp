// egadrv info --operations-markdown: the operation table as the markdown table
// of docs/host-interface.md, from the table's own data, so that the document
// cannot drift from the code (a test compares the two).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/frame/operations.h"
#include "host/call.h"
#include "tools/egadrv/commands.h"

namespace tool {

namespace {

using egadrv::Operation;
using egadrv::ResultKind;

// A signature letter with its wording for a single argument and for several in a row. Both are
// written out because the plural changes inside the phrase, not just at its end.
struct LetterType {
    char letter;
    const char* one;
    const char* many;
};

// clang-format off
constexpr LetterType letterTypes[] = {
    // letter  one argument                                  several in a row
    {'w', "word",                                           "words"},
    {'b', "word, low byte read",                            "words, low byte read"},
    {'W', "far pointer to a word the driver writes",        "far pointers to words the driver writes"},
    {'B', "far pointer to a byte the driver writes",        "far pointers to bytes the driver writes"},
    {'R', "far pointer to a capture record the driver writes", "far pointers to capture records the driver writes"},
    {'S', "far pointer to a counted string",                "far pointers to counted strings"},
    {'Z', "far pointer to a NUL-terminated string",         "far pointers to NUL-terminated strings"},
    {'D', "far pointer to a point list",                    "far pointers to point lists"},
    {'M', "far pointer to bitmap bytes",                    "far pointers to bitmap bytes"},
};
// clang-format on

const LetterType& TypeOf(char letter) {
    // Returning a reference is sound because the table lives as long as the program. A letter
    // without a row is described as a plain word, from the first row.
    for (const LetterType& type : letterTypes)
        if (type.letter == letter) return type;
    return letterTypes[0];
}

// "`x1`, `y1`, `x2`, `y2`: words": a run of one letter shares its type.
std::string Arguments(const Operation& op) {
    const std::vector<std::string_view> names = host::ArgumentNames(op.slot);
    const std::string_view signature = op.signature;
    // The cell says "none" rather than staying blank, and the loop below can count on at least one
    // letter.
    if (signature.empty()) return "none";
    std::string text;
    // Each round handles one run, and end always passes first, so the loop advances. Signature
    // "wwS" with names x, y and text has runs 0 to 2 and 2 to 3, giving "`x`, `y`: words; `text`:
    // far pointer to a counted string".
    for (size_t first = 0; first < signature.size();) {
        size_t end = first;
        while (end < signature.size() && signature[end] == signature[first]) ++end;
        if (!text.empty()) text += "; ";
        for (size_t k = first; k < end; ++k) {
            text += k == first ? "`" : ", `";
            text += names[k];
            text += "`";
        }
        const LetterType& type = TypeOf(signature[first]);
        text += ": ";
        // The run's length chooses the wording: one argument takes the singular, two or more the
        // plural.
        text += end - first == 1 ? type.one : type.many;
        first = end;
    }
    return text;
}

// Names the registers that hold the result, for the table's fourth column; none leaves the switch
// for the last return.
const char* Result(ResultKind kind) {
    switch (kind) {
    case ResultKind::word: return "AX";
    case ResultKind::byte: return "AL";
    case ResultKind::farPointer: return "DX:AX (segment:offset)";
    case ResultKind::none: break;
    }
    return "none";
}

}  // namespace

// Prints the heading and then one row per operation, in the operation table's order. The "---:"
// columns, slot and bytes removed, are aligned right as numbers. Each row must stay on one line,
// and no name or wording may contain a "|", which would start a new cell. A change to the wording
// or layout has to be carried into the document, since the test compares the two.
int OperationsMarkdownCommand() {
    std::printf("| Slot | Operation | Arguments, first pushed first | Result | Bytes removed |\n"
                "|---:|---|---|---|---:|\n");
    for (const Operation& op : egadrv::operationTable)
        std::printf("| %u | %s | %s | %s | %u |\n", op.slot, op.name, Arguments(op).c_str(), Result(op.result),
                    op.bytesRemoved());
    return 0;
}

}  // namespace tool
