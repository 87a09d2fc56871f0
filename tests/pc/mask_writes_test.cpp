// A stretch of mask writes leaves what its single calls leave: planes, latches,
// counters, guard records and trace.
#include "pc/mask_writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "driver/native/door.h"
#include "driver/platform.h"

namespace pc {
namespace {

// A mask write of `value` at `at`.
struct Step {
    // Wider than the 16-bit offset the machine takes, so a test can compute positions past the
    // end; the cut to 16 bits happens where the write is made.
    uint32_t at;
    uint8_t value = 0;
};
Step W(uint32_t offset, uint8_t mask) { return {offset, mask}; }

// The registers a case sets, the rest as the adapter starts.
struct Registers {
    // The cases set these by designated initializers, which must follow the order of declaration
    // here; a member left out keeps its default.
    uint8_t mapMask = 0x0F;
    Function function = Function::orLatch;
    uint8_t writeMode = 0, rotateCount = 0, bitMask = 0xFF, enableSetReset = 0, setReset = 0;
};

// Two machines alike to the byte: planes and latches from one seed.
struct Pair {
    // The two machines come from their default member initializers, so they already exist when
    // this body fills them.
    Pair(const Registers& r, uint32_t seed) {
        std::mt19937 random(seed);
        for (int plane = 0; plane < 4; ++plane)
            for (uint32_t i = 0; i < Ega::planeSize; ++i) {
                // One draw goes to both machines; drawing for each in turn would give them
                // different planes.
                const auto byte = static_cast<uint8_t>(random());
                stretch->ega.planes[plane][i] = single->ega.planes[plane][i] = byte;
            }
        // A different byte for each plane, so latches swapped between planes would show in
        // ExpectAlike.
        const std::array<uint8_t, 4> latches = {0x11, 0x22, 0x33, 0x44};
        for (Machine* m : {stretch.get(), single.get()}) {
            m->ega.SetLatches(latches);
            SetRegisters(*m, r);
        }
    }

    static void SetRegisters(Machine& m, const Registers& r) {
        m.ega.sequencer.mapMask = r.mapMask;
        GraphicsController& gc = m.ega.graphics;
        gc.function = r.function;
        gc.writeMode = r.writeMode;
        gc.rotateCount = r.rotateCount;
        gc.bitMask = r.bitMask;
        gc.enableSetReset = r.enableSetReset;
        gc.setReset = r.setReset;
        // Fixed nonzero values for two registers of the read side, which no case varies.
        gc.colorCompare = 0x05;
        gc.readMapSelect = 2;
        // The fields are assigned directly, so the adapter is told of the change, and only once
        // the last of them is in place.
        m.ega.RegistersChanged();
    }

    // Changes registers between two walks of one pair; planes, latches and counters stay as the
    // earlier walk left them.
    void SetRegisters(const Registers& r) {
        for (Machine* m : {stretch.get(), single.get()}) SetRegisters(*m, r);
    }

    // Makes the same steps on both machines, as one stretch and then as single calls. Tracing,
    // once switched on, stays on for later runs of the pair.
    void Run(const std::vector<Step>& steps, bool traced) {
        if (traced) stretch->trace = &stretchTrace, single->trace = &singleTrace;
        {
            // The inner block ends the life of the writer before anything is compared, so whatever
            // it does on destruction is done by then.
            Machine::MaskWrites writes(*stretch);
            for (const Step& s : steps) writes.Write(static_cast<uint16_t>(s.at), s.value);
        }
        RunSingle(steps);
    }

    // The steps as a line's walk said to lie from first to last.
    void Walk(const std::vector<Step>& steps, uint16_t first, uint16_t last, bool traced) {
        if (traced) stretch->trace = &stretchTrace, single->trace = &singleTrace;
        // The generic parameter lets this body compile for whatever writer type PixelWalk hands
        // over. Both ends of the box are inclusive: the case that ends on the last writable byte
        // passes end - 1 as last.
        stretch->PixelWalk(first, last, [&](auto& writes) {
            for (const Step& s : steps) writes.Write(static_cast<uint16_t>(s.at), s.value);
        });
        RunSingle(steps);
    }

    // The reference side: each step is a complete call of its own, with nothing carried between
    // steps except the machine's state.
    void RunSingle(const std::vector<Step>& steps) {
        for (const Step& s : steps) single->VideoMaskWrite(static_cast<uint16_t>(s.at), s.value);
    }

    // Uses EXPECT throughout, so one failure still lets the other parts be compared. The planes
    // are compared inside EXPECT_TRUE, which keeps a mismatch from printing their contents.
    // Without tracing both traces are empty and compare equal.
    void ExpectAlike() const {
        EXPECT_TRUE(stretch->ega.planes == single->ega.planes);
        EXPECT_EQ(stretch->ega.Latches(), single->ega.Latches());
        EXPECT_EQ(stretch->ega.counters.videoReads, single->ega.counters.videoReads);
        EXPECT_EQ(stretch->ega.counters.videoWrites, single->ega.counters.videoWrites);
        EXPECT_EQ(stretch->guard.records, single->guard.records);
        EXPECT_EQ(stretchTrace, singleTrace);
    }

    std::unique_ptr<Machine> stretch = std::make_unique<Machine>(), single = std::make_unique<Machine>();
    // After a traced run the machines hold plain pointers to these vectors, so the pair must not
    // be moved from then on.
    std::vector<BusEvent> stretchTrace, singleTrace;
};

// A shallow line: eight pixels a byte, a row down now and then.
std::vector<Step> LinePixels(uint16_t from, int count) {
    std::vector<Step> steps;
    uint16_t at = from;
    uint8_t mask = 0x80;
    for (int i = 0; i < count; ++i) {
        steps.push_back(W(at, mask));
        // Rotates right by one bit: 0x01 comes round to 0x80, which is the sign to go on to the
        // next byte.
        mask = static_cast<uint8_t>(mask >> 1 | mask << 7);
        if (mask == 0x80) ++at;
        if (i % 5 == 4) at = static_cast<uint16_t>(at + 80);
    }
    return steps;
}

TEST(MaskWrites, leave_what_their_single_calls_leave) {
    // The first refused offset; end - 1 is the last one that takes a write.
    const uint16_t end = videoWritableEnd;
    const std::vector<Step> line = LinePixels(400, 40);
    struct Case {
        const char* name;
        Registers registers;
        std::vector<Step> steps;
        bool traced = false;
    };
    // Empty braces keep the start registers. The hand-written steps aim at changes of byte:
    // returning to offset 7 after a write at 8, a refused write between two on end - 1, and a
    // stretch whose final access is refused, after which the latches must still agree.
    const Case cases[] = {
        {"nothing written", {}, {}},
        {"a line in OR", {}, line},
        {"a line in XOR under Map Mask 5", {.mapMask = 0x05, .function = Function::xorLatch}, line},
        {"a line in AND", {.function = Function::andLatch}, line},
        {"replace under a bit mask", {.function = Function::replace, .bitMask = 0x3C}, line},
        {"set/reset on two planes",
         {.mapMask = 0x0E, .function = Function::replace, .enableSetReset = 0x06, .setReset = 0x04},
         line},
        {"Map Mask 0", {.mapMask = 0}, line},
        {"write mode 1", {.writeMode = 1}, {W(10, 0), W(11, 0xFF), W(11, 0x0F), W(90, 1)}},
        {"write mode 2", {.writeMode = 2}, line},
        {"a rotated source", {.function = Function::replace, .rotateCount = 3}, line},
        {"a byte written again and again",
         {.function = Function::xorLatch},
         {W(7, 1), W(7, 3), W(7, 0xF0), W(8, 2), W(7, 4)}},
        {"refused writes between held ones",
         {},
         {W(end - 1, 0x01), W(end, 0x80), W(end - 1, 0x02), W(0xFFFF, 0x40), W(end - 1, 0x04), W(end, 0x08)}},
        {"the last access refused", {}, {W(end - 2, 0x10), W(end - 2, 0x20), W(0x8000, 0x01)}},
        {"offsets wrapping at 0xFFFF", {}, {W(1, 0x01), W(0xFFFE, 0x02), W(0xFFFF, 0x04), W(0, 0x08), W(1, 0x10)}},
        {"traced", {}, line, true},
        {"traced and refused", {}, {W(end, 1), W(3, 2), W(3, 4), W(0xFFFF, 8)}, true},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case keeps state from crossing over, and the counted seed gives each
        // case its own planes, the same on every run.
        Pair pair(c.registers, seed++);
        pair.Run(c.steps, c.traced);
        pair.ExpectAlike();
    }
}

Registers RandomRegisters(std::mt19937& random) {
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    Registers r;
    r.mapMask = static_cast<uint8_t>(pick(16));
    r.function = static_cast<Function>(pick(4));
    // One draw in five picks among modes 0 to 2, so about two trials in fifteen leave mode 0.
    // Rotation is kept rare in the same way.
    r.writeMode = static_cast<uint8_t>(pick(5) == 0 ? pick(3) : 0);
    r.rotateCount = static_cast<uint8_t>(pick(6) == 0 ? pick(8) : 0);
    // Half the trials keep the full mask; the rest take any byte, 0 included.
    r.bitMask = static_cast<uint8_t>(pick(2) == 0 ? 0xFF : pick(256));
    r.enableSetReset = static_cast<uint8_t>(pick(16));
    r.setReset = static_cast<uint8_t>(pick(16));
    return r;
}

// Random registers and random writes near the screen's end and near
// 0xFFFF, in runs on one byte and strides of a row.
TEST(MaskWrites, leave_what_their_single_calls_leave_under_random_registers) {
    std::mt19937 random(1234);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const Registers r = RandomRegisters(random);
        std::vector<Step> steps;
        // A third of the trials start at most 199 bytes below the writable end, a sixth between
        // 0xFF38 and 0xFFFF, and the other half anywhere below 16000.
        uint32_t at = pick(3) == 0 ? videoWritableEnd - pick(200) : (pick(4) == 0 ? 0xFFFF - pick(200) : pick(16000));
        // Zero to 59 steps, so empty stretches occur too.
        for (int i = 0, n = static_cast<int>(pick(60)); i < n; ++i) {
            steps.push_back(W(at, static_cast<uint8_t>(random())));
            // Moves 0 and 3 stay put, which makes runs on one byte common. The others wrap at 16
            // bits: 0xFFF0 plus 80 becomes 0x0040.
            const uint32_t move = pick(4);
            if (move == 1) at = (at + 1) & 0xFFFF;
            if (move == 2) at = (at + 80) & 0xFFFF;
        }
        Pair pair(r, static_cast<uint32_t>(trial));
        pair.Run(steps, pick(10) == 0);
        pair.ExpectAlike();
    }
}

// A line's walk leaves what its single calls leave. Each case draws a line
// under the adapter's start registers first and then its own steps under its
// registers, so that the walk finds entries made under other registers.
TEST(PixelWalk, leaves_what_its_single_calls_leave) {
    const uint16_t end = videoWritableEnd;
    const std::vector<Step> line = LinePixels(400, 40);
    // A dashed line's pixels, every third one left out (mask 0).
    std::vector<Step> dashed = line;
    // The step stays in the list with value 0, so both machines still get the call and its effect
    // on counters, latches and trace is compared.
    for (size_t i = 0; i < dashed.size(); i += 3) dashed[i].value = 0;
    const std::vector<Step> nearEnd = {W(end - 2, 0x01), W(end - 1, 0x80), W(end - 1, 0x40)};
    struct Case {
        const char* name;
        Registers registers;
        std::vector<Step> steps;
        uint16_t first, last;  // the box the walk is said to lie in
        bool traced = false;
    };
    // A box may be looser than its steps: the line from 400 ends at 964, well inside 1200.
    const Case cases[] = {
        {"nothing written", {}, {}, 0, 0},
        {"a line in OR", {}, line, 400, 1200},
        {"a dashed line in XOR", {.function = Function::xorLatch}, dashed, 400, 1200},
        {"a line in AND under Map Mask 5", {.mapMask = 0x05, .function = Function::andLatch}, line, 400, 1200},
        {"set/reset on two planes",
         {.mapMask = 0x0E, .function = Function::replace, .enableSetReset = 0x06, .setReset = 0x04},
         line,
         400,
         1200},
        {"write mode 2", {.writeMode = 2}, line, 400, 1200},
        {"a rotated source", {.function = Function::replace, .rotateCount = 3}, line, 400, 1200},
        {"up to the screen's end", {}, nearEnd, end - 2, end - 1},
        {"past the screen's end", {}, {W(end - 1, 0x80), W(end, 0x40), W(end - 1, 0x20), W(end, 0)}, end - 1, end},
        {"traced", {.function = Function::xorLatch}, dashed, 400, 1200, true},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair({}, seed++);
        // Untraced, so that a traced case records its second walk alone. These twenty pixels end
        // at 3242, inside the box.
        pair.Walk(LinePixels(3000, 20), 3000, 3400, false);
        pair.SetRegisters(c.registers);
        pair.Walk(c.steps, c.first, c.last, c.traced);
        pair.ExpectAlike();
    }
}

// Random registers, and walks from anywhere on the screen, some of them ending
// past it, of masks of one pixel, none, or several: a line's pixels in a byte,
// whose entries the walk takes from those of their pixels.
TEST(PixelWalk, leaves_what_its_single_calls_leave_under_random_registers) {
    std::mt19937 random(99);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const Registers before = RandomRegisters(random), r = RandomRegisters(random);
        std::vector<Step> steps;
        // With no steps the box is still valid: a single offset.
        uint32_t at = pick(16000), first = at, last = at;
        for (int i = 0, n = static_cast<int>(pick(60)); i < n; ++i) {
            // Values 0 to 7 give one pixel, 8 gives an empty mask, and 9 to 11 give any byte.
            const uint32_t bit = pick(12);
            steps.push_back(W(at, static_cast<uint8_t>(bit == 8 ? 0 : bit < 8 ? 1u << bit : pick(256))));
            first = std::min(first, at), last = std::max(last, at);
            const uint32_t move = pick(4);
            // A move that would reach 16000 is dropped, not wrapped, so first and last remain a
            // true box around the steps.
            if (move == 1 && at + 1 < 16000) ++at;
            if (move == 2 && at + 80 < 16000) at += 80;
        }
        // One walk in four ends with a write 0 to 99 bytes beyond the last writable offset's
        // successor, and the box is stretched to hold it.
        if (pick(4) == 0) {
            last = videoWritableEnd + pick(100);
            steps.push_back(W(last, 0x10));
        }
        Pair pair(before, static_cast<uint32_t>(trial));
        // The start is at most 14999 and twenty pixels reach 242 bytes further, so this walk stays
        // inside its box.
        pair.Walk(LinePixels(pick(15000), 20), 0, 15999, false);
        pair.SetRegisters(r);
        pair.Walk(steps, static_cast<uint16_t>(first), static_cast<uint16_t>(last), pick(10) == 0);
        pair.ExpectAlike();
    }
}

}  // namespace
}  // namespace pc
