// Plays a call stream on a host and checks, after every action, what the driver
// promises whatever its arguments: the guard saw nothing, the call did a bounded
// amount of work, the DOS arena is intact with every block the host holds still
// its own, and once the buffers are released no block of the driver's is left
// but its image. On the native target it can also check what each call drew
// (fuzz/drawn.h), that each drawing done twice in XOR mode from the same
// DriverState leaves the screen as it was, and that each rectangle operation
// draws its rectangle whole on a ground where every pixel it writes changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/call_stream.h"
#include "host/host.h"

namespace calls {

// Video accesses and register writes one call may make: far more than the
// largest drawing needs (the whole screen is 16,000 bytes a plane pass), far
// less than a runaway loop.
constexpr uint64_t workBound = 4'000'000;

class Player {
  public:
    explicit Player(host::Host& host, uint64_t workBound = calls::workBound) : host_(host), workBound_(workBound) {}

    // Checks what each call drew from now on: on a host of the native target
    // only, since it reads and sets the driver's record.
    void CheckDrawing() { checkDrawing_ = true; }

    // Runs one action; returns what went wrong, empty when nothing did. When
    // `results` is given, a call appends a line with its result, the bytes it
    // removed, the host output it was handed and, when the bus is traced, the
    // number of bus events so far.
    std::string Play(const Action& action, std::vector<std::string>* results = nullptr);
    // Plays the actions in turn up to the first fault, which it returns with the
    // action's place in the stream, counted from 1.
    std::string PlayAll(const CallStream& stream, std::vector<std::string>* results = nullptr);

    uint64_t calls() const { return calls_; }
    const std::vector<uint16_t>& taken() const { return taken_; }

  private:
    std::string Call(const Action& action, std::vector<std::string>* results);
    void Take(const Action& action);
    std::string Check(const Action& action, uint64_t workBefore);
    std::string CallAside(const Action& action);
    std::string XorTwiceFault(const Action& action);
    std::string RectangleOnGroundFault(const Action& action);

    host::Host& host_;
    std::vector<uint16_t> taken_;  // blocks the host holds as memory pressure
    uint64_t workBound_;
    uint64_t calls_ = 0;
    bool checkDrawing_ = false;
};

// Video accesses and register writes the Ega has counted so far.
uint64_t Work(const pc::Ega& ega);

// The block the driver's image lies in is all the driver holds: a fault when any
// other block of the driver's is still allocated.
std::string DriverBlocksLeft(host::Host& host);

// The arena's chain must be intact, and the host's own blocks (its block, the
// driver's image block and `taken`) must all still be allocated.
std::string ArenaFault(host::Host& host, const std::vector<uint16_t>& taken);

// One line for a call's outcome: name, result as the slot's result kind, bytes removed.
std::string ResultLine(uint8_t slot, const host::CallResult& result);

}  // namespace calls
