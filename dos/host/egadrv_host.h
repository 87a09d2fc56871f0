// The host library: loads egadrv.drv through DOS and calls its operations, for
// a 16-bit tiny-model program built with clang (start.S, com.ld).
//
//   egadrv_host::Driver driver;
//   if (egadrv_host::Load(driver, "EGADRV.DRV") != egadrv_host::Error::none) ...
//   egadrv_host::OpenGraphics(driver, &segment, 1, &status);
//   egadrv_host::DrawLine(driver, 0, 0, 639, 199);
//
// The typed functions (egadrv_operations.h) make their far pointers from the
// program's own data. Every call checks the calling convention on return and
// notes what a call broke in `fault`.
#pragma once

#include <stdint.h>

namespace egadrv_host {

enum class Error : uint8_t {
    none,
    missingFile,     // DOS cannot open the file
    damagedFile,     // not a driver file, or cut short
    noMemory,        // no DOS block of the driver's memory need
    otherInterface,  // the load routine did not write interface number 13, or returned 0
};

struct Driver {
    uint16_t segment = 0;  // the load segment, from DOS
    uint16_t paragraphs = 0;
    uint16_t tableSegment = 0;  // the OperationTable, from the LoadRecord
    uint16_t tableOffset = 0;
    uint16_t memoryNeed = 0;      // AX of the load routine
    const char* fault = nullptr;  // what the last failed step or faulty call did
};

// The LoadRecord: five words the load routine reads (magic) and writes.
struct LoadRecord {
    uint16_t interfaceNumber;
    uint16_t operationsOffset;
    uint16_t operationsSegment;
    uint16_t magic;
    uint16_t colourCount;  // written for magicSilent and magicAnnounce only
};

constexpr uint16_t interfaceNumber = 13;
constexpr uint16_t magicSilent = 0xA55A;    // no notice, no resize of the driver's block
constexpr uint16_t magicAnnounce = 0xA55B;  // the notice and the resize

// The loading, in two steps or one. Place reads `file`, takes a DOS block of
// its memory need and places the relocated image at its start. Start calls the
// load routine with a LoadRecord of `magic`, `interfaceNumber` cleared before
// the call and checked after it, with AX. Load is the two, and gives the
// block back when the load routine fails.
Error Place(Driver& driver, const char* file);
Error Start(Driver& driver, uint16_t magic = magicAnnounce);
Error Load(Driver& driver, const char* file, uint16_t magic = magicAnnounce);
const char* ErrorText(Error error);

// The outcome of one far call. `fault` is null when the call kept the
// convention (DS, BP, SS, SP and the direction flag), else what it broke.
struct CallOutcome {
    uint16_t ax = 0;
    uint16_t dx = 0;
    const char* fault = nullptr;
};

// Far-calls `slot` with `words`, first pushed first; the call is to remove
// `bytesRemoved` of them.
CallOutcome CallSlot(const Driver& driver, uint8_t slot, const uint16_t* words, uint8_t count, uint8_t bytesRemoved);

// CallSlot for an operation that removes all its words, its fault kept.
CallOutcome Call(Driver& driver, uint8_t slot, const uint16_t* words, uint8_t count);

// The argument records, as the driver reads or writes them.
struct Point {
    int16_t x;
    int16_t y;
};
struct CaptureRecord {
    uint16_t offset;
    uint16_t segment;
    uint16_t bytesPerRow;
};
struct FarPointer {
    uint16_t segment;
    uint16_t offset;
};

}  // namespace egadrv_host

#include "egadrv_operations.h"
