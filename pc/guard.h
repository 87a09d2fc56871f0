// The guard: where the driver may read and write, and a record of every access
// elsewhere.
//
// The driver may write its own DOS blocks (the image block and the buffers it
// allocates) but for the parts of them it may only read (the image's code and
// constants, the guard zone below its stack), the host output words it was
// handed for the current call, video bytes 0..16029, and the registers Map Mask
// (Sequencer 2), Data Rotate/Function Select, Read Map Select and Mode (Graphics
// Controller 3, 4, 5). It may read its own blocks, video memory and the host
// areas of the current call. Anything else is recorded; a test that leaves a
// record fails. A record is only a record: the access itself is the machine's
// to make or refuse.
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
    // Host memory the driver may read in the current call.
    void AllowHostRead(uint32_t linear, uint32_t bytes) {
        readWindows_.push_back({linear, linear + bytes});
        ForgetReads();
    }
    void ClearHostReads() {
        readWindows_.clear();
        ForgetReads();
    }
    // Bytes of a driver block that the driver may read but never write; `what`
    // names them in a record.
    void Protect(uint32_t linear, uint32_t bytes, std::string what) {
        protected_.push_back({{linear, linear + bytes}, std::move(what)});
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
    // The same for reads; video memory is the adapter's and not asked about.
    bool CheckMemoryRead(uint32_t linear, uint32_t bytes = 1) {
        return AllowsRead(linear, bytes) || RefuseMemoryRead(linear, bytes);
    }
    bool AllowsRead(uint32_t linear, uint32_t bytes) {
        if (linear >= lastRead_.begin && uint64_t{linear} + bytes <= lastRead_.end) [[likely]]
            return true;
        return FindReadable(linear, bytes);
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
    bool FindReadable(uint32_t linear, uint32_t bytes);
    bool RefuseMemoryWrite(uint32_t linear, uint32_t bytes);
    bool RefuseMemoryRead(uint32_t linear, uint32_t bytes);
    bool RefuseVideoWrite(uint32_t offset);
    bool RefuseRegisterWrite(uint16_t dataPort, uint8_t index);
    bool RefusePort(uint16_t port);
    void Forget() {
        lastAllowed_ = {1, 0};
        ForgetReads();
    }
    void ForgetReads() { lastRead_ = {1, 0}; }

    struct Window {
        uint32_t begin;
        uint32_t end;
    };
    struct Range {
        uint64_t begin;
        uint64_t end;
    };
    struct Protected {
        Window bytes;
        std::string what;
    };
    static bool InWindow(const std::vector<Window>& windows, uint32_t linear, uint64_t end, Range& found);
    std::map<uint16_t, uint16_t> driverBlocks_;
    std::vector<Window> hostWindows_;
    std::vector<Window> readWindows_;
    std::vector<Protected> protected_;
    Range lastAllowed_ = {1, 0};  // empty
    Range lastRead_ = {1, 0};
};

}  // namespace pc
