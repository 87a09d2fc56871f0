// The span table: for each row a filled shape reaches, the least and greatest
// logical x it reached there.
//
// Wide lines of general slope and thick arcs trace their outline into it and
// then fill each row as one run. It lies at the start of scratch half A and
// lives for one operation only. Entry i is logical row clipTop + i, four bytes:
// the minimum, then the maximum, as signed words. An untouched entry holds the
// empty span, its minimum right of the window and its maximum left of it.
//
// The rows end at the last span row: clipBottom, or the last row that still
// maps onto the screen if that comes first. At scales above 1 the rows follow
// the device mapping, so the table can need up to 200 x scale entries; it is
// capped at the 2048 that scratch half A holds. Without a ScratchBuffer, or with
// a mapping that cannot be used, the table has no rows and fills draw nothing.
#pragma once

#include "driver/platform.h"
#include "driver/types.h"

namespace egadrv {

struct SpanEntry {
    int16_t minimum;
    int16_t maximum;
};
static_assert(sizeof(SpanEntry) == 4);

// Entries first..end - 1; every entry outside holds the empty span.
struct SpanRange {
    uint16_t first, end;
};

constexpr uint16_t spanTableCapacity = 2048;  // entries in scratch half A

// Fixes the rows for the window, origin and scale in force; returns how many
// entries the table has (none without a ScratchBuffer or a usable mapping).
uint16_t FixSpanRows();
uint16_t SpanRows();
// True when y lies below the last span row, with or without a table.
bool BelowSpanRows(int16_t y);

void InitSpanTable();
// Records every point of the digital line from (xa, ya) to (xb, yb).
void WalkSpanEdge(int16_t xa, int16_t ya, int16_t xb, int16_t yb);
// The entries points were recorded in since InitSpanTable.
SpanRange TouchedSpanRows();
SpanEntry ReadSpan(uint16_t i);
// The entries of `rows` for a fill to read, through one door block.
class SpanReader {
  public:
    explicit SpanReader(SpanRange rows);
    [[gnu::always_inline]] SpanEntry Read(uint16_t i) const {
        const uint16_t at = static_cast<uint16_t>((i - first_) << 2);
        return {static_cast<int16_t>(words_.Read(at)), static_cast<int16_t>(words_.Read(static_cast<uint16_t>(at + 2)))};
    }

  private:
    door::FarWords words_;
    uint16_t first_;
};
// Writes entries first..first + count - 1 whole, for a sweep that knows its
// rows' entries before the table holds them; they do not count as recorded
// (TouchedSpanRows).
void WriteSpans(uint16_t first, const SpanEntry* entries, uint16_t count);

}  // namespace egadrv
