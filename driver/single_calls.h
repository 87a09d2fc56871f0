// The door's rows, stretches and blocks as the single calls they stand for,
// for a binding `B` that has nothing faster for them: it derives from
// SingleCalls<B> and gives the single calls, MaskRun among them.
#pragma once

#include "driver/types.h"

namespace door {

template <typename B>
struct SingleCalls {
    // A row of one byte is one mask write; a longer one its first byte, a
    // run of whole bytes and its last byte.
    static void MaskRows(uint16_t offset, uint16_t x1, uint16_t x2, uint16_t rows, uint8_t flip) {
        const uint16_t after = static_cast<uint16_t>((x2 >> 3) - (x1 >> 3));  // bytes after the first
        const uint8_t first = static_cast<uint8_t>(0xFF >> (x1 & 7));
        const uint8_t last = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
        do {
            if (after == 0) {
                B::MaskWrite(offset, static_cast<uint8_t>((first & last) ^ flip));
            } else {
                B::MaskWrite(offset, static_cast<uint8_t>(first ^ flip));
                B::MaskRun(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(0xFF ^ flip),
                           static_cast<uint16_t>(after - 1));
                B::MaskWrite(static_cast<uint16_t>(offset + after), static_cast<uint8_t>(last ^ flip));
            }
            offset = static_cast<uint16_t>(offset + 80);
        } while (--rows != 0);
    }
    // Each row's byte shifted across the row's byte and, when shifted, the next.
    static void GlyphRows(uint16_t offset, const uint8_t* bits, uint16_t rows, uint8_t shift) {
        for (; rows != 0; --rows, ++bits, offset = static_cast<uint16_t>(offset - 80)) {
            B::MaskWrite(offset, static_cast<uint8_t>(*bits >> shift));
            if (shift != 0)
                B::MaskWrite(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(*bits << (8 - shift)));
        }
    }
    struct MaskWrites {
        [[gnu::always_inline]] void Write(uint16_t offset, uint8_t mask) { B::MaskWrite(offset, mask); }
    };
    template <typename Walk>
    [[gnu::always_inline]] static void PixelWalk(uint16_t, uint16_t, const Walk& walk) {
        MaskWrites writes;
        walk(writes);
    }
    static void VideoFarCopy(bool toFar, uint16_t offset, uint16_t width, uint16_t rows, uint16_t segment,
                             uint16_t& at) {
        for (uint16_t r = 0; r < rows; ++r, offset = static_cast<uint16_t>(offset + 80)) {
            for (uint16_t j = 0; j < width; ++j, ++at) {
                uint16_t video = static_cast<uint16_t>(offset + j);
                if (toFar)
                    B::FarWriteByte(segment, at, B::VideoRead(video));
                else
                    B::VideoWrite(video, B::FarReadByte(segment, at));
            }
        }
    }
    class FarWords {
      public:
        FarWords(uint16_t segment, uint16_t offset, uint16_t) : segment_(segment), offset_(offset) {}
        uint16_t Read(uint16_t at) const { return B::FarReadWord(segment_, static_cast<uint16_t>(offset_ + at)); }
        void Write(uint16_t at, uint16_t value) {
            B::FarWriteWord(segment_, static_cast<uint16_t>(offset_ + at), value);
        }

      private:
        uint16_t segment_, offset_;
    };
};

}  // namespace door
