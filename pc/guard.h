// The guard: where the driver may write, and a record of every write elsewhere.
//
// The driver may write its own DOS blocks (the image block and the buffers it
// allocates), the host output words it was handed for the current call, video
// bytes 0..16029, and the registers Map Mask (Sequencer 2), Data Rotate/Function
// Select, Read Map Select and Mode (Graphics Controller 3, 4, 5). Anything else is
// recorded; a test that leaves a record fails.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pc {

constexpr uint16_t videoWritableEnd = 16030;  // bytes 0..16029

class Guard {
public:
    void AddDriverBlock(uint16_t segment, uint16_t paragraphs) { driverBlocks_[segment] = paragraphs; }
    void ResizeDriverBlock(uint16_t segment, uint16_t paragraphs);
    void RemoveDriverBlock(uint16_t segment) { driverBlocks_.erase(segment); }
    bool IsDriverBlock(uint16_t segment) const { return driverBlocks_.count(segment) != 0; }
    // Segment to paragraphs.
    const std::map<uint16_t, uint16_t>& driverBlocks() const { return driverBlocks_; }

    void AllowHostWrite(uint32_t linear, uint32_t bytes) { hostWindows_.push_back({linear, linear + bytes}); }
    void ClearHostWrites() { hostWindows_.clear(); }

    // Each returns whether the write may go ahead; a refused one is recorded.
    bool CheckMemoryWrite(uint32_t linear, uint32_t bytes = 1);
    bool CheckVideoWrite(uint32_t offset) { return offset < videoWritableEnd || RefuseVideoWrite(offset); }
    bool CheckRegisterWrite(uint16_t dataPort, uint8_t index);
    bool CheckPort(uint16_t port);

    void Record(std::string what) { records.push_back(std::move(what)); }
    std::vector<std::string> records;

private:
    bool RefuseVideoWrite(uint32_t offset);

    struct Window {
        uint32_t begin;
        uint32_t end;
    };
    std::map<uint16_t, uint16_t> driverBlocks_;
    std::vector<Window> hostWindows_;
};

}  // namespace pc
