// Instances on the embedder's machine: the binding that
// hands the host's calls to the driver's copy over callbacks, and the script
// session over it.
//
// The host side is the one of the model's instances, with its block in the
// model's memory; the embedder lends a block of 64 KiB for it. Before a call
// the binding writes what the driver may read of the host's block (the
// LoadRecord, the call's data and output windows) to the same offsets of the
// embedder's block and points the call's far pointers there; after it, it
// reads the LoadRecord and the windows back. Far pointers elsewhere (the
// ScratchBuffer, say) are the embedder's already and pass unchanged.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "driver/frame/load_record.h"
#include "driver/frame/operations.h"
#include "egadrv/egadrv.h"
#include "host/call.h"
#include "host/read_areas.h"
#include "host/script/runner.h"
#include "lib/instance.h"

namespace lib {
namespace {

using copy::Machine;
using host::Far;

constexpr uint32_t blockBytes = 0x10000;

// `bytes` from `at` on, its offset wrapping in the segment; each piece that
// does not wrap in one block call where the embedder gave one.
template <typename Piece>
void Pieces(Far at, uint32_t bytes, Piece piece) {
    for (uint32_t done = 0; done < bytes;) {
        const uint16_t offset = static_cast<uint16_t>(at.offset + done);
        const uint32_t count = std::min<uint32_t>({bytes - done, 0x10000u - offset, 0xFFFFu});
        piece(Far{at.segment, offset}, done, static_cast<uint16_t>(count));
        done += count;
    }
}

void WriteEmbedder(const egadrv_machine_callbacks& c, Far at, const uint8_t* bytes, uint32_t count) {
    Pieces(at, count, [&](Far to, uint32_t done, uint16_t n) {
        if (c.far_write_block != nullptr) return c.far_write_block(c.user, to.segment, to.offset, bytes + done, n);
        for (uint16_t i = 0; i < n; ++i)
            c.far_write(c.user, to.segment, static_cast<uint16_t>(to.offset + i), bytes[done + i]);
    });
}

void ReadEmbedder(const egadrv_machine_callbacks& c, Far at, uint8_t* bytes, uint32_t count) {
    Pieces(at, count, [&](Far from, uint32_t done, uint16_t n) {
        if (c.far_read_block != nullptr) return c.far_read_block(c.user, from.segment, from.offset, bytes + done, n);
        for (uint16_t i = 0; i < n; ++i)
            bytes[done + i] = c.far_read(c.user, from.segment, static_cast<uint16_t>(from.offset + i));
    });
}

// The host's block at `hostSegment` of the model's memory and at the
// embedder's host_segment.
struct Blocks {
    uint16_t host;
    uint16_t embedder;

    bool Holds(Far at) const { return at.linear() - pc::Linear(host, 0) < blockBytes; }
    Far Moved(Far at) const {
        return Holds(at) ? Far{static_cast<uint16_t>(at.segment - host + embedder), at.offset} : at;
    }
};

class CallbacksBinding : public host::Binding {
  public:
    explicit CallbacksBinding(Machine& machine) : machine_(machine) {}

    uint16_t BlockParagraphs() const override { return EGADRV_DRIVER_PARAGRAPHS; }
    void Place(pc::Machine&, uint16_t) override {}

    host::CallResult CallLoad(pc::Machine& model, uint16_t ss, uint16_t sp) override {
        const Far record = {model.ReadWord(pc::Linear(ss, static_cast<uint16_t>(sp + 2))),
                            model.ReadWord(pc::Linear(ss, sp))};
        const Blocks blocks = BlocksOf(ss);
        ToEmbedder(model, blocks, record, sizeof(egadrv::LoadRecord));
        const Far moved = blocks.Moved(record);
        uint16_t ax;
        {
            const auto turn = record_.Enter(machine_);
            ax = copy::Load(moved.segment, moved.offset);
        }
        FromEmbedder(model, blocks, record, sizeof(egadrv::LoadRecord));
        return {ax, 0, 4};
    }

    host::CallResult CallSlot(pc::Machine& model, uint8_t slot, uint16_t, uint16_t ss, uint16_t sp) override {
        const egadrv::Operation& op = egadrv::operationTable[slot];
        const Blocks blocks = BlocksOf(ss);
        uint16_t words[16] = {};
        const uint8_t n = op.words();
        for (uint8_t i = 0; i < n; ++i)
            words[i] = model.ReadWord(pc::Linear(ss, static_cast<uint16_t>(sp + 2 * (n - 1 - i))));
        for (const host::HostArea& area : host::ReadAreas(model.memory, slot, std::span(words, n)))
            ToEmbedder(model, blocks, {area.segment, area.offset}, area.bytes);

        // The far pointers moved to the embedder's block, the windows with them.
        uint16_t moved[16];
        std::copy(words, words + n, moved);
        Far windows[2];
        uint16_t windowBytes[2];
        size_t windowCount = 0;
        for (size_t i = 0, k = 0; op.signature[k] != 0; ++k) {
            const char letter = op.signature[k];
            if (letter == 'w' || letter == 'b') {
                ++i;
                continue;
            }
            const Far at = {words[i], words[i + 1]};
            const Far to = blocks.Moved(at);
            moved[i] = to.segment;
            if (const uint16_t bytes = host::OutputBytes(letter); bytes != 0 && windowCount < 2) {
                ToEmbedder(model, blocks, at, bytes);
                windows[windowCount] = at;
                windowBytes[windowCount++] = bytes;
            }
            i += 2;
        }
        uint32_t r;
        {
            const auto turn = record_.Enter(machine_);
            r = copy::Dispatch(slot, moved);
        }
        for (size_t w = 0; w < windowCount; ++w) FromEmbedder(model, blocks, windows[w], windowBytes[w]);
        return {static_cast<uint16_t>(r), static_cast<uint16_t>(r >> 16), static_cast<uint8_t>(2 * n)};
    }

  private:
    // The host's stack lies in its block.
    Blocks BlocksOf(uint16_t ss) const { return {ss, machine_.callbacks.host_segment}; }

    // The bytes of the host's block from `at` on, in the model and the
    // embedder's memory alike; what lies outside it is left alone.
    void ToEmbedder(const pc::Machine& model, const Blocks& blocks, Far at, uint32_t bytes) {
        if (!blocks.Holds(at)) return;
        std::vector<uint8_t> data(bytes);
        Pieces(at, bytes, [&](Far from, uint32_t done, uint16_t count) {
            for (uint16_t i = 0; i < count; ++i)
                data[done + i] = model.ReadByte(pc::Linear(from.segment, static_cast<uint16_t>(from.offset + i)));
        });
        WriteEmbedder(machine_.callbacks, blocks.Moved(at), data.data(), bytes);
    }
    void FromEmbedder(pc::Machine& model, const Blocks& blocks, Far at, uint32_t bytes) {
        if (!blocks.Holds(at)) return;
        std::vector<uint8_t> data(bytes);
        ReadEmbedder(machine_.callbacks, blocks.Moved(at), data.data(), bytes);
        Pieces(at, bytes, [&](Far to, uint32_t done, uint16_t count) {
            for (uint16_t i = 0; i < count; ++i)
                model.memory.WriteByte(pc::Linear(to.segment, static_cast<uint16_t>(to.offset + i)), data[done + i]);
        });
    }

    Machine& machine_;
    CopyRecord record_;
};

// int 21h function 48h: the block's segment, or 0 and the largest free block.
uint16_t DosAllocate(const egadrv_machine_callbacks& c, uint16_t paragraphs, uint16_t& largest) {
    egadrv_regs regs = {0x4800, paragraphs, 0, 0, 0, c.load_segment, 0};
    c.int21(c.user, &regs);
    largest = regs.bx;
    return regs.carry ? 0 : regs.ax;
}

// A script on the embedder's machine: its pixels through the pixel
// callback, its DOS through int 21h, no guard.
class CallbacksSession : public script::Session {
  public:
    explicit CallbacksSession(egadrv_instance* instance) : instance_(instance), c_(instance->machine->callbacks) {}

    uint16_t Load(uint16_t magic) override { return instance_->host.Load(magic); }
    host::CallResult Call(const script::Statement& call, std::vector<std::vector<uint8_t>>& outputs) override {
        return host::CallWithPieces(instance_->host, call.slot, call.pieces, host::Placing::next, outputs);
    }
    int Pixel(int x, int y) override {
        if (c_.pixel == nullptr)
            throw std::runtime_error("expect pixel: the embedder's machine gave no pixel callback");
        return c_.pixel(c_.user, x, y);
    }
    const std::string& Console() override { return instance_->machine->console; }
    bool DosTake(uint16_t paragraphs, uint16_t& largest) override { return DosAllocate(c_, paragraphs, largest) != 0; }
    uint16_t DosLeave(uint16_t paragraphs) override {
        uint16_t largest = 0;
        DosAllocate(c_, 0xFFFF, largest);
        for (int tries = 0; tries < 64 && largest > paragraphs; ++tries) {
            uint16_t unused;
            if (DosAllocate(c_, static_cast<uint16_t>(largest - paragraphs - 1), unused) == 0) break;
            DosAllocate(c_, 0xFFFF, largest);
        }
        return largest;
    }
    const std::vector<std::string>& GuardRecords() override { return none_; }
    std::vector<uint8_t> HostBytes(uint16_t segment, uint16_t offset, uint16_t count) override {
        std::vector<uint8_t> bytes(count);
        ReadHost(instance_, {segment, offset}, bytes.data(), count);
        return bytes;
    }

  private:
    egadrv_instance* instance_;
    const egadrv_machine_callbacks& c_;
    const std::vector<std::string> none_;
};

}  // namespace

CopyRecord::~CopyRecord() {
    const auto turn = TakeTurn();
    if (holder == this) holder = nullptr;
}

void CopyRecord::Reset() {
    const auto turn = TakeTurn();
    if (holder == this) holder = nullptr;
    bytes_ = copy::FreshRecord();
}

std::unique_lock<std::mutex> CopyRecord::Enter(copy::Machine& machine) {
    auto turn = TakeTurn();
    if (holder != this) {
        if (holder != nullptr) copy::SaveRecord(holder->bytes_);
        copy::RestoreRecord(bytes_);
        holder = this;
    }
    copy::Bind(machine);
    return turn;
}

std::unique_ptr<host::Binding> MakeCallbacksBinding(copy::Machine& machine) {
    return std::make_unique<CallbacksBinding>(machine);
}

std::unique_ptr<script::Session> MakeCallbacksSession(egadrv_instance* instance) {
    return std::make_unique<CallbacksSession>(instance);
}

void ReadHost(const egadrv_instance* instance, Far at, uint8_t* bytes, size_t size) {
    host::Host& model = const_cast<egadrv_instance*>(instance)->host;
    const Blocks blocks = {model.hostSegment(), instance->machine->callbacks.host_segment};
    for (size_t i = 0; i < size; ++i) {
        const uint32_t linear = at.linear() + static_cast<uint32_t>(i);
        const Far from = {static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 15)};
        if (blocks.Holds(from))
            bytes[i] = model.ReadByte(from);
        else
            ReadEmbedder(instance->machine->callbacks, from, bytes + i, 1);
    }
}

}  // namespace lib
