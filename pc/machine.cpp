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

uint8_t Machine::VideoRead(uint16_t offset) {
    uint8_t value = ega.Read(offset);
    if (trace) trace->push_back({BusEvent::videoRead, offset, value});
    return value;
}

void Machine::VideoWrite(uint16_t offset, uint8_t value) {
    if (trace) trace->push_back({BusEvent::videoWrite, offset, value});
    if (guard.CheckVideoWrite(offset)) ega.Write(offset, value);
}

void Machine::VideoMaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
    if (count == 0) return;
    if (trace) {
        for (uint16_t i = 0; i < count; ++i) {
            VideoRead(static_cast<uint16_t>(offset + i));
            VideoWrite(static_cast<uint16_t>(offset + i), mask);
        }
        return;
    }
    // The last offset unwrapped, so that a run past 0xFFFF is refused as a whole.
    const uint32_t last = uint32_t{offset} + count - 1;
    if (guard.CheckVideoWrite(offset) && guard.CheckVideoWrite(last)) ega.MaskRun(offset, mask, count);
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
