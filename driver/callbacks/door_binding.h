// The door over an embedder's machine: every call goes through a table of
// function pointers that the library fills from the embedder's callbacks. An
// embedder may give the single calls alone: the runs and rows go to its
// mask-write run when it gave one, else they are the single calls one by one,
// in the order the door promises.
#pragma once

#include "driver/single_calls.h"

namespace door {

namespace callbacks {

struct Table {
    void* user;  // the embedder's, handed to each of its calls
    void (*out)(void* user, uint16_t port, uint8_t value);
    void (*outIndexed)(void* user, uint16_t indexPort, uint8_t index, uint8_t value);  // or null
    uint8_t (*videoRead)(void* user, uint16_t offset);
    void (*videoWrite)(void* user, uint16_t offset, uint8_t value);
    void (*maskRun)(void* user, uint16_t offset, uint8_t mask, uint16_t count);  // or null
    uint8_t (*farRead)(void* user, uint16_t segment, uint16_t offset);
    void (*farWrite)(void* user, uint16_t segment, uint16_t offset, uint8_t value);
    // The interrupts go to the library first, which hands them on in the
    // embedder's register form.
    void* library;
    void (*interrupt)(void* library, uint8_t number, Regs& regs);
    void (*print)(void* library, const char* text);  // int 21h function 09h
    uint16_t loadSegment;
};

inline const Table* table = nullptr;  // set by the library for each call

}  // namespace callbacks

struct Binding : SingleCalls<Binding> {
    static const callbacks::Table& T() { return *callbacks::table; }

    static void Out(uint16_t port, uint8_t value) { T().out(T().user, port, value); }
    static void OutIndexed(uint16_t indexPort, uint8_t index, uint8_t value) {
        if (T().outIndexed != nullptr) return T().outIndexed(T().user, indexPort, index, value);
        Out(indexPort, index);
        Out(static_cast<uint16_t>(indexPort + 1), value);
    }

    static uint8_t VideoRead(uint16_t offset) { return T().videoRead(T().user, offset); }
    static void VideoWrite(uint16_t offset, uint8_t value) { T().videoWrite(T().user, offset, value); }
    static void MaskWrite(uint16_t offset, uint8_t mask) {
        VideoRead(offset);
        VideoWrite(offset, mask);
    }
    static void MaskRun(uint16_t offset, uint8_t mask, uint16_t count) {
        if (T().maskRun != nullptr) return T().maskRun(T().user, offset, mask, count);
        for (; count != 0; --count, ++offset) MaskWrite(offset, mask);
    }
    // Each far byte below the one before it, the pair shifted right: its low
    // byte is the mask; a shifted row's last write takes a byte of 0 after it.
    static void BitmapRow(uint16_t offset, uint16_t segment, uint16_t at, uint16_t width, uint8_t shift) {
        uint16_t pair = 0;
        for (; width != 0; --width, ++at, ++offset) {
            pair = static_cast<uint16_t>(pair << 8 | FarReadByte(segment, at));
            MaskWrite(offset, static_cast<uint8_t>(pair >> shift));
        }
        if (shift != 0) MaskWrite(offset, static_cast<uint8_t>((pair << 8 & 0xFFFF) >> shift));
    }
    static uint8_t FarReadByte(uint16_t segment, uint16_t offset) { return T().farRead(T().user, segment, offset); }
    static void FarWriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
        T().farWrite(T().user, segment, offset, value);
    }
    // The high byte's offset wraps in the segment, as the CPU's does.
    static uint16_t FarReadWord(uint16_t segment, uint16_t offset) {
        const uint8_t low = FarReadByte(segment, offset);
        return static_cast<uint16_t>(low | FarReadByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
    }
    static void FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
        FarWriteByte(segment, offset, static_cast<uint8_t>(value));
        FarWriteByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
    }
    static void FarFillPairs(uint16_t segment, uint16_t offset, uint16_t first, uint16_t second, uint16_t count) {
        for (; count != 0; --count, offset = static_cast<uint16_t>(offset + 4)) {
            FarWriteWord(segment, offset, first);
            FarWriteWord(segment, static_cast<uint16_t>(offset + 2), second);
        }
    }
    static void VideoInterrupt(Regs& regs) { T().interrupt(T().library, 0x10, regs); }
    static void DosInterrupt(Regs& regs) { T().interrupt(T().library, 0x21, regs); }
    static void DosPrint(const char* text) { T().print(T().library, text); }
    static uint16_t LoadSegment() { return T().loadSegment; }
};

}  // namespace door
