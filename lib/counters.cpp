// The model's bus counters, read-only: what a call cost on the adapter's bus.
#include <algorithm>

#include "egadrv/egadrv.h"
#include "lib/instance.h"

// Copies the model adapter's register-write and video-access counts into the caller's struct and
// leaves the instance unchanged. An instance on callbacks gets EGADRV_ERROR_BINDING, and its
// struct stays untouched.
extern "C" egadrv_status egadrv_bus_counters_read(const egadrv_instance* instance, egadrv_bus_counters* counters) {
    if (instance == nullptr || counters == nullptr) return EGADRV_ERROR_ARGUMENT;
    if (instance->binding != EGADRV_BINDING_MODEL) return EGADRV_ERROR_BINDING;
    const pc::EgaCounters& bus = lib::EgaOf(instance).counters;
    // The copies below run to the end of the model's arrays, so a differing length in the public
    // struct must stop the build.
    static_assert(sizeof counters->sequencer_writes / sizeof *counters->sequencer_writes == pc::sequencerRegCount);
    static_assert(sizeof counters->graphics_writes / sizeof *counters->graphics_writes == pc::graphicsRegCount);
    std::copy(bus.sequencerWrites.begin(), bus.sequencerWrites.end(), counters->sequencer_writes);
    std::copy(bus.graphicsWrites.begin(), bus.graphicsWrites.end(), counters->graphics_writes);
    counters->video_reads = bus.videoReads;
    counters->video_writes = bus.videoWrites;
    return EGADRV_OK;
}
