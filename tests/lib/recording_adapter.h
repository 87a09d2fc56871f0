// A recording adapter for the library's callbacks table, over a PC model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/frame/memory_need.h"
#include "egadrv/egadrv.h"
#include "pc/machine.h"

namespace testing_egadrv {

// A PC model as the embedder's machine; every port output and video access
// the callbacks carry is recorded first. Memory goes to the model's memory
// itself, past its guard: the embedder's memory is the embedder's.
struct Adapter {
    // The other way round from host::Host's model: the host's block lies
    // elsewhere in the embedder's memory than in the library's.
    Adapter()
        : owned(std::make_unique<pc::Machine>()),
          machine(*owned),
          loadSegment(machine.dos.Allocate(egadrv::memoryNeed)),
          hostSegment(machine.dos.Allocate(0x1000)) {}
    // Over a guest's machine, whose DOS memory it leaves to the guest.
    explicit Adapter(pc::Machine& guest) : machine(guest) {}

    std::unique_ptr<pc::Machine> owned;
    pc::Machine& machine;
    std::vector<pc::BusEvent> events;
    uint16_t loadSegment = 0;
    uint16_t hostSegment = 0;

    static Adapter& Of(void* user) { return *static_cast<Adapter*>(user); }
    static void Out(void* user, uint16_t port, uint8_t value) {
        Of(user).events.push_back({pc::BusEvent::out, port, value});
        Of(user).machine.Out(port, value);
    }
    static void OutIndexed(void* user, uint16_t port, uint8_t index, uint8_t value) {
        Out(user, port, index);
        Out(user, static_cast<uint16_t>(port + 1), value);
    }
    static uint8_t VideoRead(void* user, uint16_t offset) {
        const uint8_t value = Of(user).machine.VideoRead(offset);
        Of(user).events.push_back({pc::BusEvent::videoRead, offset, value});
        return value;
    }
    static void VideoWrite(void* user, uint16_t offset, uint8_t value) {
        Of(user).events.push_back({pc::BusEvent::videoWrite, offset, value});
        Of(user).machine.VideoWrite(offset, value);
    }
    static void MaskRun(void* user, uint16_t offset, uint8_t mask, uint16_t count) {
        for (uint16_t i = 0; i < count; ++i) {
            VideoRead(user, static_cast<uint16_t>(offset + i));
            VideoWrite(user, static_cast<uint16_t>(offset + i), mask);
        }
    }
    static uint8_t FarRead(void* user, uint16_t segment, uint16_t offset) {
        return Of(user).machine.memory.ReadByte(pc::Linear(segment, offset));
    }
    static void FarWrite(void* user, uint16_t segment, uint16_t offset, uint8_t value) {
        Of(user).machine.memory.WriteByte(pc::Linear(segment, offset), value);
    }
    static void FarReadBlock(void* user, uint16_t segment, uint16_t offset, uint8_t* bytes, uint16_t count) {
        for (uint16_t i = 0; i < count; ++i) bytes[i] = FarRead(user, segment, static_cast<uint16_t>(offset + i));
    }
    static void FarWriteBlock(void* user, uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count) {
        for (uint16_t i = 0; i < count; ++i) FarWrite(user, segment, static_cast<uint16_t>(offset + i), bytes[i]);
    }
    template <void (pc::Machine::*interrupt)(pc::Regs&)>
    static void Interrupt(void* user, egadrv_regs* r) {
        pc::Regs regs;
        regs.ax = r->ax, regs.bx = r->bx, regs.cx = r->cx, regs.dx = r->dx, regs.es = r->es, regs.ds = r->ds;
        (Of(user).machine.*interrupt)(regs);
        *r = {regs.ax, regs.bx, regs.cx, regs.dx, regs.es, regs.ds, regs.carry};
    }
    static void Print(void* user, const char* text, size_t length) {
        Of(user).machine.Print(std::string(text, length) + "$");
    }
    static int Pixel(void* user, int x, int y) { return Of(user).machine.ega.Pixel(x, y); }

    egadrv_machine_callbacks Callbacks(bool optional) {
        egadrv_machine_callbacks c = {};
        c.size = sizeof c;
        c.user = this;
        c.load_segment = loadSegment;
        c.host_segment = hostSegment;
        c.out = Out;
        c.video_read = VideoRead;
        c.video_write = VideoWrite;
        c.far_read = FarRead;
        c.far_write = FarWrite;
        c.int10 = Interrupt<&pc::Machine::Interrupt10>;
        c.int21 = Interrupt<&pc::Machine::Interrupt21>;
        c.pixel = Pixel;
        if (optional) {
            c.out_indexed = OutIndexed;
            c.mask_run = MaskRun;
            c.far_read_block = FarReadBlock;
            c.far_write_block = FarWriteBlock;
            c.print = Print;
        }
        return c;
    }
};

}  // namespace testing_egadrv
