// Bus traffic as text, to compare a call's register writes and video accesses
// with the sequence it must make. A register write is its index and data
// outputs in one line; a read shows its address only (the driver discards the
// value); a write made in write mode 1 shows no value, since the adapter stores
// the latches and ignores the CPU byte.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace testing_egadrv {

inline std::string SeqWrite(int index, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "seq %d=0x%02X", index, value);
    return text;
}
inline std::string GcWrite(int index, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "gc %d=0x%02X", index, value);
    return text;
}
inline std::string Read(int offset) { return "read " + std::to_string(offset); }
inline std::string Write(int offset, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "write %d 0x%02X", offset, value);
    return text;
}
inline std::string Copy(int offset) { return "copy " + std::to_string(offset); }

inline std::vector<std::string> BusText(const std::vector<pc::BusEvent>& trace) {
    std::vector<std::string> text;
    int seqIndex = -1, gcIndex = -1, writeMode = 0;
    for (const pc::BusEvent& e : trace) {
        switch (e.kind) {
            case pc::BusEvent::out:
                if (e.address == pc::sequencerIndexPort)
                    seqIndex = e.value;
                else if (e.address == pc::graphicsIndexPort)
                    gcIndex = e.value;
                else if (e.address == pc::sequencerDataPort)
                    text.push_back(SeqWrite(seqIndex, e.value));
                else {
                    text.push_back(GcWrite(gcIndex, e.value));
                    if (gcIndex == 5) writeMode = e.value & 3;
                }
                break;
            case pc::BusEvent::videoRead:
                text.push_back(Read(e.address));
                break;
            case pc::BusEvent::videoWrite:
                text.push_back(writeMode == 1 ? Copy(e.address) : Write(e.address, e.value));
                break;
        }
    }
    return text;
}

// The bus traffic of `calls`, as text.
inline std::vector<std::string> BusOf(pc::Machine& machine, const std::function<void()>& calls) {
    std::vector<pc::BusEvent> trace;
    machine.trace = &trace;
    calls();
    machine.trace = nullptr;
    return BusText(trace);
}

// What `calls` does to planes holding a pattern (so that reads and XOR find
// something): the planes it leaves untraced and traced, and its bus traffic.
struct OnPattern {
    std::array<std::array<uint8_t, pc::Ega::planeSize>, 4> planes, tracedPlanes;
    std::vector<std::string> bus;
};
inline OnPattern DrawOnPattern(pc::Machine& machine, const std::function<void()>& calls) {
    auto pattern = [&] {
        for (uint32_t p = 0; p < 4; ++p)
            for (uint32_t i = 0; i < pc::Ega::planeSize; ++i)
                machine.ega.planes[p][i] = static_cast<uint8_t>(i * 37 + p * 101 + (i >> 7));
    };
    OnPattern result;
    pattern();
    calls();
    result.planes = machine.ega.planes;
    pattern();
    result.bus = BusOf(machine, calls);
    result.tracedPlanes = machine.ega.planes;
    return result;
}

}  // namespace testing_egadrv
