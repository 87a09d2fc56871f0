// The call list and its dump: how a script reaches the DOS host program
// (dos/egahost.com) and how its outcome comes back.
//
// Freestanding, so that the tool that writes the list and the real-mode program
// that carries it out share one definition. All numbers are little-endian words
// unless a byte is named.
//
// Call list: the magic "EGAC", then records, each a kind byte and its operands:
//   load      magic
//   call      slot (byte), bytes removed (byte), piece count (byte), pieces:
//               word:   kind byte, the word pushed
//               output: kind byte, size, initial bytes; a window the driver may
//                       write, pushed as a far pointer (segment, then offset)
//               data:   kind byte, size, bytes; placed and pushed the same way
//               capture: as output, a window for a capture record
//   pixel     x, y: the pixel's value at this point of the run
//   dosTake   paragraphs: the host takes a block
//   dosLeave  paragraphs: the host takes blocks until the largest free one has that many
//   end
//
// Dump: the magic "EGAD", then one reply per record up to end or the first
// failure. A reply is a status byte:
//   ok:     the kind's data, then the console text the record produced (count, bytes)
//             load: AX; call: AX, DX, each output window's bytes after the call,
//             then for a capture window the image its record points at (count,
//             bytes: captureBytes, or none when the record's segment is 0);
//             pixel: the value (byte); dosTake: granted (byte), then the
//             largest free block after it; dosLeave: the largest free block after it
//   failed: a message (count byte, text) naming what went wrong; no more replies
// and last the planes: a byte, 1 when the screen was in graphics mode at the
// end or before a CloseGraphics (the later of the two), then 4 x 16,000 bytes,
// plane 0 first; 0 and nothing when graphics never ran.
#pragma once

#include <stdint.h>

namespace calls {

constexpr char listMagic[4] = {'E', 'G', 'A', 'C'};
constexpr char dumpMagic[4] = {'E', 'G', 'A', 'D'};

enum Kind : uint8_t { end = 0, load = 1, call = 2, pixel = 3, dosTake = 4, dosLeave = 5 };
enum PieceKind : uint8_t { word = 0, output = 1, data = 2, capture = 3 };
enum Status : uint8_t { ok = 0, failed = 1 };

constexpr uint16_t planeBytes = 16000;  // the visible screen of one plane
constexpr uint8_t planeCount = 4;
constexpr uint16_t captureBytes = 0x4000;  // the ScratchBuffer a capture record points into

// The BP the host keeps across a driver call: a value the driver would not
// leave there by chance.
constexpr uint16_t hostBp = 0x5EB7;

// File names inside the DOS directory.
constexpr char hostProgram[] = "EGAHOST.COM";
constexpr char driverFile[] = "EGADRV.DRV";
constexpr char listFile[] = "CALLS.BIN";
constexpr char dumpFile[] = "DUMP.BIN";

}  // namespace calls
