#include "pc/dos.h"

#include <algorithm>
#include <cstdio>

namespace pc {
namespace {

// A memory control block: one paragraph in front of the block it describes.
constexpr uint16_t mcbSignature = 0;  // 'M', or 'Z' for the last block
constexpr uint16_t mcbOwner = 1;      // PSP of the owner, 0 = free
constexpr uint16_t mcbSize = 3;       // paragraphs, not counting the header
constexpr uint8_t signatureMiddle = 'M';
constexpr uint8_t signatureLast = 'Z';
constexpr uint16_t ownerFree = 0;

// Longest '$'-terminated string function 09h reads: the rest of the segment.
constexpr uint32_t printLimit = 0x10000;

// Reading the chain in memory. Every walk moves to a higher segment, so it ends.
class Chain {
public:
    Chain(const Memory& memory, uint16_t firstMcb) : memory_(memory), first_(firstMcb) {}

    uint16_t first() const { return first_; }
    uint8_t Signature(uint16_t mcb) const { return memory_.ReadByte(Linear(mcb, mcbSignature)); }
    uint16_t Owner(uint16_t mcb) const { return memory_.ReadWord(Linear(mcb, mcbOwner)); }
    uint16_t Size(uint16_t mcb) const { return memory_.ReadWord(Linear(mcb, mcbSize)); }

    bool IsHeader(uint16_t mcb) const {
        return Signature(mcb) == signatureMiddle || Signature(mcb) == signatureLast;
    }

    // False at the last block. `next` is 0 when the size runs past segment 0xFFFF,
    // which no intact chain does.
    bool Next(uint16_t mcb, uint16_t& next) const {
        if (Signature(mcb) == signatureLast) return false;
        const uint32_t at = uint32_t{mcb} + Size(mcb) + 1;
        next = at > 0xFFFF ? 0 : static_cast<uint16_t>(at);
        return true;
    }

    // The largest block function 48h could grant, without changing the chain.
    uint16_t LargestFree() const {
        uint16_t largest = 0;
        uint16_t run = 0;
        bool inRun = false;
        for (uint16_t mcb = first_;;) {
            if (!IsHeader(mcb)) break;
            if (Owner(mcb) == ownerFree) {
                run = inRun ? static_cast<uint16_t>(run + 1 + Size(mcb)) : Size(mcb);
                inRun = true;
                largest = std::max(largest, run);
            } else {
                inRun = false;
            }
            uint16_t next = 0;
            if (!Next(mcb, next) || next == 0) break;
            mcb = next;
        }
        return largest;
    }

private:
    const Memory& memory_;
    uint16_t first_;
};

// Changing the chain, as functions 48h, 49h and 4Ah do.
class Arena {
public:
    Arena(Memory& memory, uint16_t firstMcb) : memory_(memory), chain_(memory, firstMcb) {}

    struct Result {
        uint16_t error = 0;  // 0, or a DOS error code
        uint16_t value = 0;  // the block's segment; on error 8 the largest size
    };

    // Function 48h: first fit over the chain from `from`, merging free
    // neighbours on the way. Every block before `from` must be allocated, so
    // that the fit is the one from the first block. `firstFree` receives the
    // first free block passed, `walked` counts the blocks.
    Result Allocate(uint16_t paragraphs, uint16_t owner, uint16_t from, uint16_t& firstFree, uint64_t& walked) {
        uint16_t largest = 0;
        uint16_t fit = 0;
        firstFree = 0;
        for (uint16_t mcb = from;;) {
            ++walked;
            if (!IsHeader(mcb)) return {dosErrorArenaTrashed, 0};
            if (Owner(mcb) == ownerFree) {
                if (!Coalesce(mcb)) return {dosErrorArenaTrashed, 0};
                if (firstFree == 0) firstFree = mcb;
                largest = std::max(largest, Size(mcb));
                if (fit == 0 && Size(mcb) >= paragraphs) fit = mcb;
            }
            uint16_t next = 0;
            if (!Next(mcb, next)) break;
            if (next == 0) return {dosErrorArenaTrashed, 0};
            mcb = next;
        }
        if (fit == 0) return {dosErrorNoMemory, largest};
        Split(fit, paragraphs);
        SetOwner(fit, owner);
        return {0, static_cast<uint16_t>(fit + 1)};
    }

    // Function 49h: DOS looks at the signature in front of the block and nothing else.
    Result Free(uint16_t segment) {
        const uint16_t mcb = static_cast<uint16_t>(segment - 1);
        if (!IsHeader(mcb)) return {dosErrorBadBlock, 0};
        SetOwner(mcb, ownerFree);
        return {0, segment};
    }

    // Function 4Ah: the block first swallows the free blocks after it, then gives
    // back what it does not need. On failure it keeps all it swallowed, as DOS does.
    Result Resize(uint16_t segment, uint16_t paragraphs) {
        const uint16_t mcb = static_cast<uint16_t>(segment - 1);
        if (!IsHeader(mcb)) return {dosErrorBadBlock, 0};
        if (!Coalesce(mcb)) return {dosErrorArenaTrashed, 0};
        if (paragraphs > Size(mcb)) return {dosErrorNoMemory, Size(mcb)};
        Split(mcb, paragraphs);
        return {0, segment};
    }

private:
    uint8_t Signature(uint16_t mcb) const { return chain_.Signature(mcb); }
    uint16_t Owner(uint16_t mcb) const { return chain_.Owner(mcb); }
    uint16_t Size(uint16_t mcb) const { return chain_.Size(mcb); }
    bool IsHeader(uint16_t mcb) const { return chain_.IsHeader(mcb); }
    bool Next(uint16_t mcb, uint16_t& next) const { return chain_.Next(mcb, next); }
    void SetSignature(uint16_t mcb, uint8_t value) { memory_.WriteByte(Linear(mcb, mcbSignature), value); }
    void SetOwner(uint16_t mcb, uint16_t value) { memory_.WriteWord(Linear(mcb, mcbOwner), value); }
    void SetSize(uint16_t mcb, uint16_t value) { memory_.WriteWord(Linear(mcb, mcbSize), value); }

    // Joins the free blocks that follow `mcb` to it; false if the chain is broken.
    bool Coalesce(uint16_t mcb) {
        for (;;) {
            uint16_t next = 0;
            if (!Next(mcb, next)) return true;
            if (next == 0 || !IsHeader(next)) return false;
            if (Owner(next) != ownerFree) return true;
            if (uint32_t{next} + Size(next) + 1 > 0x10000) return false;
            SetSize(mcb, static_cast<uint16_t>(Size(mcb) + 1 + Size(next)));
            SetSignature(mcb, Signature(next));
        }
    }

    // Keeps `paragraphs` in the block and makes the rest, less a header, a free
    // block behind it (possibly of size 0, as DOS does).
    void Split(uint16_t mcb, uint16_t paragraphs) {
        const uint16_t rest = static_cast<uint16_t>(Size(mcb) - paragraphs);
        if (rest == 0) return;
        const uint16_t tail = static_cast<uint16_t>(mcb + 1 + paragraphs);
        SetSignature(tail, Signature(mcb));
        SetOwner(tail, ownerFree);
        SetSize(tail, static_cast<uint16_t>(rest - 1));
        SetSignature(mcb, signatureMiddle);
        SetSize(mcb, paragraphs);
    }

    Memory& memory_;
    Chain chain_;
};

void Fail(Regs& regs, uint16_t error) {
    regs.carry = true;
    regs.ax = error;
}

}  // namespace

Dos::Dos(Memory& memory, uint16_t firstMcb, uint16_t end)
    : memory_(memory), firstMcb_(firstMcb), end_(end), hostFrom_(firstMcb) {
    memory_.WriteByte(Linear(firstMcb, mcbSignature), signatureLast);
    memory_.WriteWord(Linear(firstMcb, mcbOwner), ownerFree);
    memory_.WriteWord(Linear(firstMcb, mcbSize), static_cast<uint16_t>(end - firstMcb - 1));
}

void Dos::Call(Regs& regs) {
    const uint8_t function = regs.ah();
    const uint16_t bx = regs.bx;
    const uint16_t es = regs.es;
    Arena arena(memory_, firstMcb_);
    regs.carry = false;
    // The driver's calls walk the whole chain, as DOS does, and may free or
    // shrink blocks below where the host's walk would begin.
    hostFrom_ = firstMcb_;
    // The log keeps only what each function reads and returns, so that the same
    // call logs the same whatever else the caller left in its registers.
    switch (function) {
        case 0x48: {
            uint16_t firstFree = 0;
            const Arena::Result r = arena.Allocate(bx, owner, firstMcb_, firstFree, walked);
            if (r.error != 0) {
                Fail(regs, r.error);
                if (r.error == dosErrorNoMemory) regs.bx = r.value;
            } else {
                regs.ax = r.value;
            }
            log.push_back({function, bx, 0, regs.carry, regs.ax, regs.bx});
            break;
        }
        case 0x49: {
            const Arena::Result r = arena.Free(es);
            if (r.error != 0) Fail(regs, r.error);
            log.push_back({function, 0, es, regs.carry, regs.ax, 0});
            break;
        }
        case 0x4A: {
            const Arena::Result r = arena.Resize(es, bx);
            if (r.error != 0) {
                Fail(regs, r.error);
                if (r.error == dosErrorNoMemory) regs.bx = r.value;
            }
            log.push_back({function, bx, es, regs.carry, regs.ax, regs.bx});
            break;
        }
        case 0x09: {
            for (uint32_t i = 0; i < printLimit; ++i) {
                const char c = static_cast<char>(memory_.ReadByte(Linear(regs.ds, static_cast<uint16_t>(regs.dx + i))));
                if (c == '$') break;
                console.push_back(c);
            }
            regs.ax = static_cast<uint16_t>((regs.ax & 0xFF00) | '$');  // DOS returns AL = '$'
            log.push_back({function, 0, 0, false, regs.ax, 0});
            break;
        }
        default:
            Fail(regs, 1);  // invalid function
            log.push_back({function, bx, es, true, regs.ax, regs.bx});
            break;
    }
}

void Dos::Print(std::string_view textWithDollar) {
    console.append(textWithDollar.substr(0, textWithDollar.find('$')));
    log.push_back({0x09, 0, 0, false, 0x0900 | '$', 0});
}

// From the first free block the host's last allocation passed: every block
// before it is allocated, so a run of allocations does not walk again the
// blocks it took.
uint16_t Dos::Allocate(uint16_t paragraphs) {
    uint16_t firstFree = 0;
    const Arena::Result r = Arena(memory_, firstMcb_).Allocate(paragraphs, owner, hostFrom_, firstFree, walked);
    hostFrom_ = r.error == 0 && firstFree != 0 ? firstFree : firstMcb_;
    return r.error == 0 ? r.value : 0;
}

void Dos::Free(uint16_t segment) {
    Arena(memory_, firstMcb_).Free(segment);
    hostFrom_ = firstMcb_;
}

uint16_t Dos::LargestFree() const {
    return Chain(memory_, firstMcb_).LargestFree();
}

std::vector<ArenaBlock> Dos::Blocks(std::string& fault) const {
    const Chain chain(memory_, firstMcb_);
    std::vector<ArenaBlock> blocks;
    fault.clear();
    char where[80];
    for (uint16_t mcb = firstMcb_;;) {
        if (!chain.IsHeader(mcb)) {
            std::snprintf(where, sizeof where, "no control block at segment 0x%04X", mcb);
            fault = where;
            return blocks;
        }
        blocks.push_back({static_cast<uint16_t>(mcb + 1), chain.Size(mcb), chain.Owner(mcb)});
        const uint32_t next = uint32_t{mcb} + chain.Size(mcb) + 1;
        if (chain.Signature(mcb) == signatureLast) {
            if (next != end_) {
                std::snprintf(where, sizeof where, "the last block ends at 0x%05X, the arena at 0x%04X", next, end_);
                fault = where;
            }
            return blocks;
        }
        if (next >= end_) {
            std::snprintf(where, sizeof where, "block 0x%04X runs to 0x%05X, past the arena's end", mcb + 1, next);
            fault = where;
            return blocks;
        }
        mcb = static_cast<uint16_t>(next);
    }
}

}  // namespace pc
