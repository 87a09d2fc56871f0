/*
 * Carries out the machine's longer video and far-memory transfers and passes the driver's
 * interrupts on to BIOS and DOS. A transfer typically has two forms: a block form, which settles
 * the trace and the guard's permission once and then works on the planes directly, and a form made
 * of single bus calls. The inline paths of the header also end in these single calls when their
 * own test fails. Either form must leave the same planes, so a change to one needs the matching
 * change in the other.
 */
#include "pc/machine.h"

namespace pc {

Machine::Machine() = default;

// The index has to go first: Out checks a data port write against the index the adapter holds at
// that moment.
void Machine::OutPair(uint16_t indexPort, uint8_t index, uint8_t value) {
    Out(indexPort, index);
    Out(static_cast<uint16_t>(indexPort + 1), value);
}

void Machine::MaskRunByCalls(uint16_t offset, uint8_t mask, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        VideoRead(static_cast<uint16_t>(offset + i));
        VideoWrite(static_cast<uint16_t>(offset + i), mask);
    }
}

void Machine::PixelRowsAsSpan(uint16_t offset, uint16_t x1, uint16_t x2, uint16_t rows, uint8_t flip) {
    VideoMaskRows(offset, MaskSpan::OfPixels(x1, x2, flip), rows, 80);
}

void Machine::MaskRowsByCalls(uint16_t offset, const MaskSpan& span, uint16_t rows, uint16_t stride) {
    for (uint16_t r = 0; r < rows; ++r, offset = static_cast<uint16_t>(offset + stride)) {
        uint16_t o = offset;
        if (span.hasFirst) {
            VideoRead(o);
            VideoWrite(o++, span.first);
        }
        // An empty run returns at once, so a span of edge bytes alone needs no test here.
        VideoMaskRun(o, span.run, span.runLength);
        o = static_cast<uint16_t>(o + span.runLength);
        if (span.hasLast) {
            VideoRead(o);
            VideoWrite(o, span.last);
        }
    }
}

// The far bytes read so far, the latest lowest: shifted right, its low byte
// is the mask of the video byte the latest lands on.
void Machine::BitmapRowByCalls(uint16_t offset, uint16_t segment, uint16_t at, uint16_t width, uint8_t shift) {
    const uint32_t count = width + (shift != 0);
    uint32_t bits = 0;
    for (uint32_t j = 0; j < count; ++j) {
        bits <<= 8;
        // The extra pass of a shifted row reads nothing and brings in zero bits. With far bytes
        // 0xAB, 0xCD and shift 4 the masks are 0x0A, 0xBC and 0xD0.
        if (j < width) bits |= FarRead(Linear(segment, static_cast<uint16_t>(at + j)));
        VideoMaskWrite(static_cast<uint16_t>(offset + j), static_cast<uint8_t>(bits >> shift));
    }
}

void Machine::GlyphRowsByCalls(uint16_t offset, const uint8_t* bits, uint16_t rows, uint8_t shift) {
    for (uint16_t k = 0; k < rows; ++k, offset = static_cast<uint16_t>(offset - 80)) {
        VideoMaskWrite(offset, static_cast<uint8_t>(bits[k] >> shift));
        if (shift != 0) VideoMaskWrite(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(bits[k] << (8 - shift)));
    }
}

// No byte is written twice, so each write is its entry on the byte's own old
// planes, and the latches are the last byte's old planes.
void Machine::VideoGlyphRows(uint16_t offset, const uint8_t* bits, uint16_t rows, uint8_t shift) {
    // How far the top row lies above the bottom one, where offset starts: 16 rows give 1200. For 0
    // rows this wraps, so the test below looks at rows first.
    const uint32_t rise = 80u * rows - 80u;
    // An offset below rise would carry the upper rows past 0, where the single calls wrap to the
    // end of the segment; Untraced takes only unwrapped offsets.
    if (rows == 0 || offset < rise || !Untraced(offset - rise, offset + (shift != 0u))) [[unlikely]]
        return GlyphRowsByCalls(offset, bits, rows, shift);
    const Ega::MaskEntry* const entries = ega.MaskEntries();
    const uint32_t made = ega.RegisterChanges();
    uint32_t latches = 0;
    auto write = [&](uint32_t at, uint8_t mask) {
        const Ega::MaskEntry* e = &entries[mask];
        // An entry holds only for the register state it was made under, so a stale one is made
        // again before use.
        if (e->made != made) [[unlikely]]
            e = &ega.MakeMaskEntry(mask);
        latches = ega.PlaneBytes(at);
        ega.SetPlaneBytes(at, (latches & e->keep) ^ e->invert);
    };
    uint32_t at = offset;
    for (uint16_t k = 0; k < rows; ++k, at -= 80) {
        write(at, static_cast<uint8_t>(bits[k] >> shift));
        if (shift != 0) write(at + 1, static_cast<uint8_t>(bits[k] << (8 - shift)));
    }
    const uint32_t writes = uint32_t{rows} << (shift != 0);
    ega.SetLatchWord(latches);
    ega.counters.videoReads += writes;
    ega.counters.videoWrites += writes;
}

// A block that the plane-at-a-time copies may take: no byte twice, no offset
// past 0xFFFF, the far bytes end to end in conventional memory (below the
// video window, so that the 15 bytes after them lie in memory too).
namespace {
// Needs rows of at least 1, as rows - 1 would wrap; both callers return on an empty block before
// asking.
bool Contiguous(const FarBlock& b) {
    const uint32_t bytes = uint32_t{b.width} * b.rows;
    return b.width <= b.stride && uint32_t{b.offset} + uint32_t{b.stride} * (b.rows - 1) + b.width <= Ega::planeSize &&
           uint32_t{b.at} + bytes <= 0x10000 && Linear(b.segment, b.at) + bytes <= videoBegin;
}
// Offset 100, width 10, 3 rows and stride 80 give 100 + 160 + 10 - 1 = 269.
uint32_t LastVideoByte(const FarBlock& b) { return uint32_t{b.offset} + uint32_t{b.stride} * (b.rows - 1) + b.width - 1; }
}  // namespace

void Machine::FarBlockByBytes(const FarBlock& b, bool toFar) {
    // Runs on from row to row, since the far bytes have no gaps, and wraps within the segment.
    uint16_t at = b.at;
    for (uint16_t r = 0; r < b.rows; ++r) {
        const uint16_t row = static_cast<uint16_t>(b.offset + b.stride * r);
        for (uint16_t j = 0; j < b.width; ++j, ++at) {
            const uint16_t video = static_cast<uint16_t>(row + j);
            if (toFar)
                WriteByte(Linear(b.segment, at), VideoRead(video));
            else
                VideoWrite(video, FarRead(Linear(b.segment, at)));
        }
    }
}

void Machine::VideoToFar(const FarBlock& b) {
    if (b.width == 0 || b.rows == 0) return;
    const uint32_t linear = Linear(b.segment, b.at);
    // Only the trace is asked about the video side, because VideoRead never consults the guard.
    // Read mode must be 0, where a read returns a plane's byte; in mode 1 it returns a colour
    // comparison.
    if (!trace && ega.graphics.readMode == 0 && Contiguous(b) && guard.Allows(linear, uint32_t{b.width} * b.rows)) {
        ega.ReadRows(b.offset, b.width, b.rows, b.stride, memory.data() + linear);
        return;
    }
    FarBlockByBytes(b, true);
}

void Machine::FarToVideo(const FarBlock& b) {
    if (b.width == 0 || b.rows == 0) return;
    const uint32_t linear = Linear(b.segment, b.at);
    if (Contiguous(b) && Untraced(b.offset, LastVideoByte(b)) && guard.AllowsRead(linear, uint32_t{b.width} * b.rows)) {
        ega.WriteRows(b.offset, b.width, b.rows, b.stride, memory.data() + linear);
        return;
    }
    FarBlockByBytes(b, false);
}

void Machine::Interrupt10(Regs& regs) { bios.Call(regs); }

void Machine::Interrupt21(Regs& regs) {
    // The inputs are saved before the call, which may change the registers.
    const uint8_t function = regs.ah();
    const uint16_t paragraphs = regs.bx;
    const uint16_t segment = regs.es;
    dos.Call(regs);
    // Carry means that DOS refused the request, so the guard's list must stay as it was.
    if (regs.carry) return;
    switch (function) {
        case 0x48:
            // The new block's segment comes back in AX, so it is read after the call, while the
            // size is the one asked for.
            guard.AddDriverBlock(regs.ax, paragraphs);
            break;
        case 0x49:
            guard.RemoveDriverBlock(segment);
            break;
        case 0x4A:
            guard.ResizeDriverBlock(segment, paragraphs);
            break;
        default:
            break;
    }
}

void Machine::Print(std::string_view textWithDollar) { dos.Print(textWithDollar); }

}  // namespace pc
