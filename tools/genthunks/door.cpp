// The door for egadrv_genthunks: the generator only reads the operation table,
// so nothing here is ever called.
#include "driver/platform.h"

namespace door {

// These bodies exist for the linker, as the driver code linked in names them; a parameter list
// that differs from the declared one would make a separate overload and leave the declared
// function undefined.
void OutByte(uint16_t, uint8_t) {}
void OutIndexed(uint16_t, uint8_t, uint8_t) {}
uint8_t VideoRead(uint16_t) { return 0; }
void VideoMaskWrite(uint16_t, uint8_t) {}
void VideoWrite(uint16_t, uint8_t) {}
void VideoMaskRun(uint16_t, uint8_t, uint16_t) {}
void VideoMaskRows(uint16_t, const SpanMasks&, uint16_t) {}
bool VideoPixelRow(uint16_t, uint16_t, uint16_t) { return false; }
// The reference parameter keeps the caller's value.
void VideoFarCopy(bool, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t&) {}
uint8_t FarReadByte(uint16_t, uint16_t) { return 0; }
uint16_t FarReadWord(uint16_t, uint16_t) { return 0; }
void FarWriteByte(uint16_t, uint16_t, uint8_t) {}
void FarWriteWord(uint16_t, uint16_t, uint16_t) {}
void FarFillPairs(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
// The registers come back as passed in, so inputs would read as results.
void VideoInterrupt(Regs&) {}
void DosInterrupt(Regs&) {}
void DosPrint(const char*) {}
uint16_t LoadSegment() { return 0; }
uint16_t MemoryNeed() { return 0; }

}  // namespace door
