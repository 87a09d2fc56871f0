// The C functions of egadrv.h but the operations (lib/operations.cpp) and the
// scripts (lib/script.cpp): instances, loading, calls by slot, host memory,
// the operation table's names and the screen.
#include "egadrv/egadrv.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "driver/frame/operations.h"
#include "host/call.h"
#include "host/script/runner.h"
#include "lib/instance.h"
#include "lib/screen.h"

namespace {

using lib::Fail;
using lib::Guarded;

// Turns flat C calls into work on an egadrv_instance: plain argument checks come first, then the
// host does the work inside Guarded. egadrv_load must succeed before egadrv_call, which goes by
// the `loaded` flag it sets. Host memory can be read with either binding, but the screen functions
// need the model's adapter and refuse a callbacks instance.
constexpr const char* statusText[] = {
    "success",
    "bad argument: a NULL pointer, a buffer too small or a string too long",
    "out of memory",
    "no operation has this slot or name",
    "the operation takes another number of argument words",
    "the call's data do not fit the host's data area",
    "the driver is not loaded",
    "the load routine left no interface number",
    "the driver reached memory or a register it may not",
    "the call could not complete",
    "the call script does not parse",
    "an expect statement of the script failed",
    "the instance's binding cannot do this",
    "not a call for high-level emulation: the emulator runs it",
};
// The status value is the index into the table. This checks the count alone, so a new sentence
// must also stand at its status's position.
static_assert(std::size(statusText) == EGADRV_HLE_DECLINED + 1, "a sentence for every status");

egadrv_status CheckBuffer(const void* buffer, size_t size, size_t need) {
    return buffer == nullptr || size < need ? EGADRV_ERROR_ARGUMENT : EGADRV_OK;
}

// A screen form of the model into the caller's buffer of `size` bytes.
egadrv_status CheckScreen(const egadrv_instance* instance, const void* buffer, size_t size, size_t need) {
    // The order decides the status: a callbacks instance gets EGADRV_ERROR_BINDING even when its
    // buffer is NULL or too small.
    if (instance == nullptr) return EGADRV_ERROR_ARGUMENT;
    if (instance->binding != EGADRV_BINDING_MODEL) return EGADRV_ERROR_BINDING;
    return CheckBuffer(buffer, size, need);
}

// A new instance made of `arguments`, into *instance.
template <typename... Arguments>
egadrv_status Open(egadrv_instance** instance, const Arguments&... arguments) {
    if (instance == nullptr) return EGADRV_ERROR_ARGUMENT;
    *instance = nullptr;
    // No exception may cross into a C caller. The pointer is cleared beforehand, so after a failed
    // open it is null and can still go to egadrv_close.
    try {
        *instance = new egadrv_instance(arguments...);
    } catch (const std::bad_alloc&) {
        return EGADRV_ERROR_NO_MEMORY;
    } catch (...) {
        // There is no instance to keep a detail text, so the status is all the caller learns.
        return EGADRV_ERROR_CALL;
    }
    return EGADRV_OK;
}

}  // namespace

namespace lib {

// An older embedder's table is read up to its size, the entries after it
// null; the first version's ends with `pixel`.
bool ReadCallbacks(const egadrv_machine_callbacks* machine, egadrv_machine_callbacks& c) {
    // Ends just past `pixel`; a shorter table could lack entries that this function goes on to
    // test.
    constexpr size_t firstSize = offsetof(egadrv_machine_callbacks, pixel) + sizeof machine->pixel;
    if (machine == nullptr || machine->size < firstSize) return false;
    // Copies the smaller of the two sizes: a longer table is cut to the entries known here, and a
    // shorter one leaves the tail of `c` as it was. The caller must therefore pass `c` zeroed.
    std::memcpy(&c, machine, std::min(machine->size, sizeof c));
    // These seven are required. The others, such as `pixel`, `print` and the block calls, may be
    // null, and their users test for that.
    return c.out && c.video_read && c.video_write && c.far_read && c.far_write && c.int10 && c.int21;
}

}  // namespace lib

extern "C" {

const char* egadrv_strerror(egadrv_status status) {
    // As size_t a negative status becomes a huge number, so the one comparison covers both ends.
    const auto k = static_cast<size_t>(status);
    return k < std::size(statusText) ? statusText[k] : "an unknown status";
}

const char* egadrv_version(void) { return EGADRV_VERSION; }

egadrv_status egadrv_open(egadrv_instance** instance) { return Open(instance); }

egadrv_status egadrv_open_callbacks(const egadrv_machine_callbacks* machine, egadrv_instance** instance) {
    // Cleared here as well as in Open, because a refused table returns before Open is reached.
    if (instance != nullptr) *instance = nullptr;
    egadrv_machine_callbacks c{};
    if (!lib::ReadCallbacks(machine, c)) return EGADRV_ERROR_ARGUMENT;
    return Open(instance, c);
}

void egadrv_close(egadrv_instance* instance) { delete instance; }

egadrv_binding egadrv_binding_of(const egadrv_instance* instance) {
    return instance == nullptr ? EGADRV_BINDING_MODEL : instance->binding;
}

// The text belongs to the instance: the pointer holds only until the detail changes or the
// instance is closed.
const char* egadrv_error_detail(const egadrv_instance* instance) {
    return instance == nullptr ? "" : instance->detail.c_str();
}

egadrv_status egadrv_load(egadrv_instance* instance, uint16_t magic, egadrv_load_result* result) {
    if (instance == nullptr) return EGADRV_ERROR_ARGUMENT;
    return Guarded(instance, [&] {
        const uint16_t ax = instance->host.TryLoad(magic);
        const egadrv::LoadRecord record = instance->host.loadRecord();
        // Filled before the outcome is judged, so a failed load still shows its AX and record.
        if (result != nullptr)
            *result = {ax, {record.interfaceNumber, record.operationsOffset, record.operationsSegment, record.magic,
                            record.colourCount}};
        // Set anew by each load that gets this far: a reload that leaves another interface number
        // makes later calls fail with EGADRV_ERROR_NOT_LOADED.
        instance->loaded = record.interfaceNumber == egadrv::interfaceNumber;
        return instance->loaded ? EGADRV_OK : EGADRV_ERROR_LOAD;
    });
}

egadrv_status egadrv_call(egadrv_instance* instance, unsigned slot, const uint16_t* words, size_t count,
                          egadrv_result* result) {
    if (instance == nullptr || (words == nullptr && count != 0)) return EGADRV_ERROR_ARGUMENT;
    // Also catches a failed name lookup: -1 cast to unsigned, as Instance::Call does, is far above
    // the last slot.
    if (slot >= egadrv::operationCount)
        return Fail(instance, EGADRV_ERROR_SLOT, "slot " + std::to_string(slot) + ": the slots are 0 to 51");
    const egadrv::Operation& op = egadrv::operationTable[slot];
    // Counts words, not arguments: a far pointer takes two, segment first.
    if (count != op.words())
        return Fail(instance, EGADRV_ERROR_WORDS, std::string(op.name) + " takes " + std::to_string(op.words()) +
                                                      " words, not " + std::to_string(count));
    // Tested after slot and word count, so a malformed call is reported as such even before a
    // load.
    if (!instance->loaded) return Fail(instance, EGADRV_ERROR_NOT_LOADED, "no load has returned the interface number");
    return Guarded(instance, [&] {
        const host::CallResult r = instance->host.Call(static_cast<uint8_t>(slot), std::span(words, count));
        if (result != nullptr) *result = {r.ax, r.dx, r.bytesRemoved, host::ResultValue(op.result, r)};
        return EGADRV_OK;
    });
}

egadrv_status egadrv_host_place(egadrv_instance* instance, const void* bytes, size_t size, egadrv_far* at) {
    if (instance == nullptr || at == nullptr || (bytes == nullptr && size != 0)) return EGADRV_ERROR_ARGUMENT;
    return Guarded(instance, [&] {
        const host::Far far = instance->host.Place(std::span(static_cast<const uint8_t*>(bytes), size));
        *at = {far.segment, far.offset};
        return EGADRV_OK;
    });
}

egadrv_status egadrv_host_output(egadrv_instance* instance, size_t size, egadrv_far* at) {
    if (instance == nullptr || at == nullptr) return EGADRV_ERROR_ARGUMENT;
    return Guarded(instance, [&] {
        const host::Far far = instance->host.Output(size, 0xFFFF);
        *at = {far.segment, far.offset};
        return EGADRV_OK;
    });
}

egadrv_status egadrv_host_read(const egadrv_instance* instance, egadrv_far at, void* bytes, size_t size) {
    if (instance == nullptr || CheckBuffer(bytes, size, size) != EGADRV_OK) return EGADRV_ERROR_ARGUMENT;
    const uint32_t first = host::Far{at.segment, at.offset}.linear();
    // A range that ends exactly at the end of memory passes.
    if (first + size > pc::Memory::size) return EGADRV_ERROR_ARGUMENT;
    if (instance->binding == EGADRV_BINDING_CALLBACKS) {
        // ReadHost takes bytes of the host's block from the model and others from the embedder's
        // memory.
        lib::ReadHost(instance, {at.segment, at.offset}, static_cast<uint8_t*>(bytes), size);
        return EGADRV_OK;
    }
    auto* out = static_cast<uint8_t*>(bytes);
    for (uint32_t i = 0; i < size; ++i) {
        // Counts on linearly instead of wrapping in the segment: from 1000:FFFF (linear 1FFFF) the
        // second byte is linear 20000, read as 2000:0000, not 1000:0000.
        const uint32_t linear = first + i;
        out[i] = instance->host.ReadByte({static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 15)});
    }
    return EGADRV_OK;
}

int egadrv_slot_by_name(const char* name) { return name == nullptr ? -1 : host::SlotByName(name); }

const char* egadrv_operation_name(unsigned slot) {
    return slot < egadrv::operationCount ? egadrv::operationTable[slot].name : nullptr;
}

// An unknown slot gives 0, as would an operation without arguments; egadrv_operation_name tells
// them apart by its null.
unsigned egadrv_operation_words(unsigned slot) {
    return slot < egadrv::operationCount ? egadrv::operationTable[slot].words() : 0;
}

egadrv_status egadrv_screen_planes(const egadrv_instance* instance, uint8_t* planes, size_t size) {
    if (const egadrv_status status = CheckScreen(instance, planes, size, EGADRV_PLANES_BYTES); status != EGADRV_OK)
        return status;
    // The planes lie one after another, plane 2 starting at 2 * EGADRV_PLANE_BYTES.
    const pc::Ega& ega = lib::EgaOf(instance);
    for (size_t plane = 0; plane < 4; ++plane)
        std::memcpy(planes + plane * EGADRV_PLANE_BYTES, ega.planes[plane].data(), EGADRV_PLANE_BYTES);
    return EGADRV_OK;
}

egadrv_status egadrv_screen_indexes(const egadrv_instance* instance, uint8_t* pixels, size_t size) {
    if (const egadrv_status status = CheckScreen(instance, pixels, size, EGADRV_INDEXES_BYTES); status != EGADRV_OK)
        return status;
    const std::vector<uint8_t> screen = script::ScreenPixels(lib::EgaOf(instance));
    // Copies the vector's own length, so ScreenPixels must not return more than the
    // EGADRV_INDEXES_BYTES checked above.
    std::memcpy(pixels, screen.data(), screen.size());
    return EGADRV_OK;
}

egadrv_status egadrv_screen_rgba(const egadrv_instance* instance, int aspect, uint8_t* rgba, size_t size) {
    // The needed size depends on `aspect`, so a buffer sized for one form may not do for the
    // other.
    if (const egadrv_status status = CheckScreen(instance, rgba, size, EGADRV_RGBA_BYTES(aspect)); status != EGADRV_OK)
        return status;
    std::vector<uint8_t> pixels = script::ScreenPixels(lib::EgaOf(instance));
    // Done while a pixel is still one byte. The loop writes four bytes for each index, so the new
    // length times four must agree with EGADRV_RGBA_BYTES(aspect).
    if (aspect) pixels = screen::AspectPixels(pixels);
    for (uint8_t index : pixels) {
        // The mask keeps the lookup within 16 colours: index 0x13 would take entry 3. Alpha is
        // always opaque.
        const screen::Rgb colour = screen::defaultPalette[index & 15];
        *rgba++ = colour.red;
        *rgba++ = colour.green;
        *rgba++ = colour.blue;
        *rgba++ = 0xFF;
    }
    return EGADRV_OK;
}

}  // extern "C"
