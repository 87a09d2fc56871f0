// egarec.drv: a driver file a host loads as it loads egadrv.drv, which loads
// the real egadrv.drv into its own memory, passes every call on to it with
// the host's words and writes each call, with what came back, to a call
// script (docs/recording.md).
//
// The image head, the load routine's CPU test and the entry thunks are the
// driver's own (driver/realmode/entry.S, the generated thunks); they call
// egadrvEnterDriver below as they call the driver's.
#include "dos/egarec/call_lines.h"
#include "dos/egarec/console.h"
#include "dos/egarec/environment.h"
#include "dos/egarec/real_driver.h"
#include "dos/egarec/recording.h"
#include "dos/services.h"
#include "driver/frame/load_record.h"
#include "driver/frame/memory_need.h"
#include "driver/frame/notice.h"
#include "driver/frame/operations.h"
#include "mz/mz_header.h"

namespace egadrv {

// The image head's texts: the host reads them where it reads the driver's.
__attribute__((section(".rodata.notice"))) constinit const Notice notice(
    "egarec: records the calls a host makes of egadrv.drv as a call script, v1.0. \r\n$");
__attribute__((section(".rodata.description"))) const char description[43] =
    "Enhanced Graphics Adapter 640x200 16 color";

}  // namespace egadrv

// The linker script's ends of the bss and of the stack, which ends egarec's memory.
extern "C" char egadrvBssStart[];
extern "C" char egadrvBssEnd[];
extern "C" char egadrvStackTop[];

namespace egarec {
namespace {

using egadrv::LoadRecord;
using egadrv::Operation;

constexpr uint32_t loadSlot = 0xFF;
constexpr uint8_t closeGraphicsSlot = egadrv::SlotOf("CloseGraphics");
constexpr uint8_t releaseBuffersSlot = egadrv::SlotOf("ReleaseBuffers");
static_assert(closeGraphicsSlot < egadrv::operationCount && releaseBuffersSlot < egadrv::operationCount);
constexpr char defaultDriver[] = "EGADRV.DRV";
constexpr char defaultRecording[] = "EGAREC.CAL";

// Where the real driver lives: paragraphs of egarec's own memory need, in
// the bss, so that the host's one block holds both drivers.
alignas(16) uint8_t realDriverRoom[egadrv::memoryNeed * 16];

RealDriver real;

uint16_t At(const void* p) { return egadrv_host::NearOffset(p); }

uint16_t MemoryNeed() { return static_cast<uint16_t>((At(egadrvStackTop) + 15u) >> 4); }

void WriteHead(uint16_t magic, uint16_t need, bool announced) {
    recording::Text("# A host's calls of egadrv.drv, as egarec.drv recorded them. egarec's memory need,\n# ");
    recording::Hex(need, 4);
    recording::Text(" paragraphs, holds the real driver's.\nload ");
    recording::Hex(magic, 4);
    recording::EndLine();
    if (!announced) return;
    // The driver's notice, as a script string.
    recording::Text("expect console \"");
    for (uint16_t i = mz::noticeOffset; i < mz::noticeOffset + mz::noticeBytes - 3; ++i) {
        const char c = static_cast<char>(dos::PeekByte(real.segment, i));
        if (c == '"' || c == '\\') recording::Put('\\');
        recording::Put(c);
    }
    recording::Text("\\r\\n\"\n");
}

uint16_t Load(uint16_t recordSegment, uint16_t recordOffset) {
    auto field = [&](uint16_t offset) { return static_cast<uint16_t>(recordOffset + offset); };
    const uint16_t magic = dos::PeekWord(recordSegment, field(__builtin_offsetof(LoadRecord, magic)));
    const char* driverFile = HostVariable("EGADRV");
    if (!driverFile) driverFile = defaultDriver;
    const char* fault =
        LoadRealDriver(real, driverFile, static_cast<uint16_t>(egadrv_host::OwnSegment() + At(realDriverRoom) / 16),
                       egadrv::memoryNeed);
    const char* name = driverFile;
    if (!fault) {
        const char* recordingFile = HostVariable("EGAREC");
        name = recordingFile ? recordingFile : defaultRecording;
        fault = recording::Begin(name);
    }
    if (fault) {
        if (magic != egadrv::magicSilent) Notice(fault, name);
        return 0;
    }
    const uint16_t need = MemoryNeed();
    if (magic == egadrv::magicSilent || magic == egadrv::magicAnnounce)
        dos::PokeWord(recordSegment, field(__builtin_offsetof(LoadRecord, colourCount)), real.colourCount);
    if (magic != egadrv::magicSilent) {
        egadrv_host::Regs r;
        r.ax = 0x4A00;
        r.bx = need;
        r.es = egadrv_host::OwnSegment();
        egadrv_host::Int21(r);  // a refused resize changes nothing that follows
        PrintDollarText(real.segment, mz::noticeOffset);
    }
    WriteHead(magic, need, magic != egadrv::magicSilent);
    dos::PokeWord(recordSegment, field(__builtin_offsetof(LoadRecord, interfaceNumber)), egadrv::interfaceNumber);
    dos::PokeWord(recordSegment, field(__builtin_offsetof(LoadRecord, operationsSegment)), egadrv_host::OwnSegment());
    dos::PokeWord(recordSegment, field(__builtin_offsetof(LoadRecord, operationsOffset)), egadrv::operationTableOffset);
    return need;
}

uint32_t Forward(uint8_t slot, const uint16_t* words) {
    const Operation& op = egadrv::operationTable[slot];
    const bool wasOn = recording::On();
    if (wasOn) WriteCall(op, words);
    const uint32_t result = CallReal(real, slot, words, op.words());
    if (wasOn && recording::On()) WriteOutcome(op, words, result);
    if (slot == closeGraphicsSlot || slot == releaseBuffersSlot) recording::Flush();
    if (slot == closeGraphicsSlot) recording::NoticeIfEnded();  // text mode is back
    return result;
}

}  // namespace
}  // namespace egarec

extern "C" __attribute__((regparm(3))) uint32_t egadrvEnterDriver(uint32_t slot, const uint16_t* args) {
    if (slot == egarec::loadSlot) {
        for (char* p = egadrvBssStart; p != egadrvBssEnd; ++p) *p = 0;
        return egarec::Load(args[0], args[1]);  // the far pointer: segment pushed first
    }
    return egarec::Forward(static_cast<uint8_t>(slot), args);
}
