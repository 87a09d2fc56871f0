#include "driver/vector/span_table.h"

#include "driver/frame/driver_state.h"
#include "driver/platform.h"
#include "driver/vector/pipeline.h"

namespace egadrv {

namespace {

uint16_t EntryOffset(uint16_t i) { return static_cast<uint16_t>(state.scratchHalfA.offset + (i << 2)); }

// |b - a| without overflow: the two may lie up to 65535 apart.
uint16_t Distance(int16_t a, int16_t b) {
    return a < b ? static_cast<uint16_t>(SubU16(static_cast<uint16_t>(b), static_cast<uint16_t>(a)))
                 : static_cast<uint16_t>(SubU16(static_cast<uint16_t>(a), static_cast<uint16_t>(b)));
}

}  // namespace

uint16_t FixSpanRows() {
    state.spanRows = 0;
    state.spanStorage = state.scratchHalfA.segment != 0 && MappingReady();
    int32_t rows = static_cast<int32_t>(state.view.clipBottom) - state.view.clipTop + 1;
    // Logical rows from the window's top edge down to the screen's last row.
    int32_t onScreen = 200 - static_cast<int32_t>(state.view.originY);
    if (onScreen > spanTableCapacity) onScreen = spanTableCapacity;
    onScreen *= state.view.scale;
    if (rows > onScreen) rows = onScreen;
    state.spanReachRows = rows;
    if (rows > spanTableCapacity) rows = spanTableCapacity;
    if (rows > 0) state.spanRows = static_cast<uint16_t>(rows);
    return SpanRows();
}

uint16_t SpanRows() { return state.spanStorage ? state.spanRows : 0; }

// Against the rows the window shows, not the table's capacity: a band below
// the last entry is not filled, but its outline, fills and caps still draw.
bool BelowSpanRows(int16_t y) { return y >= state.view.clipTop && Distance(state.view.clipTop, y) >= state.spanReachRows; }

// The empty span saturates at the ends of the word range, so that it stays
// empty (minimum > maximum) for a window reaching them.
void InitSpanTable() {
    int16_t minimum = Clamp16(static_cast<int32_t>(state.view.clipRight) + 2);
    int16_t maximum = Clamp16(static_cast<int32_t>(state.view.clipLeft) - 2);
    state.spanTouchedFirst = 0xFFFF;
    state.spanTouchedEnd = 0;
    // At most 2048 entries from the ScratchBuffer's start: inside its segment.
    door::FarFillPairs(state.scratchHalfA.segment, EntryOffset(0), static_cast<uint16_t>(minimum),
                       static_cast<uint16_t>(maximum), SpanRows());
}

SpanRange TouchedSpanRows() {
    const SpanRange touched = {state.spanTouchedFirst, state.spanTouchedEnd};
    return touched.first < touched.end ? touched : SpanRange{0, 0};
}

SpanEntry ReadSpan(uint16_t i) {
    uint16_t at = EntryOffset(i);
    return {static_cast<int16_t>(door::FarReadWord(state.scratchHalfA.segment, at)),
            static_cast<int16_t>(door::FarReadWord(state.scratchHalfA.segment, static_cast<uint16_t>(at + 2)))};
}

SpanReader::SpanReader(SpanRange rows)
    : words_(state.scratchHalfA.segment, EntryOffset(rows.first), static_cast<uint16_t>((rows.end - rows.first) << 2)),
      first_(rows.first) {}

// Through one door block, as the edges' walks and the fills reach the table.
void WriteSpans(uint16_t first, const SpanEntry* entries, uint16_t count) {
    door::FarWords words(state.scratchHalfA.segment, EntryOffset(first), static_cast<uint16_t>(count << 2));
    for (uint16_t k = 0; k < count; ++k) {
        const uint16_t at = static_cast<uint16_t>(k << 2);
        words.Write(at, static_cast<uint16_t>(entries[k].minimum));
        words.Write(static_cast<uint16_t>(at + 2), static_cast<uint16_t>(entries[k].maximum));
    }
}

namespace {

// Marks the table's rows from..to (from <= to) as touched: a digital line
// visits every row between its ends, so an edge marks its rows once.
void Touch(int16_t from, int16_t to) {
    const int16_t top = state.view.clipTop;
    const uint16_t rows = SpanRows();
    if (to < top) return;
    const uint16_t first = from < top ? 0 : Distance(top, from);
    if (first >= rows) return;
    uint16_t end = Distance(top, to);
    end = end >= rows ? rows : static_cast<uint16_t>(end + 1);
    if (first < state.spanTouchedFirst) state.spanTouchedFirst = first;
    if (end > state.spanTouchedEnd) state.spanTouchedEnd = end;
}

// The table while one edge records into it: its words through one door
// block and its size in locals, which the state would be read for again
// after every far write. A walk carries its entry's byte offset, as an
// unsigned word that rows above the table wrap far past the table's end.
struct EdgeTable {
    door::FarWords words;
    uint16_t bytes;

    // The points from..to of the entry at byte `at` recorded, as recording
    // each of them would leave the entry: rows outside the table are passed
    // over. Each bound is written only where it moves.
    void Widen(int16_t from, int16_t to, uint32_t at) {
        if (at >= bytes) return;
        const uint16_t atMinimum = static_cast<uint16_t>(at), atMaximum = static_cast<uint16_t>(at + 2);
        if (from < static_cast<int16_t>(words.Read(atMinimum))) words.Write(atMinimum, static_cast<uint16_t>(from));
        if (to > static_cast<int16_t>(words.Read(atMaximum))) words.Write(atMaximum, static_cast<uint16_t>(to));
    }
};

// An x-major edge from (xa, ya), x rising by major to xb and y stepping by
// step minor times, recorded a row's run at a time. Bresenham steps y as it
// leaves offset k when 2 * minor * (k + 1) > major * (2s + 1), s the rows
// stepped so far (a decision value of 0 does not step), so run s ends at offset
// (2s + 1) * major / (2 * minor), rounded down: one division for the edge, and
// from run to run the quotient and remainder of 2 * major / (2 * minor) added.
void WalkShallowEdge(EdgeTable& table, uint32_t at, int16_t xa, int16_t xb, uint16_t major, uint16_t minor,
                     uint32_t step) {
    int16_t from = xa;
    if (minor != 0) {
        const uint16_t whole = major / minor, part = major % minor;
        // major / (2 * minor): half of whole, and when whole is odd, a minor
        // more in the remainder.
        int16_t to = Add16(xa, static_cast<int16_t>(whole >> 1));
        uint32_t remainder = (whole & 1) != 0 ? static_cast<uint32_t>(part) + minor : part;
        const uint32_t twice = 2 * static_cast<uint32_t>(minor);
        for (uint16_t s = minor; s != 0; --s) {
            table.Widen(from, to, at);
            from = Add16(to, 1);
            at += step;
            remainder += 2 * static_cast<uint32_t>(part);
            // Selected, not branched on: whether a run is one longer follows
            // no pattern a predictor learns.
            const bool shorter = remainder < twice;
            remainder -= shorter ? 0 : twice;
            to = Add16(to, static_cast<int16_t>(whole + !shorter));
        }
    }
    table.Widen(from, xb, at);
}

// A y-major edge from (xa, ya) down to row ya + dy, x moving by step towards
// dx columns away, a point a row.
void WalkSteepEdge(EdgeTable& table, uint32_t at, int16_t xa, uint16_t dx, uint16_t dy, int16_t step) {
    const int32_t straight = 2 * static_cast<int32_t>(dx), back = 2 * (static_cast<int32_t>(dx) - dy);
    int32_t e = straight - dy;
    int16_t x = xa;
    for (uint16_t k = 0;; ++k) {
        table.Widen(x, x, at);
        if (k == dy) break;
        at += 4;
        // Under a mask made of the decision, as unpredictable as the runs'.
        const int16_t across = static_cast<int16_t>(-(e > 0));
        x = Add16(x, static_cast<int16_t>(step & across));
        e += across != 0 ? back : straight;
    }
}

}  // namespace

// Bresenham in major and minor terms: the major coordinate rises from the start,
// the minor one steps when the decision value is above 0. A 45-degree edge is
// walked as y-major, which visits the same points as a walk down its rows.
// Only the set of points matters to the table, not the order of the visits, so
// an x-major edge is recorded a run at a time.
void WalkSpanEdge(int16_t xa, int16_t ya, int16_t xb, int16_t yb) {
    const uint16_t dx = Distance(xa, xb), dy = Distance(ya, yb);
    const bool xMajor = dx > dy;
    if (xMajor ? xa > xb : ya > yb) {
        Swap(xa, xb);
        Swap(ya, yb);
    }
    Touch(ya <= yb ? ya : yb, ya <= yb ? yb : ya);
    // The entry of row ya: rows above the table wrap past its end.
    const uint32_t at = static_cast<uint32_t>(static_cast<int32_t>(ya) - state.view.clipTop) << 2;
    const uint16_t bytes = static_cast<uint16_t>(SpanRows() << 2);
    EdgeTable table = {{state.scratchHalfA.segment, EntryOffset(0), bytes}, bytes};
    if (xMajor)
        WalkShallowEdge(table, at, xa, xb, dx, dy, ya <= yb ? 4 : static_cast<uint32_t>(-4));
    else
        WalkSteepEdge(table, at, xa, dx, dy, xa <= xb ? 1 : -1);
}

}  // namespace egadrv
