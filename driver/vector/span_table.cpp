#include "driver/vector/span_table.h"

#include "driver/frame/driver_state.h"
#include "driver/platform.h"
#include "driver/vector/pipeline.h"

namespace egadrv {

namespace {

int32_t reachRows = 0;     // the rows down to the last span row
uint16_t spanRows = 0;     // as many of them as the table holds
bool spanStorage = false;  // a ScratchBuffer and a mapping to fill through
SpanRange touched = {0, 0};

uint16_t EntryOffset(uint16_t i) { return static_cast<uint16_t>(state.scratchHalfA.offset + (i << 2)); }

// |b - a| without overflow: the two may lie up to 65535 apart.
uint16_t Distance(int16_t a, int16_t b) {
    return a < b ? static_cast<uint16_t>(SubU16(static_cast<uint16_t>(b), static_cast<uint16_t>(a)))
                 : static_cast<uint16_t>(SubU16(static_cast<uint16_t>(a), static_cast<uint16_t>(b)));
}

}  // namespace

uint16_t FixSpanRows() {
    spanRows = 0;
    spanStorage = state.scratchHalfA.segment != 0 && MappingReady();
    int32_t rows = static_cast<int32_t>(state.clipBottom) - state.clipTop + 1;
    // Logical rows from the window's top edge down to the screen's last row.
    int32_t onScreen = 200 - static_cast<int32_t>(state.originY);
    if (onScreen > spanTableCapacity) onScreen = spanTableCapacity;
    onScreen *= state.scale;
    if (rows > onScreen) rows = onScreen;
    reachRows = rows;
    if (rows > spanTableCapacity) rows = spanTableCapacity;
    if (rows > 0) spanRows = static_cast<uint16_t>(rows);
    return SpanRows();
}

uint16_t SpanRows() { return spanStorage ? spanRows : 0; }

// Against the rows the window shows, not the table's capacity: a band below
// the last entry is not filled, but its outline, fills and caps still draw.
bool BelowSpanRows(int16_t y) { return y >= state.clipTop && Distance(state.clipTop, y) >= reachRows; }

// The empty span saturates at the ends of the word range, so that it stays
// empty (minimum > maximum) for a window reaching them.
void InitSpanTable() {
    int16_t minimum = Clamp16(static_cast<int32_t>(state.clipRight) + 2);
    int16_t maximum = Clamp16(static_cast<int32_t>(state.clipLeft) - 2);
    touched = {0xFFFF, 0};
    // At most 2048 entries from the ScratchBuffer's start: inside its segment.
    door::FarFillPairs(state.scratchHalfA.segment, EntryOffset(0), static_cast<uint16_t>(minimum),
                       static_cast<uint16_t>(maximum), SpanRows());
}

// The same entry as recording each point of the run: two far reads a run
// instead of two a point.
void RecordSpanRun(int16_t from, int16_t to, int16_t y) {
    if (y < state.clipTop) return;
    uint16_t i = Distance(state.clipTop, y);
    if (i >= SpanRows()) return;
    if (i < touched.first) touched.first = i;
    if (i >= touched.end) touched.end = static_cast<uint16_t>(i + 1);
    const uint16_t segment = state.scratchHalfA.segment;
    uint16_t at = EntryOffset(i);
    if (from < static_cast<int16_t>(door::FarReadWord(segment, at)))
        door::FarWriteWord(segment, at, static_cast<uint16_t>(from));
    at = static_cast<uint16_t>(at + 2);
    if (to > static_cast<int16_t>(door::FarReadWord(segment, at)))
        door::FarWriteWord(segment, at, static_cast<uint16_t>(to));
}

void RecordSpanPoint(int16_t x, int16_t y) { RecordSpanRun(x, x, y); }

SpanRange TouchedSpanRows() { return touched.first < touched.end ? touched : SpanRange{0, 0}; }

SpanEntry ReadSpan(uint16_t i) {
    uint16_t at = EntryOffset(i);
    return {static_cast<int16_t>(door::FarReadWord(state.scratchHalfA.segment, at)),
            static_cast<int16_t>(door::FarReadWord(state.scratchHalfA.segment, static_cast<uint16_t>(at + 2)))};
}

// Bresenham in major and minor terms: the major coordinate rises from the start,
// the minor one steps when the decision value is above 0. A 45-degree edge is
// walked as y-major, which visits the same points as a walk down its rows.
// Only the set of points matters to the table, not the order of the visits; and
// along an x-major edge, where x rises through each row's run, the run is
// recorded once, when the walk leaves its row.
void WalkSpanEdge(int16_t xa, int16_t ya, int16_t xb, int16_t yb) {
    const uint16_t dx = Distance(xa, xb), dy = Distance(ya, yb);
    const bool xMajor = dx > dy;
    if (xMajor ? xa > xb : ya > yb) {
        Swap(xa, xb);
        Swap(ya, yb);
    }
    const int32_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int16_t step = (xMajor ? ya <= yb : xa <= xb) ? 1 : -1;
    // The walk in x and y: a y-major edge steps x only on a minor step, where
    // the run begins again, so its runs are its points.
    const int16_t majorX = xMajor ? 1 : 0, minorX = xMajor ? 0 : step;
    int32_t e = 2 * minor - major;
    int16_t x = xa, y = ya, from = x;
    for (int32_t k = 0;; ++k) {
        if (!xMajor || e > 0 || k == major) RecordSpanRun(from, x, y);
        if (k == major) break;
        x = Add16(x, majorX);
        y = Add16(y, static_cast<int16_t>(1 - majorX));
        if (e > 0) {
            x = Add16(x, minorX);
            y = Add16(y, static_cast<int16_t>(step - minorX));
            from = x;
            e += 2 * (minor - major);
        } else {
            e += 2 * minor;
        }
    }
}

}  // namespace egadrv
