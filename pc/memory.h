// The 1 MiB real-mode address space.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}

class Memory {
public:
    static constexpr uint32_t size = 0x100000;

    Memory() : bytes_(size, 0) {}

    uint8_t ReadByte(uint32_t linear) const { return bytes_[linear & 0xFFFFF]; }
    uint16_t ReadWord(uint32_t linear) const {
        return static_cast<uint16_t>(ReadByte(linear) | (ReadByte(linear + 1) << 8));
    }
    void WriteByte(uint32_t linear, uint8_t value) { bytes_[linear & 0xFFFFF] = value; }
    void WriteWord(uint32_t linear, uint16_t value) {
        WriteByte(linear, static_cast<uint8_t>(value));
        WriteByte(linear + 1, static_cast<uint8_t>(value >> 8));
    }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace pc
