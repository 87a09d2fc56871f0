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
// Since InitSpanTable every entry outside `touched` holds `emptySpan`, so
// that an edge whose rows lie there writes its entries without reading them.
bool untouchedEmpty = false;
SpanEntry emptySpan = {0, 0};

uint16_t EntryOffset(uint16_t i) { return static_cast<uint16_t>(state.scratchHalfA.offset + (i << 2)); }

// |b - a| without overflow: the two may lie up to 65535 apart.
uint16_t Distance(int16_t a, int16_t b) {
    return a < b ? static_cast<uint16_t>(SubU16(static_cast<uint16_t>(b), static_cast<uint16_t>(a)))
                 : static_cast<uint16_t>(SubU16(static_cast<uint16_t>(a), static_cast<uint16_t>(b)));
}

}  // namespace

uint16_t FixSpanRows() {
    spanRows = 0;
    untouchedEmpty = false;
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
    emptySpan = {minimum, maximum};
    untouchedEmpty = true;
    // At most 2048 entries from the ScratchBuffer's start: inside its segment.
    door::FarFillPairs(state.scratchHalfA.segment, EntryOffset(0), static_cast<uint16_t>(minimum),
                       static_cast<uint16_t>(maximum), SpanRows());
}

namespace {

// How a walk records: testing each entry for the table's rows, and knowing its
// entries empty.
struct WalkMode {
    bool checked, fresh;
};

// The table while an edge records into it: its bounds and the rows touched in
// locals and its words through one door block, so that a walk's loop keeps
// them in registers instead of reading the driver's state after every store.
template <typename Words>
class SpanRecorder {
  public:
    explicit SpanRecorder(Words table)
        : table_(table), top_(state.clipTop), rows_(SpanRows()), seen_(touched), fresh_(untouchedEmpty) {}
    ~SpanRecorder() { touched = seen_; }

    // Marks the table's rows from..to (from <= to) as touched: a digital line
    // visits every row between its ends, so an edge marks its rows once.
    void Touch(int16_t from, int16_t to) {
        if (to < top_) return;
        const uint16_t first = from < top_ ? 0 : Distance(top_, from);
        if (first >= rows_) return;
        uint16_t end = Distance(top_, to);
        end = end >= rows_ ? rows_ : static_cast<uint16_t>(end + 1);
        if (first < seen_.first) seen_.first = first;
        if (end > seen_.end) seen_.end = end;
    }

    // Entry i's row, as a walk counts it: rows above the table come out
    // negative, rows below it at rows or more.
    [[gnu::always_inline]] int32_t Index(int16_t y) const { return static_cast<int32_t>(y) - top_; }

    // Whether entry i is in the table.
    [[gnu::always_inline]] bool Holds(int32_t i) const { return static_cast<uint32_t>(i) < rows_; }
    // Whether entries first..last, as far as the table holds them, are known
    // to hold the empty span.
    bool Empty(int32_t first, int32_t last) const { return fresh_ && (last < seen_.first || first >= seen_.end); }

    // Words reached without a call: a walk wholly inside the table is worth
    // a copy that tests no entry.
    static constexpr bool direct = requires(Words w) { w.Lower(0, 0); };

    // The same entry as recording each point of the run from..to of a row
    // already touched: two reads a run instead of two a point, and none where
    // the entry is known empty. Unchecked, i must be in the table.
    template <WalkMode mode>
    [[gnu::always_inline]] void Widen(int16_t from, int16_t to, int32_t i) {
        if (mode.checked && !Holds(i)) return;
        // i is in the table: the offset fits a word.
        const uint32_t at = static_cast<uint32_t>(i) << 2;
        if constexpr (mode.fresh) {
            table_.Write(at, static_cast<uint16_t>(from < emptySpan.minimum ? from : emptySpan.minimum));
            table_.Write(at + 2, static_cast<uint16_t>(to > emptySpan.maximum ? to : emptySpan.maximum));
        } else if constexpr (direct) {
            table_.Lower(at, from);
            table_.Raise(at + 2, to);
        } else {
            // Written only where the bound moves.
            if (from < static_cast<int16_t>(table_.Read(at))) table_.Write(at, static_cast<uint16_t>(from));
            if (to > static_cast<int16_t>(table_.Read(at + 2))) table_.Write(at + 2, static_cast<uint16_t>(to));
        }
    }

  private:
    Words table_;
    const int16_t top_;
    const uint16_t rows_;
    SpanRange seen_;
    const bool fresh_;
};

// Runs walk(recorder) over the table's words: unchecked when the binding can
// reach the whole table so, so that the walk's loop carries no call.
template <typename Walk>
void Record(Walk walk) {
    UseSpanWords({0, SpanRows()}, [&](auto words) {
        SpanRecorder<decltype(words)> table(words);
        walk(table);
    });
}

}  // namespace

SpanRange TouchedSpanRows() { return touched.first < touched.end ? touched : SpanRange{0, 0}; }

door::FarWords SpanWords(SpanRange rows) {
    return {state.scratchHalfA.segment, EntryOffset(rows.first), static_cast<uint16_t>((rows.end - rows.first) << 2)};
}

SpanEntry ReadSpan(uint16_t i) {
    uint16_t at = EntryOffset(i);
    return {static_cast<int16_t>(door::FarReadWord(state.scratchHalfA.segment, at)),
            static_cast<int16_t>(door::FarReadWord(state.scratchHalfA.segment, static_cast<uint16_t>(at + 2)))};
}

namespace {

// An x-major edge from (xa, ya), x rising by major to xb and y stepping by
// step minor times, recorded a row's run at a time. Bresenham steps y as it
// leaves offset k when 2 * minor * (k + 1) > major * (2s + 1), s the rows
// stepped so far (a decision value of 0 does not step), so run s ends at offset
// (2s + 1) * major / (2 * minor), rounded down: one division for the edge, and
// from run to run the quotient and remainder of 2 * major / (2 * minor) added.
// Each run goes to visit(from, to, i), i the entry's index.
template <typename Visit>
[[gnu::always_inline]] inline void WalkRuns(int32_t i, int16_t xa, int16_t xb, uint16_t major, uint16_t minor,
                                            int16_t step, Visit visit) {
    int16_t from = xa;
    if (minor != 0) {
        const uint16_t whole = major / minor, part = major % minor;
        // major / (2 * minor): half of whole, and when whole is odd, a minor
        // more in the remainder.
        int16_t to = Add16(xa, static_cast<int16_t>(whole >> 1));
        uint32_t remainder = (whole & 1) != 0 ? static_cast<uint32_t>(part) + minor : part;
        const uint32_t twice = 2 * static_cast<uint32_t>(minor);
        for (uint16_t s = minor; s != 0; --s) {
            visit(from, to, i);
            from = Add16(to, 1);
            i += step;
            remainder += 2 * static_cast<uint32_t>(part);
            // Under a mask, not a branch: whether a run is one longer follows
            // no pattern a predictor learns.
            const uint32_t longer = 0u - static_cast<uint32_t>(remainder >= twice);
            remainder -= twice & longer;
            to = Add16(to, static_cast<int16_t>(whole - longer));
        }
    }
    visit(from, xb, i);
}

// A y-major edge from (xa, ya) down to row ya + dy, x moving by step towards
// dx columns away, a point a row.
template <typename Visit>
[[gnu::always_inline]] inline void WalkRows(int32_t i, int16_t xa, uint16_t dx, uint16_t dy, int16_t step,
                                            Visit visit) {
    const int32_t straight = 2 * static_cast<int32_t>(dx), back = 2 * (static_cast<int32_t>(dx) - dy);
    int32_t e = straight - dy;
    int16_t x = xa;
    for (uint16_t k = 0;; ++k) {
        visit(x, x, i);
        if (k == dy) break;
        ++i;
        const int32_t across = -static_cast<int32_t>(e > 0);
        x = Add16(x, static_cast<int16_t>(step & across));
        e += straight + ((back - straight) & across);
    }
}

// The edge's runs (x-major) or points (else) to visit, from (xa, ya) on.
template <typename Visit>
[[gnu::always_inline]] inline void Walk(int32_t i, int16_t xa, int16_t ya, int16_t xb, int16_t yb, uint16_t dx,
                                        uint16_t dy, bool xMajor, Visit visit) {
    if (xMajor)
        WalkRuns(i, xa, xb, dx, dy, ya <= yb ? 1 : -1, visit);
    else
        WalkRows(i, xa, dx, dy, xa <= xb ? 1 : -1, visit);
}

template <WalkMode mode, typename Recorder>
[[gnu::always_inline]] inline void Walk(Recorder& table, int16_t xa, int16_t ya, int16_t xb, int16_t yb, uint16_t dx,
                                        uint16_t dy, bool xMajor) {
    // Inline into the walk's loop at every size the image is built for.
    auto widen = [&](int16_t from, int16_t to, int32_t i) __attribute__((always_inline)) {
        table.template Widen<mode>(from, to, i);
    };
    Walk(table.Index(ya), xa, ya, xb, yb, dx, dy, xMajor, widen);
}

// An edge wholly inside the table, with words reached without a call, is
// worth the copies that test no entry, and of those one whose entries are all
// empty so far the copy that reads none. Otherwise (and always on a real PC,
// where a copy of the loops costs the image some 900 bytes) it is the one
// checked walk.
template <typename Recorder>
void WalkEdge(Recorder& table, int16_t xa, int16_t ya, int16_t xb, int16_t yb, uint16_t dx, uint16_t dy, bool xMajor) {
    const int16_t top = ya <= yb ? ya : yb, bottom = ya <= yb ? yb : ya;
    const bool fresh = table.Empty(table.Index(top), table.Index(bottom));
    table.Touch(top, bottom);
    if constexpr (Recorder::direct) {
        if (table.Holds(table.Index(top)) && table.Holds(table.Index(bottom))) {
            if (fresh)
                Walk<WalkMode{false, true}>(table, xa, ya, xb, yb, dx, dy, xMajor);
            else
                Walk<WalkMode{false, false}>(table, xa, ya, xb, yb, dx, dy, xMajor);
            return;
        }
    }
    Walk<WalkMode{true, false}>(table, xa, ya, xb, yb, dx, dy, xMajor);
}

// The edge's points and, ahead of them in the walk's rows by rowsAhead, those
// of its copy moved `ahead` columns, which the copy meets first on rows still
// empty: it stores its entries, and the edge behind finds them written by then
// or still empty.
template <bool checked, typename Recorder>
void WalkAhead(Recorder& table, int16_t xa, int16_t ya, int16_t xb, int16_t yb, uint16_t dx, uint16_t dy, bool xMajor,
               int16_t ahead, int32_t rowsAhead) {
    auto widen = [&](int16_t from, int16_t to, int32_t i) __attribute__((always_inline)) {
        table.template Widen<WalkMode{checked, true}>(Add16(from, ahead), Add16(to, ahead), i + rowsAhead);
        table.template Widen<WalkMode{checked, false}>(from, to, i);
    };
    Walk(table.Index(ya), xa, ya, xb, yb, dx, dy, xMajor, widen);
}

// The edge and its copy moved by (sx, sy), which is the same digital line
// moved: on rows still empty, with words reached without a call, one walk
// records both, the one ahead in the walk's rows storing its entries. Returns
// whether it did; if not, nothing is recorded.
template <typename Recorder>
bool WalkEdgePair(Recorder& table, int16_t xa, int16_t ya, int16_t xb, int16_t yb, uint16_t dx, uint16_t dy,
                  bool xMajor, int16_t sx, int16_t sy) {
    const int16_t top = ya <= yb ? ya : yb, bottom = ya <= yb ? yb : ya;
    if constexpr (Recorder::direct) {
        const int32_t low = table.Index(sy < 0 ? static_cast<int16_t>(top + sy) : top);
        const int32_t high = table.Index(sy > 0 ? static_cast<int16_t>(bottom + sy) : bottom);
        if (table.Empty(low, high)) {
            table.Touch(top, bottom);
            table.Touch(static_cast<int16_t>(top + sy), static_cast<int16_t>(bottom + sy));
            const int16_t rowStep = xMajor && ya > yb ? -1 : 1;
            int16_t ahead = sx;
            int32_t rowsAhead = sy;
            if (sy * rowStep < 0) {  // the copy is behind: walk it, the edge ahead
                xa = Add16(xa, sx), ya = Add16(ya, sy), xb = Add16(xb, sx), yb = Add16(yb, sy);
                ahead = Neg16(sx);
                rowsAhead = -rowsAhead;
            }
            if (table.Holds(low) && table.Holds(high))
                WalkAhead<false>(table, xa, ya, xb, yb, dx, dy, xMajor, ahead, rowsAhead);
            else
                WalkAhead<true>(table, xa, ya, xb, yb, dx, dy, xMajor, ahead, rowsAhead);
            return true;
        }
    }
    return false;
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
    Record([&](auto& table) { WalkEdge(table, xa, ya, xb, yb, dx, dy, xMajor); });
}

// Where the copy's ends wrap it is not the same line moved, and each is
// walked on its own.
void WalkSpanEdgePair(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t sx, int16_t sy) {
    auto fits = [](int32_t v) { return v == Clamp16(v); };
    bool paired = false;
    if (fits(int32_t{xa} + sx) && fits(int32_t{ya} + sy) && fits(int32_t{xb} + sx) && fits(int32_t{yb} + sy)) {
        int16_t fromX = xa, fromY = ya, toX = xb, toY = yb;
        const uint16_t dx = Distance(fromX, toX), dy = Distance(fromY, toY);
        const bool xMajor = dx > dy;
        if (xMajor ? fromX > toX : fromY > toY) {
            Swap(fromX, toX);
            Swap(fromY, toY);
        }
        Record([&](auto& table) { paired = WalkEdgePair(table, fromX, fromY, toX, toY, dx, dy, xMajor, sx, sy); });
    }
    if (paired) return;
    WalkSpanEdge(xa, ya, xb, yb);
    WalkSpanEdge(Add16(xa, sx), Add16(ya, sy), Add16(xb, sx), Add16(yb, sy));
}

}  // namespace egadrv

namespace egadrv {

void WriteSpans(uint16_t first, const SpanEntry* entries, uint16_t count) {
    untouchedEmpty = false;
    UseSpanWords({first, static_cast<uint16_t>(first + count)}, [&](auto table) {
        for (uint16_t k = 0; k < count; ++k) {
            table.Write(static_cast<uint16_t>(k << 2), static_cast<uint16_t>(entries[k].minimum));
            table.Write(static_cast<uint16_t>((k << 2) + 2), static_cast<uint16_t>(entries[k].maximum));
        }
    });
}

}  // namespace egadrv
