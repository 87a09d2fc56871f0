/*
 * Connects the driver's interrupt calls, its printing and its load segment to a pc::Machine.
 * BindMachine has to come first, because the other calls use the machine pointer unchecked. An
 * interrupt copies the registers into the model's set, runs the call and copies the results back.
 */
#include "driver/native/door.h"

#include "driver/platform.h"
#include "pc/machine.h"

#include <string_view>

namespace door {

using native::machine;

namespace {
uint16_t loadSegment = 0;
}  // namespace

void BindMachine(pc::Machine* m, uint16_t segment) {
    machine = m;
    loadSegment = segment;
}

namespace {
template <typename Call>
void Interrupt(Regs& regs, Call call) {
    pc::Regs r;
    r.ax = regs.ax;
    r.bx = regs.bx;
    r.cx = regs.cx;
    r.dx = regs.dx;
    r.es = regs.es;
    // DS is always the bound load segment; it is neither taken from regs nor copied back.
    r.ds = loadSegment;
    call(r);
    regs.ax = r.ax;
    regs.bx = r.bx;
    regs.cx = r.cx;
    regs.dx = r.dx;
    regs.es = r.es;
    regs.carry = r.carry;
}
}  // namespace

void Binding::VideoInterrupt(Regs& regs) {
    Interrupt(regs, [](pc::Regs& r) { machine->Interrupt10(r); });
}
void Binding::DosInterrupt(Regs& regs) {
    Interrupt(regs, [](pc::Regs& r) { machine->Interrupt21(r); });
}
void Binding::DosPrint(const char* text) {
    // The text must contain a '$', the only thing that ends this scan; it is passed on with the
    // text.
    size_t length = 0;
    while (text[length] != '$') ++length;
    machine->Print(std::string_view(text, length + 1));
}

uint16_t Binding::LoadSegment() { return loadSegment; }

}  // namespace door
