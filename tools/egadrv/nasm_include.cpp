// egadrv info --nasm-include: dos/host/egadrv.inc, the interface for a host
// written in NASM: the MZ header's fields, the image's head, the LoadRecord
// and, per slot, its number, the argument bytes it removes and its result
// kind, from the same data the driver and the host library are built from (a
// test compares the file with this output).
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/frame/load_record.h"
#include "driver/frame/operations.h"
#include "host/call.h"
#include "mz/mz_header.h"
#include "tools/egadrv/commands.h"

namespace tool {

namespace {

using egadrv::Operation;
using egadrv::ResultKind;

// One named number of the include with the remark printed behind it. PrintConstants turns a row
// into an `equ` line; the loadRecord rows are byte offsets and go through a loop of their own in
// NasmIncludeCommand. Values taken from offsetof, sizeof or the driver's constants follow the
// code, but the remarks are plain text: a number quoted in one has to be edited by hand when its
// constant changes.
struct Constant {
    const char* name;
    unsigned value;
    const char* comment;
};

// clang-format off
const Constant mzFields[] = {
    {"MZ_SIGNATURE",        offsetof(mz::Header, signature),        "'MZ'"},
    {"MZ_LAST_PAGE_BYTES",  offsetof(mz::Header, lastPageBytes),    "bytes in the last 512-byte page, 0 for a full one"},
    {"MZ_PAGES",            offsetof(mz::Header, pages),            "512-byte pages of the file, header included"},
    {"MZ_RELOCATIONS",      offsetof(mz::Header, relocationCount),  "entries of the relocation table"},
    {"MZ_HEADER_PARAS",     offsetof(mz::Header, headerParagraphs), "the header's paragraphs: the image starts after them"},
    {"MZ_MIN_ALLOC",        offsetof(mz::Header, minAlloc),         "paragraphs the driver needs beyond its image"},
    {"MZ_RELOCATION_TABLE", offsetof(mz::Header, relocationTable),  "file offset of the entries: offset word, segment word"},
    {"MZ_HEADER_BYTES",     sizeof(mz::Header),                     "the formatted part of the header"},
};

// The rows mix kinds of value: offsets within the image, counts, and the numbers exchanged in the
// LoadRecord. The remark is what tells the reader which one a name is.
const Constant image[] = {
    {"EGA_SIGNATURE",       mz::signature,                          "'MZ' as a word"},
    {"EGA_HEADER_PARAS",    mz::headerParagraphs,                   "the driver's header: the image at file offset 512"},
    {"EGA_ENTRY",           0,                                      "the load routine: a far call to load segment:0"},
    {"EGA_DESCRIPTION",     mz::descriptionPointer,                 "far pointer to the description string, relocated"},
    {"EGA_NOTICE",          mz::noticeOffset,                       "the notice, ended by '$'"},
    {"EGA_OPERATIONS",      egadrv::operationCount,                 "slots of the OperationTable, a word each"},
    {"EGA_INTERFACE",       egadrv::interfaceNumber,                "what the load routine writes in interfaceNumber"},
    {"EGA_MAGIC_SILENT",    egadrv::magicSilent,                    "colour count written; no notice, no resize"},
    {"EGA_MAGIC_ANNOUNCE",  egadrv::magicAnnounce,                  "colour count written; the notice and the resize"},
};

// The values are the enumerators' own, so reordering ResultKind renumbers them in the include. A
// host that compares with the names needs only to be assembled again. ResultName must return
// exactly the names listed here.
const Constant results[] = {
    {"EGA_RESULT_NONE",     static_cast<unsigned>(ResultKind::none),       "AX and DX undefined"},
    {"EGA_RESULT_WORD",     static_cast<unsigned>(ResultKind::word),       "AX"},
    {"EGA_RESULT_BYTE",     static_cast<unsigned>(ResultKind::byte),       "AL, AH undefined"},
    {"EGA_RESULT_FAR",      static_cast<unsigned>(ResultKind::farPointer), "DX:AX, the segment in DX"},
};

// The LoadRecord's fields: their offsets.
const Constant loadRecord[] = {
    {"interfaceNumber",     offsetof(egadrv::LoadRecord, interfaceNumber),   "the driver writes 13; clear it before the call"},
    {"operationsOffset",    offsetof(egadrv::LoadRecord, operationsOffset),  "the driver writes the OperationTable's offset"},
    {"operationsSegment",   offsetof(egadrv::LoadRecord, operationsSegment), "and its segment: the load segment"},
    {"magic",               offsetof(egadrv::LoadRecord, magic),             "the host writes EGA_MAGIC_SILENT, _ANNOUNCE or another"},
    {"colourCount",         offsetof(egadrv::LoadRecord, colourCount),       "the driver writes 16, for the two magics only"},
};

// A signature letter and the remark that PrintOperation puts behind the argument's name. The
// header and markdown generators keep tables of the same letters, so a new letter needs a row in
// each of the three.
struct LetterNote {
    char letter;
    const char* note;  // after the argument's name
};

const LetterNote letterNotes[] = {
    {'w', ""},
    {'b', " (low byte)"},
    {'W', " (far: word written)"},
    {'B', " (far: byte written)"},
    {'R', " (far: capture record written)"},
    {'S', " (far: counted string)"},
    {'Z', " (far: NUL-terminated string)"},
    {'D', " (far: point list)"},
    {'M', " (far: bitmap bytes)"},
};
// clang-format on

static_assert(sizeof(egadrv::LoadRecord) == 5 * 2, "the include reserves the LoadRecord as five words");

// An unlisted letter gets the empty remark, which reads the same as a plain word argument.
const char* NoteOf(char letter) {
    for (const LetterNote& note : letterNotes)
        if (note.letter == letter) return note.note;
    return "";
}

// The text returned is printed as a symbol on the right of an `equ`, so it must be a name that the
// results table defines, or NASM meets an undefined symbol.
const char* ResultName(ResultKind kind) {
    switch (kind) {
    case ResultKind::word: return "EGA_RESULT_WORD";
    case ResultKind::byte: return "EGA_RESULT_BYTE";
    case ResultKind::farPointer: return "EGA_RESULT_FAR";
    case ResultKind::none: break;
    }
    return "EGA_RESULT_NONE";
}

// Prints the half-open range from first up to, but not including, last as `equ` lines under a
// heading. The hex flag serves offsets and bit patterns; results are printed in decimal.
void PrintConstants(const char* heading, const Constant* first, const Constant* last, bool hex) {
    std::printf("\n; %s\n", heading);
    for (const Constant* c = first; c != last; ++c) {
        // The number is formatted on its own first so that it can be padded as text to one column
        // width in either base: 60 becomes 0x003C or 60. Sixteen characters hold any 32-bit value,
        // the longest being ten characters and the terminator.
        char value[16];
        std::snprintf(value, sizeof value, hex ? "0x%04X" : "%u", c->value);
        std::printf("%-24s equ %-8s ; %s\n", c->name, value, c->comment);
    }
}

// Takes the row count from the array's type, so a table can grow without a count to update. The
// call inside has four arguments and so picks the pointer version above, not this one again.
template <size_t n>
void PrintConstants(const char* heading, const Constant (&table)[n], bool hex) {
    PrintConstants(heading, table, table + n, hex);
}

// Writes one remark line and three constants per operation. For an operation Foo in slot 7 with
// signature "wS" and names x and text, the remark reads "Foo: x, text (far: counted string)",
// followed by EGA_Foo equ 7, EGA_Foo_BYTES equ 6 (one word and a two-word pointer) and
// EGA_Foo_RESULT.
void PrintOperation(const Operation& op) {
    const std::vector<std::string_view> names = host::ArgumentNames(op.slot);
    const std::string_view signature = op.signature;
    std::string arguments;
    // Names and letters are matched by position, so ArgumentNames must give at least as many names
    // as the signature has letters.
    for (size_t k = 0; k < signature.size(); ++k)
        arguments += (k ? ", " : "") + std::string(names[k]) + NoteOf(signature[k]);
    // The egacall macro builds the same symbol by putting EGA_ before its first parameter, so the
    // prefix and the operation's spelling must stay as they are in both places.
    const std::string name = "EGA_" + std::string(op.name);
    std::printf("\n; %s: %s\n", op.name, arguments.empty() ? "no arguments" : arguments.c_str());
    std::printf("%-32s equ %u\n", name.c_str(), op.slot);
    std::printf("%-32s equ %u\n", (name + "_BYTES").c_str(), op.bytesRemoved());
    std::printf("%-32s equ %s\n", (name + "_RESULT").c_str(), ResultName(op.result));
}

}  // namespace

int NasmIncludeCommand() {
    // The text refers to symbols such as MZ_MIN_ALLOC, EGA_ENTRY and EGA_INTERFACE that the tables
    // define, so renaming a row means changing it here too. As a printf format, it needs any
    // percent sign doubled.
    std::printf(
        "; egadrv.inc: the egadrv interface for a host written in NASM, made by\n"
        "; `egadrv info --nasm-include` from the driver's own tables (`make host-doc`\n"
        "; writes it again). docs/host-interface.md tells the whole interface.\n"
        ";\n"
        "; Loading: read the MZ header (MZ_*), take a DOS block of the image's\n"
        "; paragraphs and MZ_MIN_ALLOC, copy the image there, add the load segment\n"
        "; to each relocated word, then far-call load segment:EGA_ENTRY with a far\n"
        "; pointer to the LoadRecord (segment pushed first). It removes 4 bytes and\n"
        "; returns the memory need in AX: go on only with AX other than 0 and\n"
        "; EGA_INTERFACE in interfaceNumber, which the host cleared before the call\n"
        "; (an older CPU than a 386 or another driver leaves it alone).\n"
        ";\n"
        "; Calling: push each argument as a word, the first argument first; a far\n"
        "; pointer is its segment, then its offset (egafar pushes one to the host's\n"
        "; data). Then `egacall NAME`, which can push the last words itself:\n"
        "; `egacall DrawLine, 0, 0, 639, 199`. The operation removes EGA_NAME_BYTES of\n"
        "; them (RETF n) and leaves its result as EGA_NAME_RESULT says. It keeps\n"
        "; DS, BP, SS and SP and clears the direction flag; every other register\n"
        "; and the flags may change. Never call it from an interrupt handler.\n");
    PrintConstants("The MZ header: offsets of its words in the file.", mzFields, true);
    PrintConstants("The driver file, its image and its LoadRecord.", image, true);
    std::printf("\n; The LoadRecord, five words in the host's memory.\n");
    std::printf("struc EGA_LoadRecord\n");
    // The assembler works out each field's offset from the order of these `resw 1` lines; the +n
    // is only a remark. The rows must therefore follow the order of egadrv::LoadRecord, with no
    // field left out. In particular operationsSegment must come straight after operationsOffset,
    // because the `les` in egacall loads both words at once.
    for (const Constant& f : loadRecord) {
        // The leading dot makes the label local to the struc, which gives the names the macros
        // use, such as EGA_LoadRecord.magic.
        const std::string label = '.' + std::string(f.name) + ':';
        std::printf("%-24s resw 1   ; +%u %s\n", label.c_str(), f.value, f.comment);
    }
    std::printf("endstruc\n");
    PrintConstants("What an operation leaves: EGA_NAME_RESULT.", results, false);
    std::printf("\n; The operations: EGA_NAME is the slot, EGA_NAME_BYTES the argument bytes it\n"
                "; removes. Arguments are listed first pushed first.\n");
    for (const Operation& op : egadrv::operationTable) PrintOperation(op);
    // Each %% prints as the single % that NASM expects. In egacall a rotation comes before each
    // push, which skips the name: `egacall DrawLine, 0, 0, 639, 199` has 5 parameters, so four
    // rounds push 0, 0, 639 and 199, and the fifth rotation brings DrawLine back to %1. The pushes
    // come before BX and ES are loaded, so an argument may still use them. The slot is doubled
    // because table entries are words: slot 3 is read at byte 6. ES, the table's segment, then
    // serves as the entry's segment.
    std::printf(
        "\n; egadata MAGIC: the host's LoadRecord (egaRecord), with its magic, and the\n"
        "; far pointer egacall goes through (egaEntry). Put it in the host's data,\n"
        "; which DS addresses whenever egacall runs.\n"
        "%%macro egadata 1\n"
        "egaRecord:\n"
        "    istruc EGA_LoadRecord\n"
        "        at EGA_LoadRecord.interfaceNumber,   dw 0\n"
        "        at EGA_LoadRecord.operationsOffset,  dw 0\n"
        "        at EGA_LoadRecord.operationsSegment, dw 0\n"
        "        at EGA_LoadRecord.magic,             dw %%1\n"
        "        at EGA_LoadRecord.colourCount,       dw 0\n"
        "    iend\n"
        "egaEntry: dd 0\n"
        "%%endmacro\n"
        "\n"
        "; egafar LABEL: pushes a far pointer to LABEL in the host's data, DS:LABEL.\n"
        "%%macro egafar 1\n"
        "    push ds\n"
        "    push word %%1\n"
        "%%endmacro\n"
        "\n"
        "; egacall NAME[, WORD, ...]: pushes the words given, first first, after\n"
        "; what the host pushed itself, and far-calls operation NAME through the\n"
        "; OperationTable whose place the load routine wrote in egaRecord. The\n"
        "; slot's word there is the entry's offset; the driver's build decides it,\n"
        "; so it is read each time. BX and ES are lost, as the driver may lose\n"
        "; them anyway.\n"
        "%%macro egacall 1-*\n"
        "%%rep %%0 - 1\n"
        "%%rotate 1\n"
        "    push word %%1\n"
        "%%endrep\n"
        "%%rotate 1\n"
        "    les bx, [egaRecord + EGA_LoadRecord.operationsOffset]\n"
        "    mov bx, [es:bx + EGA_%%1 * 2]\n"
        "    mov [egaEntry], bx\n"
        "    mov [egaEntry + 2], es\n"
        "    call far [egaEntry]\n"
        "%%endmacro\n");
    return 0;
}

}  // namespace tool
