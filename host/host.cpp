#include "host/host.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "driver/frame/operations.h"
#include "host/call.h"
#include "host/hex.h"
#include "host/read_areas.h"

namespace host {

namespace {

// The host's own block: the LoadRecord near its start, argument data above it,
// and the host stack at its top.
constexpr uint16_t hostParagraphs = 0x1000;
constexpr uint16_t recordOffset = 0x0010;
constexpr uint16_t dataStart = 0x0100;
constexpr uint16_t dataEnd = dataStart + Host::dataRoom;
constexpr uint16_t stackTop = 0xFFF0;

// Whether a slot's arguments point at host memory the driver reads (S, Z, D, M):
// only then are its areas worked out for the guard.
constexpr auto readsHost = [] {
    std::array<bool, egadrv::operationCount> reads{};
    for (const egadrv::Operation& op : egadrv::operationTable)
        for (const char* s = op.signature; *s; ++s)
            reads[op.slot] = reads[op.slot] || *s == 'S' || *s == 'Z' || *s == 'D' || *s == 'M';
    return reads;
}();

// At full width: a size cut to 16 bits would pass and write past the host's block.
void CheckRoom(size_t bytes, size_t room) {
    if (bytes > room)
        throw std::length_error("host data area full: " + std::to_string(bytes) + " bytes, " + std::to_string(room) +
                                " left");
}

}  // namespace

const char* TargetName(Target target) {
    switch (target) {
        case Target::native:
            return "native";
        case Target::realmode:
            return "realmode";
        case Target::hle:
            return "hle";
    }
    return "?";
}

int SlotByName(std::string_view name) {
    for (const egadrv::Operation& op : egadrv::operationTable)
        if (name == op.name) return op.slot;
    return -1;
}

Host::Host(std::unique_ptr<Binding> binding) : binding_(std::move(binding)) {
    hostSegment_ = machine_.dos.Allocate(hostParagraphs);
    driverSegment_ = machine_.dos.Allocate(binding_->BlockParagraphs());
    if (hostSegment_ == 0 || driverSegment_ == 0) throw std::runtime_error("no DOS memory for the host and the driver");
    machine_.guard.AddDriverBlock(driverSegment_, binding_->BlockParagraphs());
    binding_->Place(machine_, driverSegment_);
    dataTop_ = dataStart;
    dataLimit_ = dataEnd;
}

uint16_t Host::Load(uint16_t magic, uint16_t colourWord) {
    const uint16_t ax = TryLoad(magic, colourWord);
    const uint16_t interface = loadRecord().interfaceNumber;
    if (interface != egadrv::interfaceNumber)
        throw std::runtime_error("returned with interface number " + Hex4(interface) + ", this host's is " +
                                 Hex4(egadrv::interfaceNumber));
    return ax;
}

uint16_t Host::TryLoad(uint16_t magic, uint16_t colourWord) {
    Far record{hostSegment_, recordOffset};
    for (uint16_t i = 0; i < sizeof(egadrv::LoadRecord); i += 2) machine_.memory.WriteWord(record.linear() + i, 0);
    machine_.memory.WriteWord(record.linear() + offsetof(egadrv::LoadRecord, magic), magic);
    machine_.memory.WriteWord(record.linear() + offsetof(egadrv::LoadRecord, colourCount), colourWord);
    machine_.guard.AllowHostWrite(record.linear(), sizeof(egadrv::LoadRecord));
    machine_.guard.AllowHostRead(record.linear() + offsetof(egadrv::LoadRecord, magic), 2);

    uint16_t sp = stackTop;
    sp = static_cast<uint16_t>(sp - 2);
    machine_.memory.WriteWord(pc::Linear(hostSegment_, sp), record.segment);
    sp = static_cast<uint16_t>(sp - 2);
    machine_.memory.WriteWord(pc::Linear(hostSegment_, sp), record.offset);
    CallResult r = binding_->CallLoad(machine_, hostSegment_, sp);
    machine_.guard.ClearHostWrites();
    machine_.guard.ClearHostReads();
    const egadrv::LoadRecord loaded = loadRecord();
    loaded_ = loaded.interfaceNumber == egadrv::interfaceNumber;
    // A host takes the OperationTable's far pointer once, as the load routine leaves it.
    table_ = {loaded.operationsSegment, loaded.operationsOffset};
    return r.ax;
}

egadrv::LoadRecord Host::loadRecord() const {
    uint32_t at = pc::Linear(hostSegment_, recordOffset);
    return {machine_.ReadWord(at), machine_.ReadWord(at + 2), machine_.ReadWord(at + 4), machine_.ReadWord(at + 6),
            machine_.ReadWord(at + 8)};
}

CallResult Host::Call(uint8_t slot, std::span<const uint16_t> words) {
    if (!loaded_) throw std::logic_error("the driver is called before its load routine");
    if (slot >= egadrv::operationCount) throw std::invalid_argument("no such slot");
    uint16_t entry = machine_.ReadWord(pc::Linear(table_.segment, static_cast<uint16_t>(table_.offset + 2 * slot)));
    uint16_t sp = stackTop;
    for (uint16_t w : words) {
        sp = static_cast<uint16_t>(sp - 2);
        machine_.memory.WriteWord(pc::Linear(hostSegment_, sp), w);
    }
    if (readsHost[slot]) {
        // The words as the driver finds them on the stack, however many were pushed.
        std::array<uint16_t, 16> pushed;
        const uint8_t n = egadrv::operationTable[slot].words();
        for (uint8_t i = 0; i < n; ++i)
            pushed[i] = machine_.ReadWord(pc::Linear(hostSegment_, static_cast<uint16_t>(sp + 2 * (n - 1 - i))));
        for (const HostArea& area : ReadAreas(machine_.memory, slot, std::span(pushed.data(), n))) AllowRead(area);
    }
    CallResult r;
    try {
        r = binding_->CallSlot(machine_, slot, entry, hostSegment_, sp);
    } catch (...) {
        EndCall();
        throw;
    }
    EndCall();
    return r;
}

CallResult Host::Call(std::string_view name, std::initializer_list<uint16_t> words) {
    int slot = SlotByName(name);
    if (slot < 0) throw std::invalid_argument("no operation " + std::string(name));
    return Call(static_cast<uint8_t>(slot), words);
}

// An area past offset 0xFFFF goes on at the start of its segment. One that
// reaches 0xFFFF also takes the byte after it: the real-mode door reads a word
// there with one access, which the emulated CPU, without segment limits,
// makes at the next linear address.
void Host::AllowRead(const HostArea& area) {
    const uint32_t first = std::min<uint32_t>(area.bytes, 0x10000u - area.offset);
    const bool reachesEnd = area.offset + first == 0x10000u;
    machine_.guard.AllowHostRead(pc::Linear(area.segment, area.offset), first + (reachesEnd ? 1 : 0));
    if (first < area.bytes) machine_.guard.AllowHostRead(pc::Linear(area.segment, 0), area.bytes - first);
}

void Host::EndCall() {
    machine_.guard.ClearHostWrites();
    machine_.guard.ClearHostReads();
    dataTop_ = dataStart;
    dataLimit_ = dataEnd;
}

Far Host::Reserve(size_t bytes) {
    CheckRoom(bytes, RoomLeft());
    Far at{hostSegment_, dataTop_};
    dataTop_ = static_cast<uint16_t>(dataTop_ + ((bytes + 1) & ~size_t{1}));
    return at;
}

Far Host::Output(size_t bytes, uint16_t initial) {
    Far at = Reserve(bytes);
    for (size_t i = 0; i < bytes; ++i)
        machine_.memory.WriteByte(at.linear() + static_cast<uint32_t>(i),
                                  static_cast<uint8_t>(i & 1 ? initial >> 8 : initial));
    machine_.guard.AllowHostWrite(at.linear(), static_cast<uint32_t>(bytes));
    return at;
}

Far Host::Place(std::span<const uint8_t> bytes) {
    Far at = Reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) machine_.memory.WriteByte(at.linear() + static_cast<uint32_t>(i), bytes[i]);
    return at;
}

Far Host::PlaceAtEnd(std::span<const uint8_t> bytes) {
    CheckRoom(bytes.size(), RoomLeft());
    const uint16_t size = static_cast<uint16_t>(bytes.size());
    const uint32_t end = pc::Linear(hostSegment_, dataLimit_);  // a paragraph boundary
    for (uint16_t i = 0; i < size; ++i) machine_.memory.WriteByte(end - size + i, bytes[i]);
    // The next one ends at the paragraph below, so that its end is at 0xFFFF too.
    dataLimit_ = static_cast<uint16_t>((dataLimit_ - size) & ~0xFu);
    if (size == 0) return {static_cast<uint16_t>(end >> 4), 0};
    return {static_cast<uint16_t>((end >> 4) - 0x1000), static_cast<uint16_t>(0x10000 - size)};
}

Far Host::PlaceCountedString(std::string_view text) {
    if (text.size() > 255) throw std::length_error("a counted string holds at most 255 characters");
    return Place(StringBytes('S', text));
}

Far Host::PlaceCString(std::string_view text) { return Place(StringBytes('Z', text)); }

Far Host::PlaceWords(std::span<const uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) PutWord(bytes, w);
    return Place(bytes);
}

std::vector<uint16_t> Host::LeaveDosMemory(uint16_t paragraphs) {
    pc::Dos& dos = machine_.dos;
    std::vector<uint16_t> taken;
    for (int tries = 0; tries < 64 && dos.LargestFree() > paragraphs; ++tries) {
        const uint16_t segment = dos.Allocate(static_cast<uint16_t>(dos.LargestFree() - paragraphs - 1));
        if (segment == 0) break;
        taken.push_back(segment);
    }
    return taken;
}

}  // namespace host
