// The callback binding's cost: the line and fill families drawn through the
// library on an instance over a plain memory of the embedder's (an EGA of
// four planes, its latches and the registers the driver writes, a mask-write
// run that keeps them in locals) and on an instance on the built-in model,
// in the same iteration, by the same egadrv_call calls.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/compare/script_shapes.h"
#include "bench/family.h"
#include "bench/table.h"
#include "egadrv/egadrv.h"

namespace bench {
namespace {

// The embedder's machine: 1 MiB of memory and the adapter in mode 0x0E.
struct PlainMachine {
    std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20);
    // One 64 KiB array a plane, so that any 16-bit offset is a valid index.
    std::array<std::array<uint8_t, 0x10000>, 4> planes{};
    // The last byte read from each plane; Write combines them with the new data.
    std::array<uint8_t, 4> latches{};
    std::array<uint8_t, 8> sequencer{};
    std::array<uint8_t, 16> graphics{};
    uint8_t seqIndex = 0, gcIndex = 0, mode = 3;
    // The first paragraph after the driver, which is loaded at 0x2000; it must agree with
    // load_segment in Callbacks.
    uint16_t dosNext = 0x2000 + EGADRV_DRIVER_PARAGRAPHS;

    // Callbacks hands the library this object's address as user, and each static callback gets it
    // back here.
    static PlainMachine& Of(void* user) { return *static_cast<PlainMachine*>(user); }

    // An index port chooses the register that the next data write reaches: 2 to 0x3C4, then 0x0F
    // to 0x3C5, enables all four planes. The masks keep the index within the arrays, and other
    // ports are ignored.
    static void Out(void* user, uint16_t port, uint8_t value) {
        PlainMachine& m = Of(user);
        if (port == 0x3C4) m.seqIndex = value & 7;
        if (port == 0x3C5) m.sequencer[m.seqIndex] = value;
        if (port == 0x3CE) m.gcIndex = value & 15;
        if (port == 0x3CF) m.graphics[m.gcIndex] = value;
    }
    uint8_t Read(uint16_t offset) {
        // All four latches load, whichever plane the result comes from, because a later Write may
        // need each of them.
        for (int p = 0; p < 4; ++p) latches[p] = planes[p][offset];
        return planes[graphics[4] & 3][offset];
    }
    // Write modes 0 to 2, Set/Reset, Function Select and the Bit Mask; the
    // Map Mask picks the planes.
    void Write(uint16_t offset, uint8_t value) {
        const int writeMode = graphics[5] & 3, function = graphics[3] >> 3 & 3;
        const uint8_t mask = graphics[8];
        for (int p = 0; p < 4; ++p) {
            // A plane whose Map Mask bit is clear keeps its byte.
            if (!(sequencer[2] >> p & 1)) continue;
            // Mode 1 copies the latch. Mode 2 spreads bit p of the value over the whole byte, so 5
            // fills planes 0 and 2 with ones. Otherwise Set/Reset supplies the byte for the planes
            // it is enabled on, and the value itself goes to the others.
            uint8_t v = writeMode == 1         ? latches[p]
                        : writeMode == 2       ? (value >> p & 1 ? 0xFF : 0)
                        : graphics[1] >> p & 1 ? (graphics[0] >> p & 1 ? 0xFF : 0)
                                               : value;
            // Mode 1 skips both the function and the Bit Mask. In the other modes, bits clear in
            // the mask come from the latch: with mask 0xF0, latch 0x55 and data 0xFF, the byte
            // stored is 0xF5.
            if (writeMode != 1) {
                if (function == 1) v &= latches[p];
                if (function == 2) v |= latches[p];
                if (function == 3) v ^= latches[p];
                v = static_cast<uint8_t>((v & mask) | (latches[p] & ~mask));
            }
            planes[p][offset] = v;
        }
    }
    static uint8_t VideoRead(void* user, uint16_t offset) { return Of(user).Read(offset); }
    static void VideoWrite(void* user, uint16_t offset, uint8_t value) { Of(user).Write(offset, value); }
    static void MaskRun(void* user, uint16_t offset, uint8_t mask, uint16_t count) {
        PlainMachine& m = Of(user);
        for (uint16_t i = 0; i < count; ++i) {
            // The read is for its latches; without it Write would merge each byte with those of an
            // earlier address. The result is not needed.
            m.Read(static_cast<uint16_t>(offset + i));
            m.Write(static_cast<uint16_t>(offset + i), mask);
        }
    }
    // Real-mode addressing, wrapped at 1 MiB: 0xFFFF:0x0010 comes round to address 0.
    static uint8_t FarRead(void* user, uint16_t segment, uint16_t offset) {
        return Of(user).memory[(segment * 16u + offset) & 0xFFFFF];
    }
    static void FarWrite(void* user, uint16_t segment, uint16_t offset, uint8_t value) {
        Of(user).memory[(segment * 16u + offset) & 0xFFFFF] = value;
    }
    static void Int10(void* user, egadrv_regs* r) {
        PlainMachine& m = Of(user);
        if (r->ax >> 8 == 0x00) {
            m.mode = r->ax & 0x7F;
            // Bit 7 of AL asks for the mode to be set without clearing the screen.
            if (!(r->ax & 0x80)) m.planes = {};
            m.graphics[8] = 0xFF;  // as the BIOS leaves the Bit Mask and the Map Mask
            m.sequencer[2] = 0x0F;
        } else if (r->ax >> 8 == 0x0F) {
            // Answers with the column count in AH and the mode in AL, 0x500E in mode 0x0E, and
            // with page 0 in BH.
            r->ax = static_cast<uint16_t>(80 << 8 | m.mode);
            r->bx = 0;
        }
    }
    // DOS memory as a heap that only grows.
    static void Int21(void* user, egadrv_regs* r) {
        PlainMachine& m = Of(user);
        const uint16_t largest = static_cast<uint16_t>(0xA000 - m.dosNext - 1);
        // Carry clear means success, so functions other than 0x48, allocate memory, succeed and
        // leave the other registers unchanged.
        r->carry = 0;
        if (r->ax >> 8 != 0x48) return;
        if (r->bx > largest) {
            *r = {8, largest, r->cx, r->dx, r->es, r->ds, 1};
            return;
        }
        // One paragraph is left before each block, where DOS keeps a block's header. With dosNext
        // at 0x3000, a request for 0x10 paragraphs returns 0x3001 and moves dosNext to 0x3011.
        r->ax = static_cast<uint16_t>(m.dosNext + 1);
        m.dosNext = static_cast<uint16_t>(m.dosNext + 1 + r->bx);
    }
    uint8_t Pixel(int x, int y) const {
        uint8_t value = 0;
        // A row is 80 bytes with bit 7 leftmost, so pixel (10, 1) is bit 5 of byte 81. Plane p
        // supplies bit p of the colour, and the latches are left alone.
        for (int p = 0; p < 4; ++p) value |= (planes[p][y * 80 + x / 8] >> (7 - x % 8) & 1) << p;
        return value;
    }

    egadrv_machine_callbacks Callbacks() {
        egadrv_machine_callbacks c = {};
        c.size = sizeof c;
        // The library keeps a bare pointer to this object, which must therefore stay in place
        // until the instance is closed.
        c.user = this;
        c.load_segment = 0x2000;
        c.host_segment = 0x1000;
        c.out = Out;
        c.video_read = VideoRead;
        c.video_write = VideoWrite;
        c.mask_run = MaskRun;
        c.far_read = FarRead;
        c.far_write = FarWrite;
        c.int10 = Int10;
        c.int21 = Int21;
        return c;
    }
};

void Check(egadrv_instance* d, egadrv_status status) {
    if (status != EGADRV_OK)
        throw std::runtime_error(std::string(egadrv_strerror(status)) + ": " + egadrv_error_detail(d));
}

// An instance loaded, graphics open, the window the screen, colour 15.
egadrv_instance* Opened(egadrv_instance* d) {
    // The driver must be loaded before graphics can open, and the window and colour come after
    // that. Both instances go through here so that they start alike.
    Check(d, egadrv_load(d, EGADRV_MAGIC_SILENT, nullptr));
    Check(d, egadrv_OpenGraphics(d, nullptr, 1, nullptr, nullptr));
    Check(d, egadrv_SetClipWindow(d, 0, 0, 639, 199));
    Check(d, egadrv_SetColour(d, 15));
    return d;
}

// One drawing function applied to each box of a list. The boxes come from a function so that they
// are built on first use.
struct Picture {
    const char* name;
    egadrv_status (*draw)(egadrv_instance*, int16_t, int16_t, int16_t, int16_t);
    const std::vector<Box>& (*boxes)();
};

// The comparison scripts' 200 rectangles, in the one colour set before them.
const std::vector<Box>& ScriptRectangles() {
    static const std::vector<Box> rects = [] {
        std::vector<Box> boxes;
        for (const ScriptShape& r : ScriptShapes(true, 200, 7, 200))
            boxes.push_back({static_cast<int16_t>(r.x1), static_cast<int16_t>(r.y1), static_cast<int16_t>(r.x2),
                             static_cast<int16_t>(r.y2)});
        return boxes;
    }();
    return rects;
}

const std::vector<Box>& WholeScreen() {
    static const std::vector<Box> screen = {{0, 0, 639, 199}};
    return screen;
}

egadrv_status Line(egadrv_instance* d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return egadrv_DrawLine(d, x1, y1, x2, y2);
}
egadrv_status Rect(egadrv_instance* d, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return egadrv_FillRect(d, x1, y1, x2, y2);
}

const Picture pictures[] = {
    {"lines", Line, ClippedLines},
    {"rectangles", Rect, ScriptRectangles},
    {"screen-fill", Rect, WholeScreen},
};

struct Measured {
    double callbacksBest = 1e9, modelBest = 1e9;
    // Kept one by one so that the table can show their median.
    std::vector<double> ratios;  // callbacks over model, iteration by iteration
    long differ = 0;
};
// Keyed by the address of the entry in pictures, which RegisterCallbacks and CallbacksSection both
// use. The library may call RunCallbacks several times while it settles on an iteration count; the
// last call's result stays.
std::map<const Picture*, Measured> measured;

void Draw(egadrv_instance* d, const Picture& picture) {
    for (const Box& b : picture.boxes()) Check(d, picture.draw(d, b.x1, b.y1, b.x2, b.y2));
}

void RunCallbacks(benchmark::State& state, const Picture* picture) {
    // Declared before the instances and alive until both are closed, since ours draws into it
    // through the callbacks.
    PlainMachine plain;
    const egadrv_machine_callbacks callbacks = plain.Callbacks();
    egadrv_instance *ours = nullptr, *model = nullptr;
    Check(nullptr, egadrv_open_callbacks(&callbacks, &ours));
    Check(nullptr, egadrv_open(&model));
    Opened(ours);
    Opened(model);
    Measured m;
    for (auto _ : state) {
        // The two are timed back to back, so a change in the machine's speed tends to touch both
        // and cancel in the ratio. The benchmark's own time covers the pair, hence the separate
        // counters below.
        const double a = Second([&] { Draw(ours, *picture); });
        const double b = Second([&] { Draw(model, *picture); });
        m.callbacksBest = std::min(m.callbacksBest, a);
        m.modelBest = std::min(m.modelBest, b);
        m.ratios.push_back(a / b);
    }
    std::vector<uint8_t> screen(EGADRV_INDEXES_BYTES);
    Check(model, egadrv_screen_indexes(model, screen.data(), screen.size()));
    // Counts the pixels on which the two final screens disagree; 0 means that the callbacks
    // produced the model's picture.
    for (size_t i = 0; i < screen.size(); ++i) m.differ += screen[i] != plain.Pixel(int(i % 640), int(i / 640));
    state.counters["callbacks us"] = m.callbacksBest * 1e6;
    state.counters["model us"] = m.modelBest * 1e6;
    measured[picture] = std::move(m);
    egadrv_close(ours);
    egadrv_close(model);
}

}  // namespace

void RegisterCallbacks() {
    for (const Picture& picture : pictures)
        benchmark::RegisterBenchmark((std::string("callbacks/") + picture.name).c_str(), RunCallbacks, &picture);
}

Section CallbacksSection() {
    Section section = {"the callback binding over a plain memory; ratio: its time over the built-in model's", {}};
    for (const Picture& picture : pictures) {
        const auto it = measured.find(&picture);
        // A picture whose benchmark did not run, for instance because a filter left it out, gets
        // no row.
        if (it == measured.end()) continue;
        const Measured& m = it->second;
        // The ratio is the median of the paired ratios, so it need not equal the quotient of the
        // two best times beside it.
        section.rows.push_back({std::string(picture.name) + ", on callbacks",
                                m.callbacksBest,
                                "the built-in model",
                                m.modelBest,
                                Median(m.ratios),
                                {},
                                m.differ});
    }
    return section;
}

}  // namespace bench
