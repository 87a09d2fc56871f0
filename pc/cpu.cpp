#include "pc/cpu.h"

#include <unicorn/unicorn.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace pc {

namespace {

constexpr uint32_t videoBytes = videoEnd - videoBegin;  // the window pc/machine.h routes to the adapter
constexpr uint32_t romBegin = 0xB0000;
constexpr uint8_t hlt = 0xF4;

std::string Hex4(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

// Throws, so it belongs in setup code and not in a callback.
void Check(uc_err err, const char* what) {
    if (err != UC_ERR_OK) throw std::runtime_error(std::string("unicorn: ") + what + ": " + uc_strerror(err));
}

// The zero start matters for 16-bit registers, where Unicorn fills just the low two bytes.
uint32_t ReadReg(uc_engine* uc, int reg) {
    uint32_t value = 0;
    uc_reg_read(uc, reg, &value);
    return value;
}

void WriteReg(uc_engine* uc, int reg, uint32_t value) { uc_reg_write(uc, reg, &value); }

// A null result makes OnInterrupt report the bare number.
const char* ExceptionName(uint32_t number) {
    switch (number) {
        case 0:
            return "divide error";
        case 1:
            return "debug trap";
        case 3:
            return "breakpoint";
        case 4:
            return "overflow";
        case 5:
            return "bound range";
        case 6:
            return "invalid opcode";
        case 13:
            return "general protection";
        default:
            return nullptr;
    }
}

}  // namespace

// Callbacks never let an exception cross unicorn's C code: a failure is kept and
// the emulation stopped.
struct Cpu::Hooks {
    // self is the Cpu pointer registered with each hook, so a Cpu has to stay at one address while
    // its engine exists.
    static Cpu& Of(void* self) { return *static_cast<Cpu*>(self); }

    static void Interrupt(uc_engine*, uint32_t number, void* self) { Of(self).OnInterrupt(number); }

    // Writing the word 0x0F02 to port 0x3C4 sends 0x02 to 0x3C4 and then 0x0F to 0x3C5.
    static void Out(uc_engine*, uint32_t port, int size, uint32_t value, void* self) {
        Cpu& cpu = Of(self);
        // A word or doubleword output reaches port, port + 1, ... one byte each.
        for (int i = 0; i < size; ++i)
            cpu.machine_.Out(static_cast<uint16_t>(port + i), static_cast<uint8_t>(value >> (8 * i)));
    }

    // The access is recorded in the guard and the run goes on with all bits set as the value read.
    static uint32_t In(uc_engine*, uint32_t port, int, void* self) {
        Of(self).machine_.guard.Record("port input from 0x" + Hex4(port) + ": the driver reads no port");
        return 0xFFFFFFFF;
    }

    // Unicorn performs the store itself; this hook just reports its address and size to the guard.
    static void Write(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* self) {
        if (address >= videoBegin && address < videoBegin + videoBytes) return;  // the adapter checks these
        Of(self).machine_.guard.CheckMemoryWrite(static_cast<uint32_t>(address), static_cast<uint32_t>(size));
    }

    // Data reads only, each after it was made: instruction fetches are no
    // hook's, and unicorn 2.0.1 leaves a far return at its own IP when a hook
    // runs before a read (UC_HOOK_MEM_READ), so the read hook runs after it.
    static void Read(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* self) {
        if (address >= videoBegin && address < videoBegin + videoBytes) return;
        Of(self).machine_.guard.CheckMemoryRead(static_cast<uint32_t>(address), static_cast<uint32_t>(size));
    }

    // Word accesses to the video window are byte accesses in address order.
    static uint64_t VideoRead(uc_engine*, uint64_t offset, unsigned size, void* self) {
        // The lowest address supplies the lowest byte, and offset counts from the start of the
        // window, not from address 0.
        Cpu& cpu = Of(self);
        uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value |= uint64_t{cpu.machine_.VideoRead(static_cast<uint16_t>(offset + i))} << (8 * i);
        return value;
    }

    static void VideoWrite(uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* self) {
        Cpu& cpu = Of(self);
        for (unsigned i = 0; i < size; ++i)
            cpu.machine_.VideoWrite(static_cast<uint16_t>(offset + i), static_cast<uint8_t>(value >> (8 * i)));
    }

    // The driver's instructions alone: not the sentinel's HLT (which a code hook
    // sees when a run starts on it, after a trap), nor an instruction at a trap,
    // which runs only when the trap lets it and OnTrap counts then.
    static void Count(uc_engine*, uint64_t address, uint32_t, void* self) {
        Cpu& cpu = Of(self);
        const uint32_t at = static_cast<uint32_t>(address);
        if (at == Linear(sentinelSegment, sentinelOffset)) return;
        if (cpu.trapAddresses_.empty() || !cpu.trapAddresses_.contains(at)) ++cpu.machine_.instructions;
    }

    // FLAGS bits 12-15 of an 8086, 186 or 286 before an instruction of its range.
    static void OlderFlags(uc_engine* uc, uint64_t, uint32_t, void* self) {
        const uint32_t flags = ReadReg(uc, UC_X86_REG_EFLAGS);
        WriteReg(uc, UC_X86_REG_EFLAGS, (flags & ~uint32_t{0xF000}) | Of(self).olderCpu_.flagBits);
    }

    static void Translated(uc_engine*, uc_tb*, uc_tb*, void* self) { ++Of(self).translations_; }

    static void Trapped(uc_engine*, uint64_t address, uint32_t, void* at) {
        const TrapAt& trap = *static_cast<TrapAt*>(at);
        trap.cpu->OnTrap(trap.trap, static_cast<uint32_t>(address));
    }

    // Returning false tells Unicorn not to resume after the invalid instruction.
    static bool Invalid(uc_engine*, void* self) {
        Of(self).Fail("invalid instruction");
        return false;
    }
};

Cpu::Cpu(Machine& machine, uint64_t instructionBound) : machine_(machine), instructionBound_(instructionBound) {
    Check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_), "open");
    uint8_t* memory = machine_.memory.data();
    Check(uc_mem_map_ptr(uc_, 0, videoBegin, UC_PROT_ALL, memory), "map conventional memory");
    Check(uc_mem_map_ptr(uc_, romBegin, Memory::size - romBegin, UC_PROT_ALL, memory + romBegin), "map the ROM area");
    Check(uc_mmio_map(uc_, videoBegin, videoBytes, Hooks::VideoRead, this, Hooks::VideoWrite, this),
          "map video memory");

    uc_hook hook;
    Check(uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(Hooks::Interrupt), this, 1, 0),
          "hook interrupts");
    Check(uc_hook_add(uc_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(Hooks::Out), this, 1, 0, UC_X86_INS_OUT),
          "hook out");
    Check(uc_hook_add(uc_, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(Hooks::In), this, 1, 0, UC_X86_INS_IN),
          "hook in");
    Check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(Hooks::Write), this, 1, 0),
          "hook memory writes");
    Check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_READ_AFTER, reinterpret_cast<void*>(Hooks::Read), this, 1, 0),
          "hook memory reads");
    Check(uc_hook_add(uc_, &hook, UC_HOOK_INSN_INVALID, reinterpret_cast<void*>(Hooks::Invalid), this, 1, 0),
          "hook invalid instructions");
    Check(uc_hook_add(uc_, &hook, UC_HOOK_EDGE_GENERATED, reinterpret_cast<void*>(Hooks::Translated), this, 1, 0),
          "hook translations");
}

Cpu::~Cpu() { uc_close(uc_); }

// Installs or removes the per-instruction hook to match machine_.countInstructions; a countHook_
// of 0 means it is not installed. Runs that don't count are spared a callback per instruction.
void Cpu::FollowInstructionCount() {
    if (machine_.countInstructions == (countHook_ != 0)) return;
    // Blocks translated before the change keep the hooks they had: drop them all.
    CodeChanged();
    if (countHook_ != 0) {
        uc_hook_del(uc_, countHook_);
        countHook_ = 0;
        return;
    }
    uc_hook hook;
    Check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(Hooks::Count), this, 1, 0), "hook code");
    countHook_ = hook;
}

void Cpu::FollowOlderCpu() {
    if (machine_.olderCpu == olderCpu_) return;
    CodeChanged();
    if (olderHook_ != 0) {
        uc_hook_del(uc_, olderHook_);
        olderHook_ = 0;
    }
    olderCpu_ = machine_.olderCpu;
    if (olderCpu_.begin >= olderCpu_.end) return;
    uc_hook hook;
    Check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(Hooks::OlderFlags), this,
                      olderCpu_.begin, olderCpu_.end - 1),
          "hook an older CPU's code");
    olderHook_ = hook;
}

void Cpu::SetTrap(uint16_t segment, uint16_t offset, Trap trap) {
    const uint32_t at = Linear(segment, offset);
    if (!trapAddresses_.insert(at).second)
        throw std::logic_error("a second trap at " + Hex4(segment) + ":" + Hex4(offset));
    traps_.push_back(std::make_unique<TrapAt>(TrapAt{this, std::move(trap)}));
    uc_hook hook;
    Check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(Hooks::Trapped), traps_.back().get(), at, at),
          "hook a trap");
    CodeChanged();  // a block translated before holds no call of the hook
}

namespace {

// The registers a trap sees and sets, in one order for reading and writing:
// CS before IP.
std::array<std::pair<int, uint16_t*>, 14> TrapRegisters(CpuRegisters& r) {
    // clang-format off
    return {{{UC_X86_REG_AX, &r.ax}, {UC_X86_REG_BX, &r.bx}, {UC_X86_REG_CX, &r.cx}, {UC_X86_REG_DX, &r.dx},
             {UC_X86_REG_SI, &r.si}, {UC_X86_REG_DI, &r.di}, {UC_X86_REG_BP, &r.bp}, {UC_X86_REG_SP, &r.sp},
             {UC_X86_REG_DS, &r.ds}, {UC_X86_REG_ES, &r.es}, {UC_X86_REG_SS, &r.ss}, {UC_X86_REG_FLAGS, &r.flags},
             {UC_X86_REG_CS, &r.cs}, {UC_X86_REG_IP, &r.ip}}};
    // clang-format on
}

}  // namespace

// Unicorn does not move to a CS:IP written inside a hook reliably, so the run
// stops before the trapped instruction and FarCall goes on from the trap's
// registers.
void Cpu::OnTrap(const Trap& trap, uint32_t address) {
    CpuRegisters in;
    for (auto [reg, value] : TrapRegisters(in)) *value = static_cast<uint16_t>(ReadReg(uc_, reg));
    // Inside a hook unicorn's EIP holds the linear address: IP is the hook's.
    in.ip = static_cast<uint16_t>(address - (uint32_t{in.cs} << 4));
    try {
        trapped_ = trap(in);
    } catch (const std::exception& e) {
        Fail(e.what());
        return;
    }
    if (trapped_)
        uc_emu_stop(uc_);
    else if (machine_.countInstructions)
        ++machine_.instructions;
}

// Drops the translated blocks for the whole memory. It is needed when code bytes are changed
// through the machine's buffer, because Unicorn does not notice such writes and would run the old
// translation.
void Cpu::CodeChanged() { uc_ctl_remove_cache(uc_, 0, Memory::size); }

// The first failure is kept, since later ones may merely follow from it. The stop takes effect in
// the engine, so this returns to the hook that called it.
void Cpu::Fail(std::string why) {
    if (error_.empty()) {
        uint16_t cs = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_CS));
        uint16_t ip = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_IP));
        error_ = why + " at " + Hex4(cs) + ":" + Hex4(ip);
    }
    uc_emu_stop(uc_);
}

void Cpu::OnInterrupt(uint32_t number) {
    // IP is past the instruction for `int n`; an exception has no CD n before it.
    uint16_t cs = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_CS));
    uint16_t ip = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_IP));
    // For int 21h at offset 0x0100, IP is 0x0102 and the bytes CD 21 are found at 0x0100. The cast
    // keeps the step back within the segment when IP is below 2.
    uint32_t at = Linear(cs, static_cast<uint16_t>(ip - 2));
    bool instruction = (machine_.ReadByte(at) == 0xCD && machine_.ReadByte(at + 1) == number) ||
                       (number == 3 && machine_.ReadByte(Linear(cs, static_cast<uint16_t>(ip - 1))) == 0xCC);
    // Just 10h and 21h issued by an instruction are served. The breakpoint byte CC counts as an
    // instruction too and is reported as a stray interrupt.
    if (!instruction || (number != 0x10 && number != 0x21)) {
        const char* name = instruction ? nullptr : ExceptionName(number);
        char what[64];
        if (instruction)
            std::snprintf(what, sizeof what, "stray interrupt %02Xh", number);
        else if (name)
            std::snprintf(what, sizeof what, "CPU exception %u (%s)", number, name);
        else
            std::snprintf(what, sizeof what, "CPU exception %u", number);
        Fail(what);
        return;
    }
    // The services see these registers and carry; SI, DI and BP are not passed on.
    Regs regs;
    regs.ax = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_AX));
    regs.bx = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_BX));
    regs.cx = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_CX));
    regs.dx = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_DX));
    regs.ds = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_DS));
    regs.es = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_ES));
    uint32_t flags = ReadReg(uc_, UC_X86_REG_EFLAGS);
    regs.carry = (flags & flagCarry) != 0;
    try {
        if (number == 0x10)
            machine_.Interrupt10(regs);
        else
            machine_.Interrupt21(regs);
    } catch (const std::exception& e) {
        // The throw is turned into a stored failure here, before it can reach Unicorn's C code,
        // and the registers keep their values from before the interrupt.
        Fail(std::string("interrupt ") + (number == 0x10 ? "10h" : "21h") + " failed: " + e.what());
        return;
    }
    WriteReg(uc_, UC_X86_REG_AX, regs.ax);
    WriteReg(uc_, UC_X86_REG_BX, regs.bx);
    WriteReg(uc_, UC_X86_REG_CX, regs.cx);
    WriteReg(uc_, UC_X86_REG_DX, regs.dx);
    WriteReg(uc_, UC_X86_REG_ES, regs.es);
    // Carry is the one flag a service can change; the others keep the caller's values.
    WriteReg(uc_, UC_X86_REG_EFLAGS, regs.carry ? flags | flagCarry : flags & ~uint32_t{flagCarry});
}

FarCallOutcome Cpu::FarCall(uint16_t cs, uint16_t ip, uint16_t ss, uint16_t sp, uint16_t ds, uint16_t bp) {
    // The far return address: offset at the lower address, segment above it.
    sp = static_cast<uint16_t>(sp - 4);
    machine_.memory.WriteWord(Linear(ss, sp), sentinelOffset);
    machine_.memory.WriteWord(Linear(ss, static_cast<uint16_t>(sp + 2)), sentinelSegment);
    machine_.guard.AllowHostRead(Linear(ss, sp), 4);  // for the far return

    for (int reg : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI, UC_X86_REG_EDI,
                    UC_X86_REG_FS, UC_X86_REG_GS})
        WriteReg(uc_, reg, 0);
    WriteReg(uc_, UC_X86_REG_SS, ss);
    WriteReg(uc_, UC_X86_REG_ESP, sp);
    WriteReg(uc_, UC_X86_REG_EBP, bp);
    WriteReg(uc_, UC_X86_REG_DS, ds);
    WriteReg(uc_, UC_X86_REG_ES, ds);
    WriteReg(uc_, UC_X86_REG_EFLAGS, 0x0002);
    WriteReg(uc_, UC_X86_REG_CS, cs);
    WriteReg(uc_, UC_X86_REG_EIP, ip);

    FollowInstructionCount();
    FollowOlderCpu();
    error_.clear();
    const uint32_t sentinel = Linear(sentinelSegment, sentinelOffset);
    machine_.memory.WriteByte(sentinel, hlt);
    // No `until`: nothing but the HLT, the count or a trap ends the run; after
    // a trap the CPU goes on from the registers it left.
    trapped_.reset();
    uc_err err = uc_emu_start(uc_, Linear(cs, ip), UINT64_MAX, 0, instructionBound_);
    while (err == UC_ERR_OK && error_.empty() && trapped_) {
        CpuRegisters set = *trapped_;
        trapped_.reset();
        for (auto [reg, value] : TrapRegisters(set)) WriteReg(uc_, reg, *value);
        err = uc_emu_start(uc_, Linear(set.cs, set.ip), UINT64_MAX, 0, instructionBound_);
    }

    FarCallOutcome out;
    out.cs = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_CS));
    out.ip = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_IP));
    out.ax = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_AX));
    out.dx = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_DX));
    out.ss = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_SS));
    out.sp = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_SP));
    out.ds = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_DS));
    out.bp = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_BP));
    out.flags = static_cast<uint16_t>(ReadReg(uc_, UC_X86_REG_EFLAGS));
    // Past the sentinel's HLT, the call came back (the count leaves the HLT
    // out, so Machine::instructions holds the driver's alone).
    if (err == UC_ERR_OK && error_.empty() && Linear(out.cs, out.ip) == sentinel + 1) out.ip = sentinelOffset;
    std::string where = Hex4(out.cs) + ":" + Hex4(out.ip);
    if (!error_.empty())
        out.error = error_;
    else if (err != UC_ERR_OK)
        out.error = std::string(uc_strerror(err)) + " at " + where;
    else if (Linear(out.cs, out.ip) != sentinel) {
        // Stopped by the count, unicorn leaves the linear address in EIP; an IP
        // never passes 0xFFFF, so a larger EIP is that address. A count that
        // ran out on the sentinel itself was the driver's return.
        const uint32_t eip = ReadReg(uc_, UC_X86_REG_EIP);
        if (eip > 0xFFFF) out.ip = static_cast<uint16_t>(eip - (uint32_t{out.cs} << 4));
        if (Linear(out.cs, out.ip) != sentinel)
            out.error = "no return after " + std::to_string(instructionBound_) + " instructions, stopped at " +
                        Hex4(out.cs) + ":" + Hex4(out.ip);
    }
    out.ok = out.error.empty();
    return out;
}

}  // namespace pc
