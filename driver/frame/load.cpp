#include "driver/frame/load.h"

#include "driver/frame/driver_state.h"
#include "driver/frame/memory_need.h"
#include "driver/frame/notice.h"
#include "driver/platform.h"

namespace egadrv {

// The section names let the real-mode image put the notice at offset 7 of its
// header; elsewhere they are ordinary read-only data.
__attribute__((section(".rodata.notice"))) constinit const Notice notice(
    "egadrv: EGA 640x200 16-colour display driver, version 1.0, for drawing hosts.\r\n$");
__attribute__((section(".rodata.description"))) const char description[43] =
    "Enhanced Graphics Adapter 640x200 16 color";

namespace {
// The offset of one of the record's words in the host's segment.
uint16_t At(FarPtr record, size_t field) { return static_cast<uint16_t>(record.offset + field); }
}  // namespace

uint16_t Load(FarPtr record) {
    uint16_t magic = door::FarReadWord(record.segment, At(record, offsetof(LoadRecord, magic)));
    if (magic == magicSilent || magic == magicAnnounce)
        door::FarWriteWord(record.segment, At(record, offsetof(LoadRecord, colourCount)), colourCount);
    const uint16_t need = memoryNeed;
    if (magic != magicSilent) {
        door::Regs regs = {};
        regs.ax = 0x4A00;
        regs.bx = need;
        regs.es = door::LoadSegment();
        door::DosInterrupt(regs);  // a refused resize changes nothing that follows
        door::DosPrint(notice.text);
    }
    door::FarWriteWord(record.segment, At(record, offsetof(LoadRecord, interfaceNumber)), interfaceNumber);
    door::FarWriteWord(record.segment, At(record, offsetof(LoadRecord, operationsSegment)),
                       door::LoadSegment());
    door::FarWriteWord(record.segment, At(record, offsetof(LoadRecord, operationsOffset)),
                       operationTableOffset);
    return need;
}

void Reserved18() {}

}  // namespace egadrv
