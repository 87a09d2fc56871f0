// The emulated CPU: unicorn in 16-bit real mode, wired to the Machine.
//
// Conventional memory and the ROM area (0x00000..0x9FFFF, 0xB0000..0xFFFFF) are
// the Machine's Memory itself; the video window 0xA0000..0xAFFFF goes byte by
// byte to the adapter, so every CPU read loads the latches. Port output goes to
// Machine::Out byte by byte; port input is never done by the driver and is
// recorded by the guard. Interrupts 10h and 21h go to the BIOS and DOS models;
// any other interrupt or CPU exception ends the call. Every memory read and
// write the CPU makes is shown to the guard, which records the ones outside
// the driver's memory; the access has been made by then, as on a real PC, so a
// write into the driver's code is found after the fact, not prevented.
//
// A far call pushes a return address that points at a sentinel, a HLT in the
// ROM area, and runs until the CPU halts there, a fault, or the instruction
// bound. The HLT ends the run, not unicorn's `until` address: unicorn drops
// and translates again the block at that address on every run, some 300 bytes
// of generated code a call that are not given back. While the machine asks
// for it, a hook counts every instruction executed (it slows the CPU down, so it
// is there only then). Machine::olderCpu makes a stretch of code see an older
// CPU's FLAGS. A trap (SetTrap) does in native code what the instruction at
// one address and those after it would do: the run stops there and goes on
// from the registers the trap returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pc/machine.h"

struct uc_struct;

namespace pc {

struct FarCallOutcome {
    bool ok = false;
    std::string error;  // why the call did not come back; empty when ok
    uint16_t ax = 0;
    uint16_t dx = 0;
    uint16_t cs = 0;  // where the CPU stopped
    uint16_t ip = 0;
    uint16_t ss = 0;
    uint16_t sp = 0;
    uint16_t ds = 0;
    uint16_t bp = 0;
    uint16_t flags = 0;
};

// The 16-bit registers a trap sees and sets (Cpu::SetTrap).
struct CpuRegisters {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, sp = 0;
    uint16_t cs = 0, ip = 0, ds = 0, es = 0, ss = 0, flags = 0;
};

constexpr uint16_t flagCarry = 0x0001;
constexpr uint16_t flagDirection = 0x0400;

class Cpu {
  public:
    static constexpr uint64_t defaultInstructionBound = 200'000'000;
    // The far call returns to sentinelSegment:sentinelOffset, in the ROM area
    // where no code of the driver or the host lies; the byte there is a HLT.
    static constexpr uint16_t sentinelSegment = 0xF000;
    static constexpr uint16_t sentinelOffset = 0xFFF0;

    explicit Cpu(Machine& machine, uint64_t instructionBound = defaultInstructionBound);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // Pushes the sentinel return address below ss:sp and runs cs:ip with the
    // given DS and BP (ES = DS, the other registers 0, flags clear).
    FarCallOutcome FarCall(uint16_t cs, uint16_t ip, uint16_t ss, uint16_t sp, uint16_t ds, uint16_t bp);

    // Code at segment:offset done by the trap instead: before the instruction
    // there runs, the trap gets the registers and returns those to go on with,
    // CS:IP where the CPU continues; or nothing, and the instruction runs. A
    // trap that throws ends the call with its message. One trap an address.
    using Trap = std::function<std::optional<CpuRegisters>(const CpuRegisters&)>;
    void SetTrap(uint16_t segment, uint16_t offset, Trap trap);

    // Forget translated code: call after code in memory was changed from outside.
    void CodeChanged();

    Machine& machine() { return machine_; }

    // Blocks unicorn translated and linked to the block that ran before them,
    // as it reports them: code the driver runs again costs none.
    uint64_t translations() const { return translations_; }

  private:
    struct Hooks;  // unicorn's callbacks, in cpu.cpp
    friend struct Hooks;
    void Fail(std::string why);
    void OnInterrupt(uint32_t number);
    void FollowInstructionCount();
    void FollowOlderCpu();
    struct TrapAt {
        Cpu* cpu;
        Trap trap;
    };
    void OnTrap(const Trap& trap, uint32_t address);

    Machine& machine_;
    uint64_t instructionBound_;
    uc_struct* uc_ = nullptr;
    size_t countHook_ = 0;  // the per-instruction hook while Machine::countInstructions is set
    size_t olderHook_ = 0;  // the hook of Machine::olderCpu, for the range in olderCpu_
    Machine::OlderCpu olderCpu_;
    uint64_t translations_ = 0;
    std::vector<std::unique_ptr<TrapAt>> traps_;  // each a hook's user data
    std::set<uint32_t> trapAddresses_;
    std::optional<CpuRegisters> trapped_;  // where to go on after a trap
    std::string error_;  // the first failure of the running call
};

}  // namespace pc
