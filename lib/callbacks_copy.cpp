// The library's side of the driver's copy over callbacks: compiled with the
// copy's names, so `egadrv` and `door` here are that copy's.
#include "lib/callbacks_copy.h"

#include <cstring>

#include "driver/frame/driver_state.h"
#include "driver/frame/load.h"
#include "driver/frame/memory_need.h"
#include "driver/frame/operation_table.h"
#include "driver/platform.h"

// Puts the driver copy's process-wide state at the service of one instance at a time: its record
// moves out and in as raw bytes, and Bind aims the door's table at a Machine. Bind must come
// before Load or Dispatch, because the driver's interrupts and prints return through that table to
// the Machine it names. Record and table are shared, so calls for two instances must not overlap;
// CopyRecord::Enter holds the lock for this.
static_assert(EGADRV_DRIVER_PARAGRAPHS == egadrv::memoryNeed, "the header says the driver's memory need");

namespace lib::copy {
namespace {

door::callbacks::Table table;

void Interrupt(void* library, uint8_t number, door::Regs& regs) {
    const egadrv_machine_callbacks& c = static_cast<Machine*>(library)->callbacks;
    // Carry starts clear, so a handler that leaves it alone reports no carry.
    egadrv_regs r = {regs.ax, regs.bx, regs.cx, regs.dx, regs.es, c.load_segment, 0};
    (number == 0x10 ? c.int10 : c.int21)(c.user, &r);
    // The load segment is not copied back; a handler's change to it is dropped.
    regs = {r.ax, r.bx, r.cx, r.dx, r.es, r.carry != 0};
}

void Print(void* library, const char* text) {
    Machine& machine = *static_cast<Machine*>(library);
    // DOS ends the text at '$', not NUL, so it must hold one; the '$' itself is left out.
    const size_t length = std::strchr(text, '$') - text;
    machine.console.append(text, length);
    if (machine.callbacks.print != nullptr) machine.callbacks.print(machine.callbacks.user, text, length);
}

}  // namespace

std::vector<uint8_t> FreshRecord() {
    const egadrv::DriverState fresh{};
    std::vector<uint8_t> record(sizeof fresh);
    std::memcpy(record.data(), &fresh, sizeof fresh);
    return record;
}

// Does not resize: `record` must already have the length FreshRecord gives it.
void SaveRecord(std::vector<uint8_t>& record) { std::memcpy(record.data(), &egadrv::state, sizeof egadrv::state); }
void RestoreRecord(const std::vector<uint8_t>& record) {
    std::memcpy(&egadrv::state, record.data(), sizeof egadrv::state);
}

void Bind(Machine& machine) {
    const egadrv_machine_callbacks& c = machine.callbacks;
    table = {c.user,     c.out,       c.out_indexed, c.video_read, c.video_write, c.mask_run,
             c.far_read, c.far_write, &machine,      Interrupt,    Print,         c.load_segment};
    door::callbacks::table = &table;
}

uint16_t Load(uint16_t segment, uint16_t offset) { return egadrv::Load(FarPtr{offset, segment}); }

uint32_t Dispatch(uint8_t slot, const uint16_t* words) { return egadrv::Dispatch(slot, words); }

}  // namespace lib::copy
