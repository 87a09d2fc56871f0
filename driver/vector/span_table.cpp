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
    // Locals: each door call may change memory, so fields would be read again.
    const uint16_t segment = state.scratchHalfA.segment, rows = SpanRows();
    uint16_t at = EntryOffset(0);
    for (uint16_t i = 0; i < rows; ++i, at = static_cast<uint16_t>(at + 4)) {
        door::FarWriteWord(segment, at, static_cast<uint16_t>(minimum));
        door::FarWriteWord(segment, static_cast<uint16_t>(at + 2), static_cast<uint16_t>(maximum));
    }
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
    bool xMajor = Distance(xa, xb) > Distance(ya, yb);
    int16_t ma = xMajor ? xa : ya, mb = xMajor ? xb : yb;
    int16_t na = xMajor ? ya : xa, nb = xMajor ? yb : xb;
    if (ma > mb) {
        Swap(ma, mb);
        Swap(na, nb);
    }
    int32_t major = Distance(ma, mb), minor = Distance(na, nb);
    int16_t step = na <= nb ? 1 : -1;
    int32_t e = 2 * minor - major;
    int16_t from = ma;  // along an x-major edge, where the row's run began
    for (int32_t k = 0;; ++k) {
        if (!xMajor || e > 0 || k == major)
            RecordSpanRun(xMajor ? from : na, xMajor ? ma : na, xMajor ? na : ma);
        if (k == major) break;
        ma = Add16(ma, 1);
        if (e > 0) {
            na = Add16(na, step);
            from = ma;
            e += 2 * (minor - major);
        } else {
            e += 2 * minor;
        }
    }
}

}  // namespace egadrv
