// What tells an image of this build from any other driver file: a hash of the
// driver's sources (EGADRV_SOURCES_HASH, which the build makes of every file in
// driver/), the version, the interface, the memory need and every row of the
// operation table.
// The real-mode image carries it at buildIdentityOffset; a host that runs the
// driver natively in place of a loaded image (host/hle.h) compares the two, and
// runs the image's own code when they differ.
#pragma once

#include <stdint.h>

#include "driver/frame/load_record.h"
#include "driver/frame/memory_need.h"
#include "driver/frame/operations.h"
#include "egadrv_sources_hash.h"

namespace egadrv {

constexpr uint16_t driverVersion = 0x0100;  // 1.0, as the notice says

// Just past the load routine's 8086 code (driver/realmode/egadrv.ld).
constexpr uint16_t buildIdentityOffset = 0x017A;

namespace identity {

constexpr uint32_t Mix(uint32_t hash, uint8_t byte) { return (hash ^ byte) * 16777619u; }  // FNV-1a
constexpr uint32_t MixWord(uint32_t hash, uint16_t word) {
    return Mix(Mix(hash, static_cast<uint8_t>(word)), static_cast<uint8_t>(word >> 8));
}
constexpr uint32_t MixText(uint32_t hash, const char* text) {
    for (; *text; ++text) hash = Mix(hash, static_cast<uint8_t>(*text));
    return Mix(hash, 0);
}

constexpr uint32_t Of() {
    const uint16_t words[] = {driverVersion, interfaceNumber, operationTableOffset, memoryNeed, stackBytes};
    uint32_t hash = 2166136261u;
    for (uint16_t word : words) hash = MixWord(hash, word);
    for (int shift = 0; shift < 32; shift += 16) hash = MixWord(hash, static_cast<uint16_t>(EGADRV_SOURCES_HASH >> shift));
    for (const Operation& op : operationTable) {
        hash = MixText(MixText(hash, op.name), op.signature);
        hash = Mix(hash, static_cast<uint8_t>(op.result));
    }
    return hash;
}

}  // namespace identity

constexpr uint32_t buildIdentity = identity::Of();

}  // namespace egadrv
