#include "egadrv_host.h"

#include "egadrv_dos.h"

// The far call of start.S, its operands and what came back, at fixed offsets.
struct FarCall {
    uint16_t offset;  // the target, as LCALL reads it
    uint16_t segment;
    uint16_t bp;
    uint16_t count;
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
static_assert(__builtin_offsetof(FarCall, count) == 6 && __builtin_offsetof(FarCall, words) == 8);
static_assert(__builtin_offsetof(FarCall, spAtCall) == 34 && __builtin_offsetof(FarCall, flags) == 48);

extern "C" FarCall comCall;
extern "C" void comFarCall();

FarCall comCall;

namespace egadrv_host {
namespace {

// The MZ header as it lies at the start of the file, and its one relocation
// entry form: the image offset segment:offset of a segment word.
struct MzHeader {
    uint16_t signature;
    uint16_t lastPageBytes;  // 0 when the last 512-byte page is full
    uint16_t pages;
    uint16_t relocationCount;
    uint16_t headerParagraphs;
    uint16_t minAlloc;
    uint16_t rest[6];
    uint16_t relocationTable;
    uint16_t overlay;
};
static_assert(sizeof(MzHeader) == 0x1C);

struct Relocation {
    uint16_t offset;
    uint16_t segment;
};

constexpr uint16_t mzSignature = 'M' | 'Z' << 8;
constexpr uint16_t driverHeaderParagraphs = 32;
constexpr uint16_t maxRelocations = (driverHeaderParagraphs * 16 - sizeof(MzHeader)) / sizeof(Relocation);
constexpr uint16_t chunkBytes = 0x4000;
constexpr uint16_t flagDirection = 0x0400;
// The BP kept across a call: a value the driver would not leave there by chance.
constexpr uint16_t hostBp = 0x5EB7;

LoadRecord loadRecord;

// A fault message with the values it names: "returned with SP 0x1234, expected 0x1238".
char faultText[80];

const char* Fault(const char* what, uint16_t got, const char* expectedWhat, uint16_t expected) {
    char* p = faultText;
    auto put = [&](const char* s) {
        while (*s && p < faultText + sizeof faultText - 8) *p++ = *s++;
    };
    auto hex = [&](uint16_t v) {
        put("0x");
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

CallOutcome FarCallTo(uint16_t segment, uint16_t offset, const uint16_t* words, uint8_t count, uint8_t bytesRemoved) {
    comCall.segment = segment;
    comCall.offset = offset;
    comCall.bp = hostBp;
    comCall.count = count;
    for (uint8_t i = 0; i < count; ++i) comCall.words[i] = words[i];
    comFarCall();
    CallOutcome out{comCall.ax, comCall.dx, nullptr};
    uint16_t own = OwnSegment();
    uint16_t sp = static_cast<uint16_t>(comCall.spAtCall + bytesRemoved);
    if (comCall.ss != own)
        out.fault = Fault("SS", comCall.ss, "the caller's is", own);
    else if (comCall.sp != sp)
        out.fault = Fault("SP", comCall.sp, "expected", sp);
    else if (comCall.ds != own)
        out.fault = Fault("DS", comCall.ds, "the caller's is", own);
    else if (comCall.bpBack != hostBp)
        out.fault = Fault("BP", comCall.bpBack, "the caller's is", hostBp);
    else if (comCall.flags & flagDirection)
        out.fault = "returned with the direction flag set";
    return out;
}

Error Failed(Driver& driver, Error error, const char* text) {
    driver.fault = text;
    return error;
}

// The image's bytes: the file's length less its header.
uint32_t ImageBytes(const MzHeader& h) {
    uint32_t fileBytes = h.pages * 512u - (h.lastPageBytes ? 512u - h.lastPageBytes : 0u);
    return fileBytes - h.headerParagraphs * 16u;
}

// The image, then the relocations: each segment word gets the load segment.
Error Relocate(Driver& driver, int handle, const MzHeader& header, uint32_t imageBytes) {
    if (!Seek(handle, driverHeaderParagraphs * 16u)) return Failed(driver, Error::damagedFile, "cannot seek in the driver file");
    for (uint32_t at = 0; at < imageBytes; at += chunkBytes) {
        uint16_t chunk = static_cast<uint16_t>(imageBytes - at < chunkBytes ? imageBytes - at : chunkBytes);
        if (Read(handle, driver.segment, static_cast<uint16_t>(at), chunk) != chunk)
            return Failed(driver, Error::damagedFile, "the driver file is short");
    }
    if (!Seek(handle, header.relocationTable)) return Failed(driver, Error::damagedFile, "cannot seek in the driver file");
    for (uint16_t i = 0; i < header.relocationCount; ++i) {
        Relocation entry;
        if (Read(handle, OwnSegment(), NearOffset(&entry), sizeof entry) != sizeof entry)
            return Failed(driver, Error::damagedFile, "the relocation table is short");
        uint32_t at = static_cast<uint32_t>(entry.segment) * 16 + entry.offset;
        if (at + 2 > imageBytes) return Failed(driver, Error::damagedFile, "a relocation points outside the image");
        uint16_t segment = static_cast<uint16_t>(driver.segment + (at >> 4));
        uint16_t offset = static_cast<uint16_t>(at & 15);
        PokeWord(segment, offset, static_cast<uint16_t>(PeekWord(segment, offset) + driver.segment));
    }
    return Error::none;
}

Error PlaceFrom(Driver& driver, int handle) {
    MzHeader header;
    if (Read(handle, OwnSegment(), NearOffset(&header), sizeof header) != sizeof header ||
        header.signature != mzSignature)
        return Failed(driver, Error::damagedFile, "the driver file has no MZ header");
    if (header.headerParagraphs != driverHeaderParagraphs || header.relocationCount > maxRelocations)
        return Failed(driver, Error::damagedFile, "the driver file's header is not the driver's");
    uint32_t imageBytes = ImageBytes(header);
    if (imageBytes == 0 || imageBytes > 0xFFF0)
        return Failed(driver, Error::damagedFile, "the driver image is empty or larger than a segment");
    uint32_t need = (imageBytes + 15) / 16 + header.minAlloc;
    uint16_t largest;
    if (need > 0xFFFF || (driver.segment = Allocate(static_cast<uint16_t>(need), largest)) == 0)
        return Failed(driver, Error::noMemory, "no DOS block of the driver's memory need");
    driver.paragraphs = static_cast<uint16_t>(need);
    Error error = Relocate(driver, handle, header, imageBytes);
    if (error != Error::none) {
        Free(driver.segment);
        driver.segment = 0;
    }
    return error;
}

}  // namespace

Error Place(Driver& driver, const char* file) {
    driver = {};
    int handle = Open(file);
    if (handle < 0) return Failed(driver, Error::missingFile, "cannot open the driver file");
    Error error = PlaceFrom(driver, handle);
    Close(handle);
    return error;
}

Error Start(Driver& driver, uint16_t magic) {
    loadRecord = {0, 0, 0, magic, 0};
    uint16_t words[2] = {OwnSegment(), NearOffset(&loadRecord)};  // segment pushed first
    CallOutcome out = FarCallTo(driver.segment, 0, words, 2, 4);
    driver.memoryNeed = out.ax;
    driver.tableSegment = loadRecord.operationsSegment;
    driver.tableOffset = loadRecord.operationsOffset;
    if (out.fault) return Failed(driver, Error::otherInterface, out.fault);
    if (loadRecord.interfaceNumber != interfaceNumber)
        return Failed(driver, Error::otherInterface,
                      Fault("interface number", loadRecord.interfaceNumber, "this host's is", interfaceNumber));
    if (out.ax == 0) return Failed(driver, Error::otherInterface, "returned a memory need of 0");
    return Error::none;
}

Error Load(Driver& driver, const char* file, uint16_t magic) {
    Error error = Place(driver, file);
    if (error == Error::none && (error = Start(driver, magic)) != Error::none) {
        Free(driver.segment);  // nothing of the driver is left to call
        driver.segment = 0;
    }
    return error;
}

const char* ErrorText(Error error) {
    switch (error) {
        case Error::none: return "loaded";
        case Error::missingFile: return "no driver file";
        case Error::damagedFile: return "a damaged driver file";
        case Error::noMemory: return "too little memory for the driver";
        case Error::otherInterface: return "a driver of another interface";
    }
    return "an unknown error";
}

CallOutcome CallSlot(const Driver& driver, uint8_t slot, const uint16_t* words, uint8_t count, uint8_t bytesRemoved) {
    uint16_t entry = PeekWord(driver.tableSegment, static_cast<uint16_t>(driver.tableOffset + 2 * slot));
    return FarCallTo(driver.tableSegment, entry, words, count, bytesRemoved);
}

CallOutcome Call(Driver& driver, uint8_t slot, const uint16_t* words, uint8_t count) {
    CallOutcome out = CallSlot(driver, slot, words, count, static_cast<uint8_t>(2 * count));
    if (out.fault) driver.fault = out.fault;
    return out;
}

}  // namespace egadrv_host
