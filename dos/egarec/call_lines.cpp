/*
 * Turns one driver call into call-script lines, in two passes over the operation's signature:
 * WriteCall before the call, WriteOutcome after it. Both step through the argument words in
 * parallel with the signature letters, so a letter's width in words must be counted the same way
 * everywhere. Input data behind pointers goes to the writers of data.cpp, while windows the driver
 * fills are read back once it has returned. All text leaves through the recording buffer, and each
 * function ends the lines it begins.
 */
#include "dos/egarec/call_lines.h"

#include "dos/egarec/data.h"
#include "dos/egarec/recording.h"
#include "dos/services.h"
#include "host/output_fields.h"

namespace egarec {
namespace {

using egadrv::Operation;
using egadrv::ResultKind;

// Capital letters sort before 'a', and they mark the arguments that take two words, segment and
// then offset.
bool IsPointer(char letter) { return letter < 'a'; }

// The word argument called `name` (the operation table's names).
uint16_t Named(const Operation& op, const uint16_t* words, const char* name) {
    // The names are separated by single spaces and run in step with the signature letters, so `at`
    // is the word index of the name under test. With a plain argument and a pointer ahead of it,
    // the third name is found at word 1 + 2 = 3. A name that is not in the list gives 0.
    const char* names = op.arguments;
    uint8_t at = 0;
    for (const char* s = op.signature; *s; ++s) {
        uint8_t k = 0;
        while (name[k] && names[k] == name[k]) ++k;
        // Both names must end here, or a name that is only the beginning of a longer one would
        // match it.
        if (name[k] == 0 && (names[k] == ' ' || names[k] == 0)) return words[at];
        while (*names && *names != ' ') ++names;
        if (*names) ++names;
        at = static_cast<uint8_t>(at + (IsPointer(*s) ? 2 : 1));
    }
    return 0;
}

void Comment(const char* label) {
    recording::Text("# ");
    recording::Text(label);
    recording::Put('=');
}

void Expect(const char* form, const char* label) {
    recording::Text("expect ");
    recording::Text(form);
    if (label) {
        recording::Put(' ');
        recording::Text(label);
    }
    recording::Put(' ');
}

void FarText(uint16_t segment, uint16_t offset) {
    recording::Hex(segment, 4);
    recording::Put(':');
    recording::Hex(offset, 4);
}

// One window the driver wrote, under the label `egadrv run` prints it with
// (host/output_fields.h): a segment from DOS (a hex field, the capture
// image's pointer) as a comment, anything else as an expectation.
void WriteWindow(uint8_t slot, uint8_t window, char letter, uint16_t segment, uint16_t offset) {
    const host::OutputField field = host::FieldOf(slot, window);
    const char* label = field.label;
    if (letter == 'R') {
        // The window holds three words: the image's offset at 0, its segment at 2 and the row
        // width in bytes at 4. The pointer and the width need separate lines, because only the
        // width is an expectation.
        uint16_t image = dos::PeekWord(segment, offset);
        Comment(label);
        FarText(dos::PeekWord(segment, static_cast<uint16_t>(offset + 2)), image);
        recording::EndLine();
        Expect("output", "rowBytes");
        recording::Decimal(dos::PeekWord(segment, static_cast<uint16_t>(offset + 4)));
    } else if (letter == 'B') {
        Expect("output", label);
        recording::Decimal(dos::PeekByte(segment, offset));
    } else if (field.format == host::Format::hex) {  // a segment
        Comment(label);
        recording::Hex(dos::PeekWord(segment, offset), 4);
    } else {
        Expect("output", label);
        recording::Decimal(dos::PeekWord(segment, offset));
    }
    recording::EndLine();
}

}  // namespace

void WriteCall(const Operation& op, const uint16_t* words) {
    recording::Text(op.name);
    uint8_t at = 0;
    for (const char* s = op.signature; *s; ++s) {
        const char letter = *s;
        if (!IsPointer(letter)) {
            recording::Put(' ');
            // Plain words are written signed, so 0xFFFF comes out as -1.
            recording::Decimal(static_cast<int16_t>(words[at++]));
            continue;
        }
        const uint16_t segment = words[at], offset = words[at + 1];
        at = static_cast<uint8_t>(at + 2);
        switch (letter) {
            case 'S':
                WriteCountedString(op.slot, segment, offset);
                break;
            case 'Z':
                // A length or shape belonging to a pointer is itself an argument of the call, and
                // may stand before or after the pointer, so it is looked up by name.
                WriteCString(static_cast<int16_t>(Named(op, words, "maxLen")), segment, offset);
                break;
            case 'D':
                WritePointList(Named(op, words, "count"), segment, offset);
                break;
            case 'M':
                WriteBitmap(segment, offset,
                            {static_cast<int16_t>(Named(op, words, "rows")), Named(op, words, "bytesPerRow"),
                             Named(op, words, "srcMaxX"), Named(op, words, "srcMaxY"),
                             static_cast<uint8_t>(Named(op, words, "orientation"))});
                break;
            default:
                break;  // host output: not written, the runner provides it
        }
    }
    recording::EndLine();
}

void WriteOutcome(const Operation& op, const uint16_t* words, uint32_t result) {
    uint8_t at = 0, window = 0;
    for (const char* s = op.signature; *s; ++s) {
        if (!IsPointer(*s)) {
            ++at;
            continue;
        }
        // `window` advances only for letters the driver writes through, so it numbers the outputs
        // and not the arguments. The word index still moves past input pointers.
        if (*s == 'W' || *s == 'B' || *s == 'R') WriteWindow(op.slot, window++, *s, words[at], words[at + 1]);
        at = static_cast<uint8_t>(at + 2);
    }
    switch (op.result) {
        case ResultKind::none:
            // Returns before the final EndLine, as the windows have ended their own lines and
            // another would leave an empty one.
            return;
        case ResultKind::byte:
            Expect("result", nullptr);
            // Only the low byte is the result; the other bits of the register pair are cut off so
            // that they cannot upset a replay.
            recording::Decimal(result & 0xFF);
            break;
        case ResultKind::word:
            Expect("result", nullptr);
            recording::Decimal(result & 0xFFFF);
            break;
        case ResultKind::farPointer:
            // A null pointer does not depend on where DOS placed anything, so it can be expected
            // exactly, unlike other pointers.
            if (result == 0) {
                Expect("result", nullptr);
                recording::Text("0 0");
            } else {
                recording::Text("# result ");
                FarText(static_cast<uint16_t>(result >> 16), static_cast<uint16_t>(result));
            }
            break;
    }
    recording::EndLine();
}

}  // namespace egarec
