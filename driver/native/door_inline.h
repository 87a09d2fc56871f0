// The native binding's inline door: port output and video memory go straight to
// the machine the host harness bound, so that the model's video path (counters,
// trace, guard, write plan) is inlined into the driver's loops.
#pragma once

#include "pc/machine.h"

namespace door {

namespace native {
inline pc::Machine* machine = nullptr;  // set by BindMachine
}

[[gnu::always_inline]] inline void OutByte(uint16_t port, uint8_t value) { native::machine->Out(port, value); }
[[gnu::always_inline]] inline uint8_t VideoRead(uint16_t offset) { return native::machine->VideoRead(offset); }
[[gnu::always_inline]] inline void VideoMaskWrite(uint16_t offset, uint8_t mask) {
    native::machine->VideoMaskWrite(offset, mask);
}
[[gnu::always_inline]] inline void VideoWrite(uint16_t offset, uint8_t value) {
    native::machine->VideoWrite(offset, value);
}
inline void VideoMaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
    native::machine->VideoMaskRun(offset, mask, count);
}

inline void VideoMaskRows(uint16_t offset, const SpanMasks& span, uint16_t rows) {
    const pc::MaskSpan s = {span.first, span.run, span.last, span.hasFirst, span.hasLast, span.runLength};
    native::machine->VideoMaskRows(offset, s, rows, 80);
}

}  // namespace door
