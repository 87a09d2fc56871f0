/*
 * Loads a driver image into a DOS block and far-calls into it, checking the registers after each
 * call. PlaceDriver must succeed first, as it sets the load segment; LoadDriver then calls the
 * image's start and learns where the operation table is, and CallDriver looks its slots up there.
 * Both calls go through Call, which passes everything to and from the assembly routine in the
 * single global comCall, so one call's results must be copied out before the next.
 */
#include "dos/driver.h"

#include "dos/services.h"
#include "driver/frame/load_record.h"
#include "host/call_list.h"
#include "mz/mz_header.h"

// The far call of start.S, its operands and what came back, at fixed offsets.
struct FarCall {
    uint16_t offset;  // the target, as LCALL reads it
    uint16_t segment;
    uint16_t bp;
    uint16_t count;
    // The room for argument words: Call copies count words without a check, so count must not
    // exceed 13.
    uint16_t words[13];
    uint16_t spAtCall;  // SP after the pushes, before the call
    uint16_t ax;
    uint16_t dx;
    uint16_t sp;
    uint16_t ss;
    uint16_t ds;
    uint16_t bpBack;
    uint16_t flags;
};
// The assembly side reaches the fields by fixed offsets, so a change of layout here has to be made
// there too.
static_assert(__builtin_offsetof(FarCall, count) == 6 && __builtin_offsetof(FarCall, words) == 8);
static_assert(__builtin_offsetof(FarCall, spAtCall) == 34 && __builtin_offsetof(FarCall, flags) == 48);

extern "C" FarCall comCall;
extern "C" void comFarCall();

FarCall comCall;

namespace dos {
namespace {

constexpr uint16_t flagDirection = 0x0400;

// The LoadRecord in the program's own segment.
egadrv::LoadRecord loadRecord;

// A fault message with the values it names: "returned with SP 0x1234, expected 0x1238".
char faultText[80];

// The text is built in one static buffer, so the pointer returned holds this message only until
// the next Fault.
const char* Fault(const char* what, uint16_t got, const char* expectedWhat, uint16_t expected) {
    char* p = faultText;
    auto put = [&](const char* s) {
        while (*s && p < faultText + sizeof faultText - 8) *p++ = *s++;
    };
    auto hex = [&](uint16_t v) {
        put("0x");
        // Takes the highest four bits first, by shifts of 12, 8, 4 and 0.
        for (int i = 0; i < 4; ++i) *p++ = "0123456789ABCDEF"[(v >> (12 - 4 * i)) & 0xF];
    };
    put("returned with ");
    put(what);
    put(" ");
    hex(got);
    put(", ");
    put(expectedWhat);
    put(" ");
    hex(expected);
    *p = 0;
    return faultText;
}

CallOutcome Call(uint16_t segment, uint16_t offset, const uint16_t* words, uint8_t count, uint8_t bytesRemoved) {
    comCall.segment = segment;
    comCall.offset = offset;
    // A known value goes into BP so that a driver that fails to restore it shows up below.
    comCall.bp = calls::hostBp;
    comCall.count = count;
    for (uint8_t i = 0; i < count; ++i) comCall.words[i] = words[i];
    comFarCall();
    CallOutcome out{comCall.ax, comCall.dx, nullptr};
    uint16_t own = OwnSegment();
    // The driver removes its own arguments: with SP 0x1234 after two words are pushed and 4 bytes
    // removed, SP must come back as 0x1238.
    uint16_t sp = static_cast<uint16_t>(comCall.spAtCall + bytesRemoved);
    // SS comes first, since SP can be compared only within the same stack segment. Only the first
    // broken rule is reported, while AX and DX are returned in either case.
    if (comCall.ss != own)
        out.fault = Fault("SS", comCall.ss, "the caller's is", own);
    else if (comCall.sp != sp)
        out.fault = Fault("SP", comCall.sp, "expected", sp);
    else if (comCall.ds != own)
        out.fault = Fault("DS", comCall.ds, "the caller's is", own);
    else if (comCall.bpBack != calls::hostBp)
        out.fault = Fault("BP", comCall.bpBack, "the caller's is", calls::hostBp);
    else if (comCall.flags & flagDirection)
        out.fault = "returned with the direction flag set";
    return out;
}

constexpr uint16_t chunkBytes = 0x4000;

}  // namespace

const char* PlaceDriver(const char* file, Driver& driver) {
    int handle = Open(file);
    if (handle < 0) return "cannot open the driver file";
    mz::Header header;
    const char* fault = nullptr;
    uint16_t own = OwnSegment();
    if (Read(handle, own, NearOffset(&header), sizeof header) != sizeof header || header.signature != mz::signature)
        fault = "the driver file has no MZ header";
    else if (header.headerParagraphs != mz::headerParagraphs || header.relocationCount > mz::maxRelocations)
        fault = "the driver file's header is not the driver's";
    uint32_t imageBytes = fault ? 0 : mz::ImageBytes(header);
    // The limit keeps each offset in the image within 16 bits of the load segment.
    if (!fault && (imageBytes == 0 || imageBytes > 0xFFF0))
        fault = "the driver image is empty or larger than a segment";
    // Bytes are rounded up to whole paragraphs: 0x1234 bytes take 0x124, and the header's extra
    // memory is added to that.
    uint16_t need = static_cast<uint16_t>((imageBytes + 15) / 16 + header.minAlloc);
    uint16_t largest = 0;
    if (!fault && (driver.segment = Allocate(need, largest)) == 0) fault = "no DOS block of the driver's memory need";

    // The image, then the relocations: each segment word gets the load segment.
    if (!fault && !Seek(handle, mz::headerBytes)) fault = "cannot seek in the driver file";
    // An image of 0x9000 bytes is read as 0x4000, 0x4000 and 0x1000; a read that returns fewer
    // bytes than asked ends the loop with a fault.
    for (uint32_t at = 0; !fault && at < imageBytes; at += chunkBytes) {
        uint16_t chunk = static_cast<uint16_t>(imageBytes - at < chunkBytes ? imageBytes - at : chunkBytes);
        if (Read(handle, driver.segment, static_cast<uint16_t>(at), chunk) != chunk) fault = "the driver file is short";
    }
    if (!fault && !Seek(handle, header.relocationTable)) fault = "cannot seek in the driver file";
    for (uint16_t i = 0; !fault && i < header.relocationCount; ++i) {
        mz::RelocationEntry entry;
        if (Read(handle, own, NearOffset(&entry), sizeof entry) != sizeof entry) {
            fault = "the relocation table is short";
            break;
        }
        uint32_t at = static_cast<uint32_t>(entry.segment) * 16 + entry.offset;
        // Both bytes of the word must lie inside the image, or the addition below would change
        // memory beyond it.
        if (at + 2 > imageBytes) {
            fault = "a relocation points outside the image";
            break;
        }
        // The linear offset is split into paragraphs and a remainder: 0x1235 becomes load segment
        // + 0x123 and offset 5.
        uint16_t segment = static_cast<uint16_t>(driver.segment + (at >> 4));
        uint16_t offset = static_cast<uint16_t>(at & 15);
        PokeWord(segment, offset, static_cast<uint16_t>(PeekWord(segment, offset) + driver.segment));
    }
    // Faults after the opening do not return early, so the file is closed on those paths too.
    Close(handle);
    return fault;
}

CallOutcome LoadDriver(Driver& driver, uint16_t magic) {
    loadRecord = {0, 0, 0, magic, 0};
    uint16_t words[2] = {OwnSegment(), NearOffset(&loadRecord)};  // segment pushed first
    // The load routine is at offset 0 of the image and removes the two words of the record's far
    // address, hence 4 bytes.
    CallOutcome out = Call(driver.segment, 0, words, 2, 4);
    if (!out.fault && loadRecord.interfaceNumber != egadrv::interfaceNumber)
        out.fault = Fault("interface number", loadRecord.interfaceNumber, "this host's is", egadrv::interfaceNumber);
    // The table's address is copied even after a fault, so the caller must check fault before
    // using CallDriver.
    driver.tableSegment = loadRecord.operationsSegment;
    driver.tableOffset = loadRecord.operationsOffset;
    return out;
}

CallOutcome CallDriver(const Driver& driver, uint8_t slot, const uint16_t* words, uint8_t count, uint8_t bytesRemoved) {
    // The table holds two-byte offsets into its own segment: slot 3 is read at tableOffset + 6 and
    // called in tableSegment.
    uint16_t entry = PeekWord(driver.tableSegment, static_cast<uint16_t>(driver.tableOffset + 2 * slot));
    return Call(driver.tableSegment, entry, words, count, bytesRemoved);
}

}  // namespace dos
