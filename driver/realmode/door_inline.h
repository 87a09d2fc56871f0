// The real-mode door's per-byte calls, one instruction each. The entry code
// points GS at video memory (segment 0xA000) for the whole call, so that a video
// access is a GS-overridden move. None of them clobbers memory: video memory is
// not the driver's data, and as volatile statements they keep their order.
#pragma once

namespace door {

[[gnu::always_inline]] inline void OutByte(uint16_t port, uint8_t value) {
    asm volatile("outb %%al, %%dx" : : "a"(value), "d"(port));
}

[[gnu::always_inline]] inline void OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value) {
    OutByte(indexPort, index);
    OutByte(static_cast<uint16_t>(indexPort + 1), value);
}

// BX, SI or DI: the registers a 16-bit address may be based on.
[[gnu::always_inline]] inline uint8_t VideoRead(uint16_t offset) {
    uint8_t value;
    asm volatile("movb %%gs:(%[at]), %[value]" : [value] "=&q"(value) : [at] "bSD"(offset));
    return value;
}

[[gnu::always_inline]] inline void VideoWrite(uint16_t offset, uint8_t value) {
    asm volatile("movb %[value], %%gs:(%[at])" : : [at] "bSD"(offset), [value] "q"(value));
}

// The read is a compare: it makes the adapter load its latches and needs no
// register for a value nobody wants.
[[gnu::always_inline]] inline void VideoMaskWrite(uint16_t offset, uint8_t mask) {
    asm volatile("cmpb $0, %%gs:(%[at])" : : [at] "bSD"(offset) : "cc");
    VideoWrite(offset, mask);
}

// Each byte is read first so that the adapter loads its latches, then written.
inline void VideoMaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
    if (count == 0) return;
    asm volatile(
        "1:\n\t"
        "movb %%gs:(%[at]), %%ah\n\t"
        "movb %[mask], %%gs:(%[at])\n\t"
        "incw %[at]\n\t"
        "loop 1b"
        : [at] "+b"(offset), "+c"(count)
        : [mask] "d"(mask)
        : "ax");
}

inline void VideoMaskRows(uint16_t offset, const SpanMasks& span, uint16_t rows) {
    do {
        uint16_t o = offset;
        if (span.hasFirst) VideoMaskWrite(o++, span.first);
        VideoMaskRun(o, span.run, span.runLength);
        o = static_cast<uint16_t>(o + span.runLength);
        if (span.hasLast) VideoMaskWrite(o, span.last);
        offset = static_cast<uint16_t>(offset + 80);
    } while (--rows != 0);
}

[[gnu::always_inline]] inline bool VideoPixelRow(uint16_t, uint16_t, uint16_t) { return false; }

inline void VideoFarCopy(bool toFar, uint16_t offset, uint16_t width, uint16_t rows, uint16_t segment, uint16_t& at) {
    for (uint16_t r = 0; r < rows; ++r, offset = static_cast<uint16_t>(offset + 80)) {
        for (uint16_t j = 0; j < width; ++j, ++at) {
            uint16_t video = static_cast<uint16_t>(offset + j);
            if (toFar)
                FarWriteByte(segment, at, VideoRead(video));
            else
                VideoWrite(video, FarReadByte(segment, at));
        }
    }
}
}  // namespace door
