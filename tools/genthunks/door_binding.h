// egadrv_genthunks links the driver only to read its operation table: a door
// that nothing calls.
#pragma once

namespace door {

// Each function drops its arguments, and those with a result return 0, so code that reaches
// hardware, memory and DOS through this type still compiles and links but has no effect through
// it. The signatures are what counts here: they have to fit the calls the compiler sees.
struct Binding {
    static void Out(uint16_t, uint8_t) {}
    static void OutIndexed(uint16_t, uint8_t, uint8_t) {}
    static uint8_t VideoRead(uint16_t) { return 0; }
    static void VideoWrite(uint16_t, uint8_t) {}
    static void MaskWrite(uint16_t, uint8_t) {}
    static void MaskRun(uint16_t, uint8_t, uint16_t) {}
    static void MaskRows(uint16_t, const SpanMasks&, uint16_t) {}
    struct MaskWrites {
        void Write(uint16_t, uint8_t) {}
        uint8_t FarReadByte(uint16_t, uint16_t) { return 0; }
    };
    // The last argument is a reference and keeps the caller's value, as do the registers handed to
    // the two interrupt functions below.
    static void VideoFarCopy(bool, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t&) {}
    static uint8_t FarReadByte(uint16_t, uint16_t) { return 0; }
    static uint16_t FarReadWord(uint16_t, uint16_t) { return 0; }
    static void FarWriteByte(uint16_t, uint16_t, uint8_t) {}
    static void FarWriteWord(uint16_t, uint16_t, uint16_t) {}
    static void FarFillPairs(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
    struct FarWords {
        FarWords(uint16_t, uint16_t, uint16_t) {}
        uint16_t Read(uint16_t) const { return 0; }
        void Write(uint16_t, uint16_t) {}
    };
    static void VideoInterrupt(Regs&) {}
    static void DosInterrupt(Regs&) {}
    static void DosPrint(const char*) {}
    static uint16_t LoadSegment() { return 0; }
    static uint16_t MemoryNeed() { return 0; }
};

}  // namespace door
