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

#include "pc/ega.h"

namespace pc {

constexpr uint16_t videoWritableEnd = 16030;  // bytes 0..16029

class Guard {
public:
    void AddDriverBlock(uint16_t segment, uint16_t paragraphs) {
        driverBlocks_[segment] = paragraphs;
        Forget();
    }
    void ResizeDriverBlock(uint16_t segment, uint16_t paragraphs);
    void RemoveDriverBlock(uint16_t segment) {
        driverBlocks_.erase(segment);
        Forget();
    }
    bool IsDriverBlock(uint16_t segment) const { return driverBlocks_.count(segment) != 0; }
    // Segment to paragraphs.
    const std::map<uint16_t, uint16_t>& driverBlocks() const { return driverBlocks_; }

    void AllowHostWrite(uint32_t linear, uint32_t bytes) {
        hostWindows_.push_back({linear, linear + bytes});
        Forget();
    }
    void ClearHostWrites() {
        hostWindows_.clear();
        Forget();
    }

    // Each returns whether the write may go ahead; a refused one is recorded.
    // A write inside the block or window that let the last one through needs
    // no search: the driver's writes come in long runs to one buffer.
    bool CheckMemoryWrite(uint32_t linear, uint32_t bytes = 1) {
        return Allows(linear, bytes) || RefuseMemoryWrite(linear, bytes);
    }
    // Whether CheckMemoryWrite would let the write through, without a record.
    bool Allows(uint32_t linear, uint32_t bytes) {
        if (linear >= lastAllowed_.begin && uint64_t{linear} + bytes <= lastAllowed_.end) [[likely]]
            return true;
        return FindAllowed(linear, bytes);
    }
    bool CheckVideoWrite(uint32_t offset) { return AllowsVideo(offset, offset) || RefuseVideoWrite(offset); }
    // Whether the driver may write video bytes first..last (unwrapped
    // offsets), without a record: the one rule for video memory.
    static constexpr bool AllowsVideo(uint32_t first, uint32_t last) {
        return first <= last && last < videoWritableEnd;
    }
    // Whether the driver may write the register, without a record.
    static bool AllowsRegisterWrite(uint16_t dataPort, uint8_t index) {
        const auto graphics = static_cast<GraphicsReg>(index);
        return dataPort == sequencerDataPort ? static_cast<SequencerReg>(index) == SequencerReg::mapMask
               : dataPort == graphicsDataPort
                   ? graphics == GraphicsReg::dataRotate || graphics == GraphicsReg::readMapSelect ||
                         graphics == GraphicsReg::mode
                   : false;
    }
    bool CheckRegisterWrite(uint16_t dataPort, uint8_t index) {
        return AllowsRegisterWrite(dataPort, index) || RefuseRegisterWrite(dataPort, index);
    }
    bool CheckPort(uint16_t port) {
        const bool allowed = port == sequencerIndexPort || port == sequencerDataPort || port == graphicsIndexPort ||
                             port == graphicsDataPort;
        return allowed || RefusePort(port);
    }

    // The first records are kept and the rest only counted: a driver caught in
    // a loop of stray writes would otherwise fill the host's memory with them.
    static constexpr size_t recordLimit = 100;
    void Record(std::string what) {
        if (records.size() < recordLimit) {
            records.push_back(std::move(what));
        } else {
            ++recordsLeftOut;
        }
    }
    std::vector<std::string> records;
    uint64_t recordsLeftOut = 0;

private:
    bool FindAllowed(uint32_t linear, uint32_t bytes);
    bool RefuseMemoryWrite(uint32_t linear, uint32_t bytes);
    bool RefuseVideoWrite(uint32_t offset);
    bool RefuseRegisterWrite(uint16_t dataPort, uint8_t index);
    bool RefusePort(uint16_t port);
    void Forget() { lastAllowed_ = {1, 0}; }

    struct Window {
        uint32_t begin;
        uint32_t end;
    };
    struct Range {
        uint64_t begin;
        uint64_t end;
    };
    std::map<uint16_t, uint16_t> driverBlocks_;
    std::vector<Window> hostWindows_;
    Range lastAllowed_ = {1, 0};  // empty
};

}  // namespace pc
