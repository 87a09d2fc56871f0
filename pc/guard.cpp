/*
 * Decides the accesses that the inline checks in the class can't settle from the range they
 * remember. A miss there leads to a search of the driver's blocks, then of the windows opened for
 * the host. A hit stores the range found, so that neighbouring accesses skip the search. A failed
 * search ends in a refusal, which records a description and returns false as the result of the
 * check.
 */
#include "pc/guard.h"

#include <array>
#include <cstdio>

#include "pc/ega.h"

namespace pc {
namespace {

// A name's position is its register number, so the order matters.
constexpr std::array<const char*, sequencerRegCount> sequencerNames = {
    "Reset", "Clocking Mode", "Map Mask", "Character Map Select", "Memory Mode",
};
constexpr std::array<const char*, graphicsRegCount> graphicsNames = {
    "Set/Reset", "Enable Set/Reset", "Color Compare", "Data Rotate/Function Select", "Read Map Select",
    "Mode",      "Miscellaneous",    "Color Don't Care", "Bit Mask",
};

std::string Format(const char* format, auto... values) {
    // Longer text is cut to 119 characters and the terminator.
    char text[120];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Any port but the Sequencer's is taken for the Graphics Controller's, so callers must rule out
// other ports first.
std::string RegisterName(uint16_t dataPort, uint8_t index) {
    if (dataPort == sequencerDataPort) {
        if (index < sequencerRegCount) return Format("Sequencer register %u (%s)", index, sequencerNames[index]);
        return Format("Sequencer register %u", index);
    }
    if (index < graphicsRegCount) return Format("Graphics Controller register %u (%s)", index, graphicsNames[index]);
    return Format("Graphics Controller register %u", index);
}

std::string Access(const char* kind, uint32_t linear, uint32_t bytes) {
    if (bytes == 1) return Format("memory %s at 0x%05X", kind, linear);
    return Format("memory %s of %u bytes at 0x%05X", kind, bytes, linear);
}

}  // namespace

// An unknown segment is ignored, not added. The remembered ranges are dropped because a shrunken
// block would otherwise stay open at its old size.
void Guard::ResizeDriverBlock(uint16_t segment, uint16_t paragraphs) {
    auto block = driverBlocks_.find(segment);
    if (block != driverBlocks_.end()) block->second = paragraphs;
    Forget();
}

bool Guard::RefuseMemoryWrite(uint32_t linear, uint32_t bytes) {
    // The sum is made in 64 bits so that it can't wrap past zero.
    const uint64_t end = uint64_t{linear} + bytes;
    for (const Protected& p : protected_) {
        if (linear < p.bytes.end && end > p.bytes.begin) {
            Record(Access("write", linear, bytes) + " into " + p.what);
            return false;
        }
    }
    Record(Access("write", linear, bytes) + " outside the driver's memory");
    return false;
}

bool Guard::RefuseMemoryRead(uint32_t linear, uint32_t bytes) {
    Record(Access("read", linear, bytes) + " outside the driver's memory and the call's host areas");
    return false;
}

// Inside a driver block, the range let through ends at the protected bytes on
// either side, so that the next write into them is asked about again.
bool Guard::FindAllowed(uint32_t linear, uint32_t bytes) {
    const uint64_t end = uint64_t{linear} + bytes;
    for (const auto& [segment, paragraphs] : driverBlocks_) {
        // Segment 0x1000 with 0x20 paragraphs gives 0x10000 up to, but not including, 0x10200.
        Range range = {uint64_t{segment} * 16, uint64_t{segment} * 16 + uint64_t{paragraphs} * 16};
        if (linear < range.begin || end > range.end) continue;
        for (const Protected& p : protected_) {
            // One protected byte refuses the whole write, and the host windows are not tried.
            if (linear < p.bytes.end && end > p.bytes.begin) return false;
            // With 0x10000..0x10040 and 0x10100..0x10110 protected (ends excluded), a write at
            // 0x10080 leaves 0x10040..0x10100 to remember.
            if (p.bytes.end <= linear && p.bytes.end > range.begin) range.begin = p.bytes.end;
            if (p.bytes.begin >= end && p.bytes.begin < range.end) range.end = p.bytes.begin;
        }
        lastAllowed_ = range;
        return true;
    }
    return InWindow(hostWindows_, linear, end, lastAllowed_);
}

// Protected bytes stay readable, so the whole block can be remembered.
bool Guard::FindReadable(uint32_t linear, uint32_t bytes) {
    const uint64_t end = uint64_t{linear} + bytes;
    for (const auto& [segment, paragraphs] : driverBlocks_) {
        const uint64_t begin = uint64_t{segment} * 16;
        if (linear >= begin && end <= begin + uint64_t{paragraphs} * 16) {
            lastRead_ = {begin, begin + uint64_t{paragraphs} * 16};
            return true;
        }
    }
    return InWindow(readWindows_, linear, end, lastRead_);
}

// The access must fit within a single window; adjoining ones are not joined. On failure `found` is
// left as it was, so the remembered range still holds.
bool Guard::InWindow(const std::vector<Window>& windows, uint32_t linear, uint64_t end, Range& found) {
    for (const Window& window : windows) {
        if (linear >= window.begin && end <= window.end) {
            found = {window.begin, window.end};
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
    // This test comes first because RegisterName would give an unrelated port a Graphics
    // Controller name.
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
