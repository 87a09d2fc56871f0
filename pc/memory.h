// The 1 MiB real-mode address space.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace pc {

constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}

class Memory {
public:
    static constexpr uint32_t size = 0x100000;

    // calloc: the system hands out zeroed pages as they are first touched, so a
    // machine that uses little of its megabyte does not clear all of it.
    Memory() : bytes_(static_cast<uint8_t*>(std::calloc(size, 1))) {
        if (!bytes_) throw std::bad_alloc();
    }

    uint8_t ReadByte(uint32_t linear) const { return bytes_[linear & 0xFFFFF]; }
    uint16_t ReadWord(uint32_t linear) const {
        return static_cast<uint16_t>(ReadByte(linear) | (ReadByte(linear + 1) << 8));
    }
    void WriteByte(uint32_t linear, uint8_t value) { bytes_[linear & 0xFFFFF] = value; }
    void WriteWord(uint32_t linear, uint16_t value) {
        WriteByte(linear, static_cast<uint8_t>(value));
        WriteByte(linear + 1, static_cast<uint8_t>(value >> 8));
    }
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], Free> bytes_;
};

}  // namespace pc
