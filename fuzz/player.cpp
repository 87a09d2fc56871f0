/*
 * Plays stream actions against one host and reports the first broken promise as text, an empty
 * string meaning that all held. With drawing checks on, Play first makes a call aside, on the live
 * screen in XOR mode and for rectangles on a striped ground, and only then for real. Those trials
 * share egadrv::state and the Ega with the real call, so they must hand both back as they found
 * them. After an action that did not fail outright, Check compares the Ega's counters, the guard
 * and the DOS arena with what the player holds in taken_, and DrawnFault judges the pixels last.
 */
#include "fuzz/player.h"

#include <algorithm>

#include "driver/frame/driver_state.h"
#include "driver/frame/operations.h"
#include "fuzz/drawn.h"
#include "host/call.h"
#include "host/hex.h"

namespace calls {

namespace {

using host::Hex4;

// After these two slots Check also asks DriverBlocksLeft; after other calls the driver may still
// hold blocks of its own.
bool ReleasesBuffers(uint8_t slot) {
    const std::string_view name = egadrv::operationTable[slot].name;
    return name == "CloseGraphics" || name == "ReleaseBuffers";
}

// The first record stands for the rest: a fault is one line.
std::string GuardText(const pc::Guard& guard) {
    // Needs at least one record, which both callers test first: with none, size() - 1 would wrap
    // and front() would have nothing to return. Three records kept and two left out read as the
    // first one "(and 4 more)".
    const size_t more = guard.records.size() - 1 + guard.recordsLeftOut;
    return guard.records.front() + (more == 0 ? "" : " (and " + std::to_string(more) + " more)");
}

}  // namespace

// The counters are running totals, so the work of one call is the difference between a reading
// before it and one after.
uint64_t Work(const pc::Ega& ega) {
    uint64_t work = ega.counters.videoReads + ega.counters.videoWrites;
    for (uint32_t n : ega.counters.sequencerWrites) work += n;
    for (uint32_t n : ega.counters.graphicsWrites) work += n;
    return work;
}

// A call of EraseRect with result 0 that removed 8 bytes reads "EraseRect 0 -8". Recordings
// compare these lines as text, so a change of format must reach both sides.
std::string ResultLine(uint8_t slot, const host::CallResult& result) {
    const egadrv::Operation& op = egadrv::operationTable[slot];
    return std::string(op.name) + " " + std::to_string(host::ResultValue(op.result, result)) + " -" +
           std::to_string(result.bytesRemoved);
}

std::string DriverBlocksLeft(host::Host& host) {
    std::string left;
    // The guard lists the driver's image block among the others; it stays allocated after a
    // release and so is passed over.
    for (const auto& [segment, paragraphs] : host.machine().guard.driverBlocks())
        if (segment != host.driverSegment()) left += ' ' + Hex4(segment) + " (" + std::to_string(paragraphs) + ")";
    return left.empty() ? "" : "driver blocks still allocated after the buffers were released:" + left;
}

std::string ArenaFault(host::Host& host, const std::vector<uint16_t>& taken) {
    std::string fault;
    // Blocks reports a broken chain through `fault`, which is tested before the list is used, as a
    // list from a broken chain proves nothing.
    const std::vector<pc::ArenaBlock> blocks = host.machine().dos.Blocks(fault);
    if (!fault.empty()) return "broken arena: " + fault;
    // The segment must be the very start of a block, and owner 0 marks a free one, so a block that
    // was freed or swallowed by a neighbour fails here.
    auto allocated = [&](uint16_t segment) {
        return std::any_of(blocks.begin(), blocks.end(),
                           [&](const pc::ArenaBlock& b) { return b.segment == segment && b.owner != 0; });
    };
    std::vector<uint16_t> own = taken;
    own.push_back(host.hostSegment());
    own.push_back(host.driverSegment());
    for (uint16_t segment : own)
        if (!allocated(segment)) return "the host's block " + Hex4(segment) + " is no longer allocated";
    // The guard's list of the driver's blocks is held against the arena too, so the two accounts
    // must agree.
    for (const auto& [segment, paragraphs] : host.machine().guard.driverBlocks())
        if (!allocated(segment)) return "the driver's block " + Hex4(segment) + " is not in the arena";
    return "";
}

std::string Player::Play(const Action& action, std::vector<std::string>* results) {
    const bool drawing = checkDrawing_ && action.kind == Action::Kind::call;
    // The trials come before the readings below, so their video accesses do not count towards the
    // real call's work and the model starts from the restored screen and record.
    if (drawing) {
        std::string fault = XorTwiceFault(action);
        if (fault.empty()) fault = RectangleOnGroundFault(action);
        if (!fault.empty()) return fault;
    }
    const uint64_t before = Work(host_.machine().ega);
    // The call may itself change the window, scale or mode, and DrawnFault needs them as they
    // stood when it began.
    const egadrv::DriverState stateBefore = egadrv::state;
    const Screen screenBefore = drawing ? Screen::Of(host_.machine().ega) : Screen{};
    switch (action.kind) {
        case Action::Kind::call: {
            // A call that failed ends the action here, without the checks below.
            std::string fault = Call(action, results);
            if (!fault.empty()) return fault;
            break;
        }
        case Action::Kind::take:
        case Action::Kind::leave:
            Take(action);
            break;
        case Action::Kind::giveBack:
            // With nothing taken this is no fault: the action does nothing and Check still runs.
            if (taken_.empty()) break;
            {
                // The remainder brings any number into range: with 3 blocks held, number 7 gives 7
                // % 3 = 1, the second block. The entry leaves taken_ along with the block, or
                // ArenaFault would go on demanding it.
                const size_t which = action.number % taken_.size();
                host_.machine().dos.Free(taken_[which]);
                taken_.erase(taken_.begin() + static_cast<std::ptrdiff_t>(which));
            }
            break;
    }
    std::string fault = Check(action, before);
    if (fault.empty() && drawing)
        fault = DrawnFault(action, stateBefore, screenBefore, Screen::Of(host_.machine().ega));
    return fault;
}

std::string Player::PlayAll(const CallStream& stream, std::vector<std::string>* results) {
    for (size_t i = 0; i < stream.actions.size(); ++i) {
        std::string fault = Play(stream.actions[i], results);
        if (!fault.empty()) return fault + " (action " + std::to_string(i + 1) + ")";
    }
    return "";
}

std::string Player::Call(const Action& action, std::vector<std::string>* results) {
    // Counted before the call, so one that fails is included.
    ++calls_;
    std::vector<std::vector<uint8_t>> outputs;
    host::CallResult result;
    try {
        result = host::CallWithPieces(host_, action.slot, action.pieces, host::Placing::atEnd, outputs);
    } catch (const host::CallError& e) {
        std::string fault = std::string("call failed: ") + e.what();
        // What the guard refused on the way there is often why it never returned.
        if (!host_.machine().guard.records.empty()) fault += "; guard: " + GuardText(host_.machine().guard);
        return fault;
    }
    if (results) {
        std::string line = ResultLine(action.slot, result);
        // One bracket for each output, empty ones too: outputs of {1, 2} and {} add " [1 2] []".
        for (const std::vector<uint8_t>& bytes : outputs) {
            line += " [";
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (i) line += ' ';
                line += std::to_string(bytes[i]);
            }
            line += "]";
        }
        // With the bus traced, the events so far: the first call whose traffic
        // differs between two recordings is then the first result that differs.
        if (const std::vector<pc::BusEvent>* trace = host_.machine().trace)
            line += " bus " + std::to_string(trace->size());
        results->push_back(line);
    }
    return "";
}

// A call made for a check, apart from the stream: no result line, no count.
std::string Player::CallAside(const Action& action) {
    std::vector<std::vector<uint8_t>> outputs;
    try {
        host::CallWithPieces(host_, action.slot, action.pieces, host::Placing::atEnd, outputs);
    } catch (const host::CallError& e) {
        return std::string("call failed: ") + e.what();
    }
    return "";
}

// The call done twice in XOR mode, the DriverState (pen, pending symbol, saved
// area) put back before each, must leave the screen as it was; then the record
// is put back as it stood, for the call itself. Excluded: DrawsInTheMode.
std::string Player::XorTwiceFault(const Action& action) {
    const std::string_view name = egadrv::operationTable[action.slot].name;
    if (!DrawsInTheMode(name)) return "";
    const egadrv::DriverState stateBefore = egadrv::state;
    const Screen screenBefore = Screen::Of(host_.machine().ega);
    host_.Call("SetXorMode", {});
    // Taken once the mode is set, so both passes start from the same pen and pending symbol and
    // draw the same pixels. A pixel of 5 drawn with colour 3 becomes 6, then 5 again.
    const egadrv::DriverState inXor = egadrv::state;
    for (int pass = 0; pass < 2; ++pass) {
        egadrv::state = inXor;
        std::string fault = CallAside(action);
        if (!fault.empty()) return fault + " in XOR mode";
    }
    // The screen is not written back: the check passes only if the visible pixels already equal
    // the copy.
    egadrv::state = stateBefore;
    const std::string changed = FirstChangedPixel(screenBefore, Screen::Of(host_.machine().ega));
    return changed.empty() ? "" : std::string(name) + " done twice in XOR mode left " + changed;
}

// On the screen as it stands a pixel the rectangle should have written may
// already hold its value (an erase of black): the call is made on the ground
// first, checked, and the screen and record put back.
std::string Player::RectangleOnGroundFault(const Action& action) {
    if (!IsRectangle(egadrv::operationTable[action.slot].name)) return "";
    pc::Ega& ega = host_.machine().ega;
    const egadrv::DriverState stateBefore = egadrv::state;
    static const Screen ground = Screen::Ground();
    // The real screen must be copied before the ground covers it. It and the record are put back
    // below even when the call failed, which only skips the comparison.
    const Screen screen = Screen::Of(ega);
    ground.Into(ega);
    std::string fault = CallAside(action);
    if (fault.empty()) fault = DrawnFault(action, stateBefore, ground, Screen::Of(ega));
    screen.Into(ega);
    egadrv::state = stateBefore;
    return fault.empty() ? "" : fault + " on the ground";
}

void Player::Take(const Action& action) {
    pc::Dos& dos = host_.machine().dos;
    if (action.kind == Action::Kind::take) {
        // A segment of 0 means that nothing was allocated; it is not noted and is no fault, since
        // a full memory is a state the stream may reach.
        if (uint16_t segment = dos.Allocate(action.number)) taken_.push_back(segment);
        return;
    }
    // Until no free block is larger than asked, as a script's dos-leave does.
    for (uint16_t segment : host_.LeaveDosMemory(action.number)) taken_.push_back(segment);
}

std::string Player::Check(const Action& action, uint64_t workBefore) {
    pc::Machine& machine = host_.machine();
    std::string where = action.kind == Action::Kind::call ? std::string(egadrv::operationTable[action.slot].name)
                                                          : std::string("a DOS memory change");
    if (!machine.guard.records.empty()) return "guard after " + where + ": " + GuardText(machine.guard);
    // Just the difference since `workBefore` counts, and a call that makes exactly workBound_
    // accesses still passes.
    const uint64_t work = Work(machine.ega) - workBefore;
    if (work > workBound_) return where + " made " + std::to_string(work) + " video accesses and register writes";
    std::string fault = ArenaFault(host_, taken_);
    // Asked only when the arena holds, so that a broken arena is the fault reported.
    if (fault.empty() && action.kind == Action::Kind::call && ReleasesBuffers(action.slot))
        fault = DriverBlocksLeft(host_);
    return fault.empty() ? "" : fault + " (after " + where + ")";
}

}  // namespace calls
