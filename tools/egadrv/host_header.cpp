// egadrv info --host-header: the host library's typed functions
// (dos/host/egadrv_operations.h), one per slot, from the operation table's own
// data, so that a host calls each operation with its own argument types (a
// test compares the header with this output).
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

// One signature letter and the parameter type it stands for. Lowercase letters are values of one
// word and capitals are pointers of two; PrintFunction relies on that split, so a new letter must
// follow it.
struct LetterType {
    char letter;
    const char* type;  // the parameter's C++ type
};

// clang-format off
constexpr LetterType letterTypes[] = {
    {'w', "uint16_t"},
    {'b', "uint8_t"},
    {'W', "uint16_t*"},
    {'B', "uint8_t*"},
    {'R', "CaptureRecord*"},
    {'S', "const char*"},
    {'Z', "const char*"},
    {'D', "const Point*"},
    {'M', "const uint8_t*"},
};
// clang-format on

const char* TypeOf(char letter) {
    // A letter without a row takes the first row's type, uint16_t, so a new signature letter needs
    // its own row.
    for (const LetterType& type : letterTypes)
        if (type.letter == letter) return type.type;
    return letterTypes[0].type;
}

// The switch has no default, which lets a compiler warn when a ResultKind is added without a case;
// none breaks out to the shared "void".
const char* ResultType(ResultKind kind) {
    switch (kind) {
    case ResultKind::word: return "uint16_t";
    case ResultKind::byte: return "uint8_t";
    case ResultKind::farPointer: return "FarPointer";
    case ResultKind::none: break;
    }
    return "void";
}

// Builds two lists in one pass: the C++ parameters, one per letter, and the words to push, two per
// pointer. Signature "wS" with names x and text gives the parameters "Driver& driver, uint16_t x,
// const char* text" and the words "x, OwnSegment(), NearOffset(text)". ArgumentNames must return
// at least one name per signature letter, since names[k] is not checked.
void PrintFunction(const Operation& op) {
    const std::vector<std::string_view> names = host::ArgumentNames(op.slot);
    const std::string_view signature = op.signature;
    std::string parameters = "Driver& driver", words;
    for (size_t k = 0; k < signature.size(); ++k) {
        const std::string name(names[k]);
        parameters += ", " + std::string(TypeOf(signature[k])) + " " + name;
        if (!words.empty()) words += ", ";
        words += signature[k] >= 'a' ? name : "OwnSegment(), NearOffset(" + name + ")";  // segment pushed first
    }
    std::printf("\n// Slot %u, RETF %u.\ninline %s %s(%s) {\n", op.slot, op.bytesRemoved(), ResultType(op.result), op.name,
                parameters.c_str());
    std::string call;
    // C++ has no empty arrays, so an operation without arguments passes nullptr and 0 and declares
    // no words.
    if (words.empty()) {
        call = "Call(driver, " + std::to_string(op.slot) + ", nullptr, 0)";
    } else {
        std::printf("    const uint16_t words[] = {%s};\n", words.c_str());
        // The count is printed from op.words(), not counted from the list, so it must agree with
        // the two words written for each pointer.
        call = "Call(driver, " + std::to_string(op.slot) + ", words, " + std::to_string(op.words()) + ")";
    }
    // The byte case casts so that only AL is returned and AH is dropped.
    switch (op.result) {
    case ResultKind::none: std::printf("    %s;\n", call.c_str()); break;
    case ResultKind::word: std::printf("    return %s.ax;\n", call.c_str()); break;
    case ResultKind::byte: std::printf("    return static_cast<uint8_t>(%s.ax);\n", call.c_str()); break;
    case ResultKind::farPointer:
        // The outcome goes into a local because two registers are needed from it; repeating the
        // call text for each would run the operation twice. The braces fill FarPointer with the
        // segment first, from DX.
        std::printf("    const CallOutcome out = %s;\n    return {out.dx, out.ax};\n", call.c_str());
        break;
    }
    std::printf("}\n");
}

}  // namespace

// Writes the whole header to stdout, so redirecting the output gives the file. Changing any
// printed text changes the output that the test compares, so the stored header must then be made
// again.
int HostHeaderCommand() {
    std::printf("// The operations as typed functions, one per slot: made by `egadrv info\n"
                "// --host-header` from the driver's operation table (`make host-doc` writes\n"
                "// it again). Included by egadrv_host.h. A pointer is to the program's own\n"
                "// data and pushed as a far pointer, segment first.\n"
                "#pragma once\n\n#include <stdint.h>\n\n#include \"egadrv_dos.h\"\n#include \"egadrv_host.h\"\n\n"
                "namespace egadrv_host {\n");
    for (const Operation& op : egadrv::operationTable) PrintFunction(op);
    std::printf("\n}  // namespace egadrv_host\n");
    return 0;
}

}  // namespace tool
