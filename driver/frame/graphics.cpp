/*
 * Switches the display into and out of graphics mode and holds the two DOS memory blocks the
 * driver works with, the scale table and the scratch buffer. Both are recorded in the shared
 * driver state, where segment 0 means "not held"; that test lets the allocating and releasing
 * calls be repeated without leaking a block or freeing one twice. Opening obtains the memory
 * first, then notes the current video mode and changes it; closing restores that mode and gives
 * everything back. Outcomes reach the host through the status byte, as the return values are
 * always 0.
 */
#include "driver/frame/graphics.h"

#include "driver/display/planar.h"
#include "driver/frame/driver_state.h"
#include "driver/platform.h"

namespace egadrv {

namespace {

constexpr uint8_t dosAllocate = 0x48;
constexpr uint8_t dosFree = 0x49;
constexpr uint8_t biosSetMode = 0x00;
constexpr uint8_t biosSetCursor = 0x02;
constexpr uint8_t biosSelectPage = 0x05;
constexpr uint8_t biosReadMode = 0x0F;
constexpr uint8_t graphicsMode = 0x0E;
constexpr uint16_t dosNoMemory = 8;

struct Allocation {
    uint16_t segment;  // 0 when refused
    uint16_t error;    // DOS error code of the refused request
};

// DOS signals refusal in the carry flag, and AX then holds an error code instead of a segment.
Allocation DosAllocate(uint16_t paragraphs) {
    door::Regs regs = {};
    regs.ax = static_cast<uint16_t>(dosAllocate << 8);
    regs.bx = paragraphs;
    door::DosInterrupt(regs);
    if (regs.carry) return {0, regs.ax};
    return {regs.ax, 0};
}

void DosFree(uint16_t segment) {
    door::Regs regs = {};
    regs.ax = static_cast<uint16_t>(dosFree << 8);
    regs.es = segment;
    door::DosInterrupt(regs);
}

// A spacer fills the largest free block but its top n + 1 paragraphs, so the
// wanted block comes from there; freeing the spacer leaves the space below it in
// one piece. The 2 leaves room for the two control blocks DOS puts in front.
Allocation TopOfMemoryAllocate(uint16_t n) {
    // The request is meant to fail: DOS then reports the size of the largest free block in BX.
    door::Regs probe = {};
    probe.ax = static_cast<uint16_t>(dosAllocate << 8);
    probe.bx = 0xFF00;
    door::DosInterrupt(probe);
    if (!probe.carry) {
        // No DOS grants this much; a platform that does gets it back at once and
        // the allocation fails as if memory were short.
        DosFree(probe.ax);
        return {0, dosNoMemory};
    }
    uint16_t largest = probe.bx;
    // With 0x5000 paragraphs free and n = 0x100 the spacer takes 0x4EFE. If n + 2 exceeds the
    // largest block, the subtraction wraps to a size above it, so DOS refuses the spacer and its
    // error is passed on.
    Allocation spacer = DosAllocate(static_cast<uint16_t>(largest - 2 - n));
    if (spacer.segment == 0) return spacer;
    Allocation wanted = DosAllocate(n);
    DosFree(spacer.segment);
    return wanted;
}

void VideoCall(uint8_t function, uint8_t al, uint16_t bx = 0, uint16_t dx = 0) {
    door::Regs regs = {};
    regs.ax = static_cast<uint16_t>((function << 8) | al);
    regs.bx = bx;
    regs.dx = dx;
    door::VideoInterrupt(regs);
}

void WriteStatus(FarPtr statusOut, uint8_t status) { door::FarWriteByte(statusOut.segment, statusOut.offset, status); }

void SetScratchSegment(uint16_t segment) {
    state.scratchHalfA.segment = segment;
    state.scratchHalfB.segment = segment;
}

// A buffer already held is reported again, not replaced. On refusal only the status is written,
// with the low byte of the DOS error, and segmentOut stays as it was.
void ObtainScratchBuffer(FarPtr segmentOut, FarPtr statusOut) {
    if (state.scratchHalfA.segment == 0) {
        Allocation block = TopOfMemoryAllocate(scratchParagraphs);
        if (block.segment == 0) {
            WriteStatus(statusOut, Low8(block.error));
            return;
        }
        SetScratchSegment(block.segment);
    }
    door::FarWriteWord(segmentOut.segment, segmentOut.offset, state.scratchHalfA.segment);
    WriteStatus(statusOut, statusOk);
}

void FreeScratchBuffer() {
    if (state.scratchHalfA.segment == 0) return;
    DosFree(state.scratchHalfA.segment);
    SetScratchSegment(0);
}

// The first 64 KiB of the table start as the identity mapping.
void FillIdentity(uint16_t segment, uint16_t words) {
    for (uint16_t i = 0; i < words; ++i) door::FarWriteWord(segment, static_cast<uint16_t>(i << 1), i);
}

// A paragraph holds 8 words, and a 16-bit offset reaches 32768 words, so a larger block counts
// only up to there.
uint16_t AddressableWords(uint16_t paragraphs) {
    uint32_t words = static_cast<uint32_t>(paragraphs) * 8;
    return words > 32768 ? 32768 : static_cast<uint16_t>(words);
}

}  // namespace

// One word per device column and scale step: maxScale 10 gives 6400 words, hence 801 paragraphs. A
// product of 0 or one past 16 bits (maxScale 103 and up) gives 4097.
uint16_t ScaleTableParagraphs(uint16_t maxScale) {
    uint32_t p = static_cast<uint32_t>(maxScale) * screenWidth;
    if (p == 0 || p >= 0x10000) p = 32768;
    return static_cast<uint16_t>(p / 8 + 1);
}

uint16_t AllocateBuffers(FarPtr segmentOut, uint16_t maxScale, FarPtr statusOut) {
    // A table already held is kept whatever maxScale now says. Scale 1 needs none.
    if (state.scaleTableSegment == 0) {
        state.tableScale = noTableScale;
        if (maxScale != 1) {
            uint16_t n = ScaleTableParagraphs(maxScale);
            Allocation table = TopOfMemoryAllocate(n);
            if (table.segment == 0) {
                WriteStatus(statusOut, statusNoScaleTable);
                return 0;
            }
            state.scaleTableSegment = table.segment;
            state.scaleTableWords = AddressableWords(n);
            FillIdentity(table.segment, state.scaleTableWords);
        }
    }
    ObtainScratchBuffer(segmentOut, statusOut);
    SetOrMode();
    return 0;
}

uint16_t OpenGraphics(FarPtr segmentOut, uint16_t maxScale, FarPtr statusOut) {
    AllocateBuffers(segmentOut, maxScale, statusOut);
    if (state.graphicsActive == 0xFF) {
        WriteStatus(statusOut, statusOk);
    } else {
        // Only the first open reads the mode; a repeated one would record the graphics mode as the
        // one to return to.
        state.graphicsActive = 0xFF;
        door::Regs regs = {};
        regs.ax = static_cast<uint16_t>(biosReadMode << 8);
        door::VideoInterrupt(regs);
        state.savedVideoMode = Low8(regs.ax);
        state.savedVideoPage = static_cast<uint8_t>(regs.bx >> 8);
        VideoCall(biosSetMode, graphicsMode);
        ObtainScratchBuffer(segmentOut, statusOut);
    }
    state.view.scale = 1;
    SetOrMode();
    return 0;
}

void CloseGraphics() {
    if (state.graphicsActive != 0) {
        state.graphicsActive = 0;
        // The mode set comes first because it resets the active page and the cursor.
        VideoCall(biosSetMode, state.savedVideoMode);
        VideoCall(biosSelectPage, state.savedVideoPage);
        VideoCall(biosSetCursor, 0, static_cast<uint16_t>(state.savedVideoPage << 8), 0);
        FreeScratchBuffer();
    }
    // Runs even when graphics was never opened, since AllocateBuffers alone can have taken memory.
    ReleaseBuffers();
}

void ReleaseBuffers() {
    if (state.scaleTableSegment != 0) {
        DosFree(state.scaleTableSegment);
        state.scaleTableSegment = 0;
        state.scaleTableWords = 0;
    }
    state.tableScale = noTableScale;
    FreeScratchBuffer();
}

FarPtr GetScratchBuffer() { return state.scratchHalfA; }

}  // namespace egadrv
