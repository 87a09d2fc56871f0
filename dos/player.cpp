#include "dos/player.h"

#include "dos/services.h"
#include "host/call_list.h"

extern "C" char comConsole[1024];
extern "C" uint16_t comConsoleLength;
extern "C" uint32_t comOldInt21;
extern "C" void comPrintHook();

namespace dos {

uint8_t Stream::Byte() {
    if (at == end) {
        int32_t got = file < 0 ? 0 : Read(file, segment, 0, size);
        if (got <= 0) return overrun = true, 0;
        at = 0;
        end = static_cast<uint16_t>(got);
    }
    return PeekByte(segment, at++);
}

uint16_t Stream::Word() {
    // The low byte is read in a statement of its own to fix the order of the two reads: 34 12
    // gives 0x1234.
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
}

void Stream::Put(uint8_t value) {
    if (segment == 0) return;
    if (!Has(1) && !Flush()) {
        overrun = true;
        return;
    }
    PokeByte(segment, at++, value);
}

bool Stream::Flush() {
    if (file < 0 || !Write(file, segment, 0, at)) return false;
    at = 0;
    return true;
}

void Stream::PutWord(uint16_t value) {
    Put(static_cast<uint8_t>(value));
    Put(static_cast<uint8_t>(value >> 8));
}

namespace {

constexpr uint8_t graphicsMode = 0x0E;
constexpr uint16_t graphicsPorts = 0x3CE;  // Graphics Controller index, data at +1
constexpr uint8_t readMapSelect = 4;
constexpr uint8_t modeRegister = 5;
// Must not exceed the size of FarCall::words in dos/driver.cpp.
constexpr uint8_t maxWords = 13;
constexpr uint8_t slotCount = 52;
constexpr uint8_t closeGraphicsSlot = 1;

// Mode 0 makes a read return the bytes of a single plane, the one named in the read map register.
// Callers select plane 0 again when done.
void SelectRead(uint8_t plane) {
    OutByte(graphicsPorts, modeRegister);
    OutByte(graphicsPorts + 1, 0);
    OutByte(graphicsPorts, readMapSelect);
    OutByte(graphicsPorts + 1, plane);
}

// Outside graphics mode video memory holds no planes: the pixel is the last
// graphics screen's, as the dump's planes are, or 0 before the first.
uint8_t Pixel(const Player& player, uint16_t x, uint16_t y) {
    // Eighty bytes a row, leftmost pixel in the top bit: x 100, y 10 is byte 812, bit 0x08.
    uint16_t offset = static_cast<uint16_t>(y * 80 + x / 8);
    uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    bool graphics = VideoMode() == graphicsMode;
    if (!graphics && !player.planesTaken) return 0;
    uint8_t value = 0;
    for (uint8_t plane = 0; plane < calls::planeCount; ++plane) {
        uint8_t byte;
        if (graphics) {
            SelectRead(plane);
            byte = PeekByte(0xA000, offset);
        } else {
            byte = PeekByte(player.planes, static_cast<uint16_t>(plane * calls::planeBytes + offset));
        }
        // Plane n gives bit n of the colour: set in planes 0 and 2, the pixel is 5.
        if (byte & bit) value = static_cast<uint8_t>(value | 1 << plane);
    }
    if (graphics) SelectRead(0);
    return value;
}

// The image a capture record points at, as the call left it: later calls may
// use the ScratchBuffer for something else.
void PutCapture(Player& player, uint16_t recordAt) {
    uint16_t offset = PeekWord(player.data.segment, recordAt);
    uint16_t segment = PeekWord(player.data.segment, static_cast<uint16_t>(recordAt + 2));
    uint16_t bytes = segment == 0 ? 0 : calls::captureBytes;
    player.dump.PutWord(bytes);
    for (uint16_t b = 0; b < bytes; ++b) player.dump.Put(PeekByte(segment, static_cast<uint16_t>(offset + b)));
}

// Pieces go into the data block and are pushed as far pointers; the output
// windows are read back after the call. False after a failure reply.
bool Call(Player& player) {
    uint8_t slot = player.list.Byte();
    uint8_t bytesRemoved = player.list.Byte();
    uint8_t pieces = player.list.Byte();
    uint16_t words[maxWords];
    uint8_t count = 0;
    uint16_t outputAt[4];
    uint16_t outputSize[4];
    uint8_t outputs = 0;
    bool captures = false;
    uint16_t recordAt = 0;  // the capture record's window
    player.data.at = 0;
    for (uint8_t i = 0; i < pieces && !player.list.overrun; ++i) {
        uint8_t kind = player.list.Byte();
        if (kind == calls::word) {
            if (count == maxWords) return Fail(player, "too many words for one call"), false;
            words[count++] = player.list.Word();
            continue;
        }
        uint16_t size = player.list.Word();
        if (count + 2 > maxWords || outputs == 4) return Fail(player, "too many pieces for one call"), false;
        if (!player.data.Has(size)) return Fail(player, "the call's data do not fit in the host's block"), false;
        uint16_t at = player.data.at;
        for (uint16_t b = 0; b < size; ++b) player.data.Put(player.list.Byte());
        if (player.data.at & 1) player.data.Put(0);
        if (kind == calls::capture) {
            captures = true;
            recordAt = at;
        }
        if (kind != calls::data) {
            outputAt[outputs] = at;
            outputSize[outputs++] = size;
        }
        words[count++] = player.data.segment;
        words[count++] = at;
    }
    if (player.list.overrun) return Fail(player, "the call list ends inside a record"), false;
    if (slot >= slotCount) return Fail(player, "a call to a slot the OperationTable does not have"), false;
    if (slot == closeGraphicsSlot) TakePlanes(player);  // after it video memory means nothing
    egadrv_host::CallOutcome out = egadrv_host::CallSlot(player.driver, slot, words, count, bytesRemoved);
    if (out.fault) return Fail(player, out.fault), false;
    player.dump.Put(calls::ok);
    player.dump.PutWord(out.ax);
    player.dump.PutWord(out.dx);
    for (uint8_t i = 0; i < outputs; ++i)
        for (uint16_t b = 0; b < outputSize[i]; ++b)
            player.dump.Put(PeekByte(player.data.segment, static_cast<uint16_t>(outputAt[i] + b)));
    if (captures) PutCapture(player, recordAt);
    return true;
}

bool Record(Player& player, uint8_t kind) {
    switch (kind) {
        case calls::load: {
            uint16_t magic = player.list.Word();
            if (egadrv_host::Start(player.driver, magic) != egadrv_host::Error::none)
                return Fail(player, player.driver.fault), false;
            player.loaded = true;
            player.dump.Put(calls::ok);
            player.dump.PutWord(player.driver.memoryNeed);
            return true;
        }
        case calls::call:
            return Call(player);
        case calls::pixel: {
            uint16_t x = player.list.Word();
            uint16_t y = player.list.Word();
            if (x >= 640 || y >= 200) return Fail(player, "a pixel outside the screen"), false;
            player.dump.Put(calls::ok);
            player.dump.Put(Pixel(player, x, y));
            return true;
        }
        case calls::dosTake: {
            uint16_t largest;
            uint16_t segment = Allocate(player.list.Word(), largest);
            player.dump.Put(calls::ok);
            player.dump.Put(segment != 0);
            player.dump.PutWord(LargestFree());
            return true;
        }
        case calls::dosLeave: {
            uint16_t paragraphs = player.list.Word();
            uint16_t largest = LargestFree();
            for (int tries = 0; tries < 64 && largest > paragraphs; ++tries) {
                uint16_t ignored;
                if (Allocate(static_cast<uint16_t>(largest - paragraphs - 1), ignored) == 0) break;
                largest = LargestFree();
            }
            player.dump.Put(calls::ok);
            player.dump.PutWord(largest);
            return true;
        }
        default:
            return Fail(player, "an unknown record in the call list"), false;
    }
}

// The text the record printed through DOS, then a fresh console.
void PutConsole(Player& player) {
    uint16_t n = comConsoleLength;
    player.dump.PutWord(n);
    for (uint16_t i = 0; i < n; ++i) player.dump.Put(static_cast<uint8_t>(comConsole[i]));
    // Without this the next record's reply would repeat this text.
    comConsoleLength = 0;
}

}  // namespace

// The screen as it is now, kept in case graphics ends before the run does.
void TakePlanes(Player& player) {
    // Outside graphics mode an earlier copy is left as it is, so a call after graphics has closed
    // does no harm to it.
    if (VideoMode() != graphicsMode) return;
    for (uint8_t plane = 0; plane < calls::planeCount; ++plane) {
        SelectRead(plane);
        // Planes lie one after another: plane 3 starts at 48,000 and ends at 63,999, still a
        // 16-bit offset.
        uint16_t base = static_cast<uint16_t>(plane * calls::planeBytes);
        for (uint16_t i = 0; i < calls::planeBytes; ++i)
            PokeByte(player.planes, static_cast<uint16_t>(base + i), PeekByte(0xA000, i));
    }
    SelectRead(0);
    player.planesTaken = true;
}

void Fail(Player& player, const char* message) {
    player.dump.Put(calls::failed);
    // The length goes into the dump as one byte, so the text there is cut at 250; standard output
    // gets all of it.
    uint8_t n = static_cast<uint8_t>(Length(message) > 250 ? 250 : Length(message));
    player.dump.Put(n);
    for (uint8_t i = 0; i < n; ++i) player.dump.Put(static_cast<uint8_t>(message[i]));
    Print("call list record ");
    PrintHex(player.record);
    Print(": ");
    Print(message);
    Print("\r\n");
}

namespace {

void PlayRecords(Player& player) {
    for (const char c : calls::listMagic)
        if (player.list.Byte() != static_cast<uint8_t>(c)) return Fail(player, "not a call list");
    for (;;) {
        uint8_t kind = player.list.Byte();
        // Tested before `kind` is used, because the 0 read past the end is not a record.
        if (player.list.overrun) return Fail(player, "the call list has no end record");
        if (kind == calls::end) return;
        if (kind == calls::load && player.loaded) {
            // The magic word still has to be read, or it would be taken for the next record's
            // kind.
            player.list.Word();  // the driver is loaded once
            continue;
        }
        if (!Record(player, kind)) return;
        // Call tests this itself before it reaches the driver; the other kinds read zeros past the
        // end and are caught here.
        if (player.list.overrun) return Fail(player, "the call list ends inside a record");
        PutConsole(player);
        // A full dump ends the run without a failure reply, which would not fit either; the caller
        // sees `dump.overrun`.
        if (player.dump.overrun) return;
        ++player.record;
    }
}

}  // namespace

void Play(Player& player) {
    comOldInt21 = GetVector(0x21);
    SetVector(0x21, static_cast<uint32_t>(OwnSegment()) << 16 | NearOffset(reinterpret_cast<void*>(comPrintHook)));
    PlayRecords(player);
    SetVector(0x21, comOldInt21);
}

// A few KiB at a time: what the list's buffer takes is the scripts' DOS memory.
constexpr uint16_t listParagraphs = 0x100;

const char* OpenList(const char* file, Stream& list) {
    list = {};
    uint16_t largest;
    if ((list.file = Open(file)) < 0) return "cannot open the call list";
    list.segment = Allocate(listParagraphs, largest);
    list.size = listParagraphs * 16;
    if (list.segment != 0) return nullptr;
    CloseList(list);
    return "no memory for the call list";
}

void CloseList(Stream& list) {
    if (list.file >= 0) Close(list.file);
    if (list.segment) Free(list.segment);
    list = {};
}

bool TakeBlocks(Player& player) {
    uint16_t largest;
    // 0x1000 paragraphs are 64 KiB; the size stops at 0xFFF0 so that offsets cannot wrap to 0.
    player.data.segment = Allocate(0x1000, largest);
    player.data.size = 0xFFF0;
    player.planes = Allocate(calls::planeCount * calls::planeBytes / 16, largest);
    return player.data.segment != 0 && player.planes != 0;
}

}  // namespace dos
