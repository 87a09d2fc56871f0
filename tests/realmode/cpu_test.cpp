// The emulated CPU on hand-assembled code: the bus wiring, and every way a call
// can fail to come back.
#include "pc/cpu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint16_t codeSegment = 0x1230;
constexpr uint16_t stackSegment = 0x2000;
constexpr uint16_t stackTop = 0x1000;

struct CpuTest : ::testing::Test {
    pc::Machine machine;

    pc::FarCallOutcome Run(const std::vector<uint8_t>& code, uint64_t bound = 10'000) {
        for (size_t i = 0; i < code.size(); ++i) machine.memory.WriteByte(pc::Linear(codeSegment, 0) + i, code[i]);
        pc::Cpu cpu(machine, bound);
        return cpu.FarCall(codeSegment, 0, stackSegment, stackTop, codeSegment, 0x1234);
    }
};

TEST_F(CpuTest, far_call_returns_registers_and_stack) {
    // mov ax,1234h; mov dx,5678h; mov bp,4321h; retf 4
    pc::FarCallOutcome out = Run({0xB8, 0x34, 0x12, 0xBA, 0x78, 0x56, 0xBD, 0x21, 0x43, 0xCA, 0x04, 0x00});
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.ax, 0x1234);
    EXPECT_EQ(out.dx, 0x5678);
    EXPECT_EQ(out.bp, 0x4321);
    EXPECT_EQ(out.ss, stackSegment);
    EXPECT_EQ(out.sp, stackTop + 4);  // the return removed 4 argument bytes
    EXPECT_EQ(out.ds, codeSegment);
    EXPECT_EQ(out.flags & pc::flagDirection, 0);
    // The host pushed the sentinel return address itself; the guard saw no write.
    EXPECT_TRUE(machine.guard.records.empty());
}

TEST_F(CpuTest, failures_end_the_call_with_a_reason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
        const char* reason;
    };
    const Case cases[] = {
        {"ud2", {0x0F, 0x0B}, "invalid instruction"},
        {"int 13h", {0xB4, 0x02, 0xCD, 0x13, 0xCB}, "stray interrupt 13h"},
        {"int3", {0xCC, 0xCB}, "stray interrupt 03h"},
        {"div by zero", {0x31, 0xDB, 0xF7, 0xF3, 0xCB}, "divide error"},
        // mov eax,200000h; mov al,[eax]: a 32-bit offset past the first megabyte
        {"read above 1 MiB", {0x66, 0xB8, 0x00, 0x00, 0x20, 0x00, 0x67, 0x8A, 0x00, 0xCB}, "UNMAPPED"},
        {"jmp $", {0xEB, 0xFE}, "no return after 10000 instructions, stopped at 1230:0000"},
        {"hlt", {0xF4, 0xCB}, "stopped at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::FarCallOutcome out = Run(c.code);
        EXPECT_FALSE(out.ok);
        EXPECT_NE(out.error.find(c.reason), std::string::npos) << out.error;
    }
}

TEST_F(CpuTest, port_output_reaches_the_adapter_a_byte_at_a_time) {
    // mov dx,3C4h; mov al,2; out dx,al; inc dx; mov al,5; out dx,al
    // mov dx,3CEh; mov ax,1803h; out dx,ax; retf
    pc::FarCallOutcome out = Run(
        {0xBA, 0xC4, 0x03, 0xB0, 0x02, 0xEE, 0x42, 0xB0, 0x05, 0xEE, 0xBA, 0xCE, 0x03, 0xB8, 0x03, 0x18, 0xEF, 0xCB});
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(machine.ega.sequencer.mapMask, 5);
    EXPECT_EQ(machine.ega.graphics.index, 3);
    EXPECT_EQ(machine.ega.graphics.function, pc::Function::xorLatch);
    EXPECT_TRUE(machine.guard.records.empty());
}

TEST_F(CpuTest, port_input_is_recorded) {
    // mov dx,3DAh; in al,dx; retf
    pc::FarCallOutcome out = Run({0xBA, 0xDA, 0x03, 0xEC, 0xCB});
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(machine.guard.records.size(), 1u);
    EXPECT_NE(machine.guard.records[0].find("03DA"), std::string::npos);
}

TEST_F(CpuTest, video_window_goes_through_the_adapter) {
    machine.ega.planes[2][0x0005] = 0x3C;
    // mov ax,A000h; mov es,ax; mov al,es:[5]; mov word es:[10h],81FFh; retf
    pc::FarCallOutcome out =
        Run({0xB8, 0x00, 0xA0, 0x8E, 0xC0, 0x26, 0xA0, 0x05, 0x00, 0x26, 0xC7, 0x06, 0x10, 0x00, 0xFF, 0x81, 0xCB});
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(machine.ega.Latches()[2], 0x3C);  // the read loaded the latches
    EXPECT_EQ(out.ax & 0xFF, 0);              // read map select 0: plane 0
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(machine.ega.planes[plane][0x10], 0xFF);
        EXPECT_EQ(machine.ega.planes[plane][0x11], 0x81);
    }
    EXPECT_TRUE(machine.guard.records.empty());
}

TEST_F(CpuTest, interrupts_reach_bios_and_dos) {
    // mov ah,0Fh; int 10h; mov bl,al; mov dx,20h; mov ah,9; int 21h;
    // mov ax,1234h; mov es,ax; mov ah,49h; int 21h; retf   (freeing a non-block)
    std::vector<uint8_t> code = {0xB4, 0x0F, 0xCD, 0x10, 0x88, 0xC3, 0xBA, 0x20, 0x00, 0xB4, 0x09, 0xCD,
                                 0x21, 0xB8, 0x34, 0x12, 0x8E, 0xC0, 0xB4, 0x49, 0xCD, 0x21, 0xCB};
    code.resize(0x20);
    for (char c : std::string("hi$")) code.push_back(static_cast<uint8_t>(c));
    pc::FarCallOutcome out = Run(code);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_FALSE(machine.bios.log.empty());
    EXPECT_EQ(machine.bios.log[0].function, 0x0F);
    EXPECT_EQ(machine.dos.console, "hi");
    EXPECT_NE(out.flags & pc::flagCarry, 0);  // DOS refused, through the carry flag
}

TEST_F(CpuTest, memory_writes_outside_the_driver_are_recorded) {
    machine.guard.AddDriverBlock(0x3000, 0x10);
    // mov ax,3000h; mov ds,ax; mov byte [0Fh],1; mov word [100h],1; retf
    pc::FarCallOutcome out =
        Run({0xB8, 0x00, 0x30, 0x8E, 0xD8, 0xC6, 0x06, 0x0F, 0x00, 0x01, 0xC7, 0x06, 0x00, 0x01, 0x01, 0x00, 0xCB});
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(machine.guard.records.size(), 1u);
    EXPECT_NE(machine.guard.records[0].find("0x30100"), std::string::npos) << machine.guard.records[0];
}

// Memory must not grow with the number of calls: code the CPU has run once is
// not translated again, and the HLT the call returns to is not the driver's
// instruction to count.
TEST_F(CpuTest, calls_again_translate_nothing_and_count_only_the_drivers_instructions) {
    // mov ax,1234h; mov [100h],ax; retf   (three instructions, a write to the driver's block)
    const std::vector<uint8_t> code = {0xB8, 0x34, 0x12, 0xA3, 0x00, 0x01, 0xCB};
    for (size_t i = 0; i < code.size(); ++i) machine.memory.WriteByte(pc::Linear(codeSegment, 0) + i, code[i]);
    machine.guard.AddDriverBlock(codeSegment, 0x20);
    pc::Cpu cpu(machine, 10'000);
    const auto call = [&] { return cpu.FarCall(codeSegment, 0, stackSegment, stackTop, codeSegment, 0x1234); };
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(call().ok);
    const uint64_t translated = cpu.translations();
    machine.countInstructions = true;
    for (int i = 0; i < 500; ++i) {
        const pc::FarCallOutcome out = call();
        ASSERT_TRUE(out.ok) << out.error;
        ASSERT_EQ(out.cs, pc::Cpu::sentinelSegment);
        ASSERT_EQ(out.ip, pc::Cpu::sentinelOffset);
    }
    EXPECT_EQ(machine.instructions, 500u * 3);
    machine.countInstructions = false;
    // Counting changes the code generated once each way; the calls add nothing.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(call().ok);
    EXPECT_LE(cpu.translations(), translated + 4);
    EXPECT_TRUE(machine.guard.records.empty());
}

// A trap at the second instruction: it sees CS:IP there, and either lets the
// code run, does the rest itself (the far return included) or fails the call.
TEST_F(CpuTest, a_trap_lets_the_code_run_or_does_it_in_its_place) {
    // mov ax,1111h; mov dx,2222h; retf
    const std::vector<uint8_t> code = {0xB8, 0x11, 0x11, 0xBA, 0x22, 0x22, 0xCB};
    for (size_t i = 0; i < code.size(); ++i) machine.memory.WriteByte(pc::Linear(codeSegment, 0) + i, code[i]);
    enum class Does { nothing, returns, throws };
    struct Case {
        Does does;
        uint16_t dx;
        uint64_t instructions;  // of the code, not the trap
    };
    const Case cases[] = {{Does::nothing, 0x2222, 3}, {Does::returns, 0x3333, 1}, {Does::throws, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.does));
        pc::Cpu cpu(machine);
        pc::CpuRegisters seen;
        cpu.SetTrap(codeSegment, 3, [&](const pc::CpuRegisters& at) -> std::optional<pc::CpuRegisters> {
            seen = at;
            if (c.does == Does::throws) throw std::runtime_error("the trap failed");
            if (c.does == Does::nothing) return std::nullopt;
            pc::CpuRegisters out = at;
            out.dx = 0x3333;
            out.ip = machine.ReadWord(pc::Linear(at.ss, at.sp));
            out.cs = machine.ReadWord(pc::Linear(at.ss, static_cast<uint16_t>(at.sp + 2)));
            out.sp = static_cast<uint16_t>(at.sp + 4);
            return out;
        });
        machine.countInstructions = true;
        machine.instructions = 0;
        pc::FarCallOutcome out = cpu.FarCall(codeSegment, 0, stackSegment, stackTop, codeSegment, 0x1234);
        EXPECT_EQ(seen.cs, codeSegment);
        EXPECT_EQ(seen.ip, 3);
        EXPECT_EQ(seen.ax, 0x1111);
        if (c.does == Does::throws) {
            EXPECT_NE(out.error.find("the trap failed at 1230:"), std::string::npos) << out.error;
            continue;
        }
        ASSERT_TRUE(out.ok) << out.error;
        EXPECT_EQ(out.ax, 0x1111);
        EXPECT_EQ(out.dx, c.dx);
        EXPECT_EQ(out.sp, stackTop);
        EXPECT_EQ(machine.instructions, c.instructions);
    }
}

}  // namespace
