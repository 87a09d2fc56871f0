/*
 * Settles the checks that the header's inline tests could not pass at once. A memory write outside
 * the last matched range is looked up in the driver's blocks, then in the host windows, and the
 * range that holds it is kept in lastAllowed_ for the next write. The refusing methods record a
 * line of text and return false, which the inline check passes on as its own answer.
 */
#include "pc/guard.h"

#include <array>
#include <cstdio>

#include "pc/ega.h"

namespace pc {
namespace {

constexpr std::array<const char*, sequencerRegCount> sequencerNames = {
    "Reset", "Clocking Mode", "Map Mask", "Character Map Select", "Memory Mode",
};
constexpr std::array<const char*, graphicsRegCount> graphicsNames = {
    "Set/Reset", "Enable Set/Reset", "Color Compare", "Data Rotate/Function Select", "Read Map Select",
    "Mode",      "Miscellaneous",    "Color Don't Care", "Bit Mask",
};

// Text beyond 119 characters is cut off. The values go through C varargs, so a string must come as
// a char pointer.
std::string Format(const char* format, auto... values) {
    char text[120];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string RegisterName(uint16_t dataPort, uint8_t index) {
    if (dataPort == sequencerDataPort) {
        if (index < sequencerRegCount) return Format("Sequencer register %u (%s)", index, sequencerNames[index]);
        return Format("Sequencer register %u", index);
    }
    if (index < graphicsRegCount) return Format("Graphics Controller register %u (%s)", index, graphicsNames[index]);
    return Format("Graphics Controller register %u", index);
}

}  // namespace

// A segment that is not listed stays unlisted. Without Forget, a shrunk block could keep its old,
// longer range in lastAllowed_.
void Guard::ResizeDriverBlock(uint16_t segment, uint16_t paragraphs) {
    auto block = driverBlocks_.find(segment);
    if (block != driverBlocks_.end()) block->second = paragraphs;
    Forget();
}

bool Guard::RefuseMemoryWrite(uint32_t linear, uint32_t bytes) {
    if (bytes == 1) {
        Record(Format("memory write at 0x%05X outside the driver's memory", linear));
    } else {
        Record(Format("memory write of %u bytes at 0x%05X outside the driver's memory", bytes, linear));
    }
    return false;
}

// The write must fit inside one entry; one that straddles two adjoining blocks is refused. Segment
// 0x0700 with 2 paragraphs covers 0x7000..0x701F, so a word at 0x701F ends at 0x7021, past 0x7020,
// and fails.
bool Guard::FindAllowed(uint32_t linear, uint32_t bytes) {
    const uint64_t end = uint64_t{linear} + bytes;
    for (const auto& [segment, paragraphs] : driverBlocks_) {
        const uint64_t begin = uint64_t{segment} * 16;
        if (linear >= begin && end <= begin + uint64_t{paragraphs} * 16) {
            lastAllowed_ = {begin, begin + uint64_t{paragraphs} * 16};
            return true;
        }
    }
    for (const Window& window : hostWindows_) {
        if (linear >= window.begin && end <= window.end) {
            lastAllowed_ = {window.begin, window.end};
            return true;
        }
    }
    return false;
}

bool Guard::RefuseVideoWrite(uint32_t offset) {
    Record(Format("video write at offset %u beyond the screen and the cursor's save area", offset));
    return false;
}

bool Guard::RefuseRegisterWrite(uint16_t dataPort, uint8_t index) {
    // Other ports are sorted out first, since RegisterName takes any port but the Sequencer's as
    // the Graphics Controller's.
    if (dataPort != sequencerDataPort && dataPort != graphicsDataPort) {
        Record(Format("register write through port 0x%03X, not an adapter data port", dataPort));
    } else {
        Record("write to " + RegisterName(dataPort, index) + ", which the driver never writes");
    }
    return false;
}

bool Guard::RefusePort(uint16_t port) {
    Record(Format("output to port 0x%03X, not a Sequencer or Graphics Controller port", port));
    return false;
}

}  // namespace pc
