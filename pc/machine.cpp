#include "pc/machine.h"

namespace pc {

Machine::Machine() = default;

void Machine::Out(uint16_t port, uint8_t value) {
    if (trace) trace->push_back({BusEvent::out, port, value});
    if (!guard.CheckPort(port)) return;
    if (port == sequencerDataPort && !guard.CheckRegisterWrite(port, ega.sequencer.index)) return;
    if (port == graphicsDataPort && !guard.CheckRegisterWrite(port, ega.graphics.index)) return;
    ega.Out(port, value);
}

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

namespace {
constexpr uint32_t videoBegin = uint32_t{videoSegment} << 4;
constexpr uint32_t videoEnd = videoBegin + 0x10000;
bool InVideoWindow(uint32_t linear) { return linear >= videoBegin && linear < videoEnd; }
}  // namespace

uint8_t Machine::FarRead(uint32_t linear) {
    if (InVideoWindow(linear)) return VideoRead(static_cast<uint16_t>(linear - videoBegin));
    return memory.ReadByte(linear);
}

void Machine::WriteByte(uint32_t linear, uint8_t value) {
    if (InVideoWindow(linear)) return VideoWrite(static_cast<uint16_t>(linear - videoBegin), value);
    if (guard.CheckMemoryWrite(linear, 1)) memory.WriteByte(linear, value);
}

void Machine::WriteWord(uint32_t linear, uint16_t value) {
    if (guard.CheckMemoryWrite(linear, 2)) memory.WriteWord(linear, value);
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
