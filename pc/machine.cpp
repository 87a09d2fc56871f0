#include "pc/machine.h"

namespace pc {

Machine::Machine() = default;

void Machine::TraceMaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        VideoRead(static_cast<uint16_t>(offset + i));
        VideoWrite(static_cast<uint16_t>(offset + i), mask);
    }
}

void Machine::VideoMaskRows(uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride) {
    const uint16_t width = span.width();
    if (rows == 0 || width == 0) return;
    const uint32_t last = uint32_t{offset} + uint32_t{stride} * (rows - 1) + width - 1;
    if (!trace && width <= stride && last < videoWritableEnd) {
        ega.MaskRows(offset, span, rows, stride);
        return;
    }
    for (uint16_t r = 0; r < rows; ++r, offset = static_cast<uint16_t>(offset + stride)) {
        uint16_t o = offset;
        if (span.hasFirst) {
            VideoRead(o);
            VideoWrite(o++, span.first);
        }
        VideoMaskRun(o, span.run, span.runLength);
        o = static_cast<uint16_t>(o + span.runLength);
        if (span.hasLast) {
            VideoRead(o);
            VideoWrite(o, span.last);
        }
    }
}

void Machine::Interrupt10(Regs& regs) { bios.Call(regs); }

void Machine::Interrupt21(Regs& regs) {
    const uint8_t function = regs.ah();
    const uint16_t paragraphs = regs.bx;
    const uint16_t segment = regs.es;
    dos.Call(regs);
    if (regs.carry) return;
    switch (function) {
        case 0x48:
            guard.AddDriverBlock(regs.ax, paragraphs);
            break;
        case 0x49:
            guard.RemoveDriverBlock(segment);
            break;
        case 0x4A:
            guard.ResizeDriverBlock(segment, paragraphs);
            break;
        default:
            break;
    }
}

void Machine::Print(std::string_view textWithDollar) { dos.Print(textWithDollar); }

}  // namespace pc
