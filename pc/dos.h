// DOS services (interrupt 21h): the memory arena and the print-string service.
//
// The arena is a chain of memory control blocks in Memory, as DOS keeps it: a
// 16-byte header ('M', or 'Z' for the last) with the owner and the size in
// paragraphs, followed by the block. Allocation is first fit; free neighbours are
// merged while the chain is walked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/memory.h"
#include "pc/call_log.h"
#include "pc/regs.h"

namespace pc {

struct DosCall {
    uint8_t function;  // AH
    uint16_t bx;       // paragraphs asked (48h, 4Ah)
    uint16_t es;       // block (49h, 4Ah)
    bool carry;        // outcome
    uint16_t ax;       // segment or error code returned
    uint16_t bxOut;    // largest free block on failure
    bool operator==(const DosCall&) const = default;
};

constexpr uint16_t dosErrorArenaTrashed = 7;
constexpr uint16_t dosErrorNoMemory = 8;
constexpr uint16_t dosErrorBadBlock = 9;

// One block of the arena as its control block describes it.
struct ArenaBlock {
    uint16_t segment;  // the block's first paragraph, one past its control block
    uint16_t paragraphs;
    uint16_t owner;  // 0 = free
};

class Dos {
public:
    // An arena whose first control block is at `firstMcb` and whose memory ends
    // before `end` (the last usable paragraph is end - 1), all of it free.
    Dos(Memory& memory, uint16_t firstMcb, uint16_t end);

    // Functions 48h, 49h, 4Ah; 09h prints the '$'-terminated string at DS:DX.
    void Call(Regs& regs);
    // Function 09h with the string given directly (the native driver's notice).
    void Print(std::string_view textWithDollar);

    // The host's own allocations, outside any driver call; not logged.
    // Returns the segment, or 0 when DOS refuses. The host writes no control
    // block itself: a chain changed behind the model's back is found only by
    // the driver's calls, which walk it whole.
    uint16_t Allocate(uint16_t paragraphs);
    void Free(uint16_t segment);
    uint16_t LargestFree() const;
    // The chain from the first control block to the last, which must end the
    // arena exactly. When it is broken: the blocks up to the break, and `fault`
    // says where.
    std::vector<ArenaBlock> Blocks(std::string& fault) const;

    // Owner stamped on new blocks (the current program's PSP).
    uint16_t owner = 0x0800;
    std::string console;
    CallLog<DosCall> log;
    // Control blocks the allocations have passed: a long run of the host's
    // allocations must not cost more with each block it took.
    uint64_t walked = 0;

private:
    Memory& memory_;
    uint16_t firstMcb_;
    uint16_t end_;
    uint16_t hostFrom_;  // where the host's next allocation begins its walk
};

}  // namespace pc
