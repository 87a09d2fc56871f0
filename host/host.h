// The host side of the driver: what a drawing program does to load and call it.
//
// A Host owns a fresh Machine, keeps its own DOS block (LoadRecord, argument data
// and its stack), places the driver in a DOS block of the driver's memory need,
// far-calls the load routine with a LoadRecord and then calls slots by pushing
// their words on its stack, first argument first. The target decides what answers
// the far call: the native driver compiled into this program, or `egadrv.drv` on
// the emulated CPU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/frame/load_record.h"
#include "host/link_map.h"
#include "mz/mz_file.h"
#include "pc/cpu.h"
#include "pc/machine.h"

namespace host {

struct HostArea;  // host/read_areas.h

// hle: egadrv.drv on the emulated CPU with every call into it run by the
// native driver (host/hle.h).
enum class Target { native, realmode, hle };
const char* TargetName(Target target);

struct Far {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint32_t linear() const { return pc::Linear(segment, offset); }
};

struct CallResult {
    uint16_t ax = 0;
    uint16_t dx = 0;
    uint16_t bytesRemoved = 0;
};

// A driver call that could not complete (a CPU fault, a stray interrupt, a run
// past the instruction bound, a broken calling convention).
struct CallError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What answers the host's far calls.
class Binding {
  public:
    virtual ~Binding() = default;
    // Paragraphs the driver's block must have before the load routine runs.
    virtual uint16_t BlockParagraphs() const = 0;
    // Puts the driver into its block at `segment`.
    virtual void Place(pc::Machine& machine, uint16_t segment) = 0;
    // Far call to the load routine (segment:0) with the far pointer pushed on the
    // host stack at ss:sp; returns AX and the bytes removed.
    virtual CallResult CallLoad(pc::Machine& machine, uint16_t ss, uint16_t sp) = 0;
    // Far call to segment:entryOffset, the slot's table word, with the argument
    // words on the host stack at ss:sp (the last argument at sp).
    virtual CallResult CallSlot(pc::Machine& machine, uint8_t slot, uint16_t entryOffset, uint16_t ss, uint16_t sp) = 0;
};

std::unique_ptr<Binding> MakeNativeBinding();
// Reads and checks the driver file; throws std::runtime_error naming what is
// wrong. `highLevel`: the calls into an image of this build run natively.
std::unique_ptr<Binding> MakeRealModeBinding(const std::string& driverFile, bool highLevel = false);
// A file already read, whose calls end after `instructionBound` instructions;
// with the layout its map gives, writes into its code, constants or stack
// guard zone are guard records.
std::unique_ptr<Binding> MakeRealModeBinding(mz::DriverFile file,
                                             uint64_t instructionBound = pc::Cpu::defaultInstructionBound,
                                             std::optional<ImageLayout> layout = std::nullopt, bool highLevel = false);
// The egadrv.drv of this build.
std::string DefaultDriverFile();
// Whether this build made egadrv.drv and the DOS programs: a build without the
// 16-bit toolchain makes neither.
bool RealModeBuilt();

class Host {
  public:
    explicit Host(Target target, const std::string& driverFile = "");
    explicit Host(std::unique_ptr<Binding> binding);

    pc::Machine& machine() { return machine_; }
    uint16_t driverSegment() const { return driverSegment_; }
    uint16_t driverParagraphs() const { return binding_->BlockParagraphs(); }
    uint16_t hostSegment() const { return hostSegment_; }

    // Fills a LoadRecord with `magic` (the word at +8 with `colourWord`), far-calls
    // the load routine and returns its AX. A record left without this host's
    // interface number throws: no slot of another table can be called.
    uint16_t Load(uint16_t magic = 0xA55A, uint16_t colourWord = 0);
    // The same call, its AX returned whatever the record holds after it.
    uint16_t TryLoad(uint16_t magic = 0xA55A, uint16_t colourWord = 0);
    egadrv::LoadRecord loadRecord() const;

    // Calls a slot with its argument words, first argument first. Host output
    // words handed over in `words` must have been made with Output().
    CallResult Call(uint8_t slot, std::span<const uint16_t> words);
    CallResult Call(uint8_t slot, std::initializer_list<uint16_t> words) {
        return Call(slot, std::span<const uint16_t>(words.begin(), words.size()));
    }
    CallResult Call(std::string_view name, std::initializer_list<uint16_t> words);

    // Bytes of the host's data area, where the next call's output windows and
    // data lie, each from an even offset. What does not fit in the room left is
    // a std::length_error, never a shorter block.
    static constexpr size_t dataRoom = 0xDF00;

    // Host memory for the next call; reused after that call returns.
    Far Output(size_t bytes, uint16_t initial = 0);  // a window the driver may write
    Far Place(std::span<const uint8_t> bytes);
    Far PlaceCountedString(std::string_view text);
    Far PlaceCString(std::string_view text);
    Far PlaceWords(std::span<const uint16_t> words);
    // Places the bytes so that they end where the host's data area ends and their
    // far pointer has its last byte at offset 0xFFFF: reading past them wraps to
    // the start of the segment on either target.
    Far PlaceAtEnd(std::span<const uint8_t> bytes);

    // Takes DOS blocks until no free block is larger than `paragraphs` (each
    // block taken costs a paragraph more for its control block); the segments
    // taken, in order.
    std::vector<uint16_t> LeaveDosMemory(uint16_t paragraphs);

    uint8_t ReadByte(Far at) const { return machine_.ReadByte(at.linear()); }
    uint16_t ReadWord(Far at) const { return machine_.ReadWord(at.linear()); }

  private:
    Far Reserve(size_t bytes);
    void AllowRead(const HostArea& area);
    size_t RoomLeft() const { return static_cast<size_t>(dataLimit_ - dataTop_); }
    void EndCall();

    pc::Machine machine_;
    std::unique_ptr<Binding> binding_;
    uint16_t hostSegment_ = 0;
    uint16_t driverSegment_ = 0;
    uint16_t dataTop_ = 0;
    uint16_t dataLimit_ = 0;  // data placed at the end lies from here up
    bool loaded_ = false;
    Far table_;  // the OperationTable, as the last load left the LoadRecord
};

// Looks a slot up by its operation name; -1 when there is none.
int SlotByName(std::string_view name);

}  // namespace host
