// What the benchmarks that go through the host harness share: a native driver
// opened at a scale, slots by name, and the guard's verdict.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/host.h"

namespace bench {

inline uint8_t Slot(std::string_view name) {
    const int slot = host::SlotByName(name);
    if (slot < 0) throw std::runtime_error("no operation " + std::string(name));
    return static_cast<uint8_t>(slot);
}

// A native driver with graphics open at `scale`, its window covering the screen.
inline std::unique_ptr<host::Host> OpenAtScale(uint16_t scale) {
    auto h = std::make_unique<host::Host>(host::Target::native);
    h->Load();
    const host::Far segment = h->Output(2);
    const host::Far status = h->Output(1, 0xEE);
    h->Call("OpenGraphics", {segment.segment, segment.offset, scale, status.segment, status.offset});
    if (h->ReadByte(status) != 0) throw std::runtime_error("OpenGraphics failed");
    h->Call("SetScale", {scale});
    h->Call("SetClipWindow", {0, 0, static_cast<uint16_t>(640 * scale - 1), static_cast<uint16_t>(200 * scale - 1)});
    h->Call("SetColour", {15});
    return h;
}

inline void CheckGuard(benchmark::State& state, host::Host& h) {
    if (!h.machine().guard.records.empty()) state.SkipWithError(h.machine().guard.records.front().c_str());
}

}  // namespace bench
