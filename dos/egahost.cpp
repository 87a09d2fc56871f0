// egahost.com: a drawing host reduced to its calls. It loads EGADRV.DRV as a
// host does, carries out the call list CALLS.BIN (host/call_list.h) one record
// at a time, and writes what came back, with the four planes, to DUMP.BIN.
//
// The dump is kept in memory and written at the end, so a run that hangs
// leaves no dump rather than half of one. A call that breaks the calling
// convention stops the run: its reply names what it broke, and so does the
// line on standard output.
#include "dos/driver.h"
#include "dos/services.h"
#include "host/call_list.h"

extern "C" char comConsole[1024];
extern "C" uint16_t comConsoleLength;
extern "C" uint32_t comOldInt21;
extern "C" void comPrintHook();

namespace {

constexpr uint8_t graphicsMode = 0x0E;
constexpr uint16_t graphicsPorts = 0x3CE;  // Graphics Controller index, data at +1
constexpr uint8_t readMapSelect = 4;
constexpr uint8_t modeRegister = 5;
constexpr uint8_t maxWords = 13;

// A block of DOS memory written or read from its start.
struct Stream {
    uint16_t segment = 0;
    uint16_t size = 0;
    uint16_t at = 0;
    bool overrun = false;

    bool Has(uint16_t bytes) const { return bytes <= size && at <= size - bytes; }
    uint8_t Byte() {
        if (!Has(1)) return overrun = true, 0;
        return dos::PeekByte(segment, at++);
    }
    uint16_t Word() {
        uint16_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    void Put(uint8_t value) {
        if (!Has(1)) {
            overrun = true;
            return;
        }
        dos::PokeByte(segment, at++, value);
    }
    void PutWord(uint16_t value) {
        Put(static_cast<uint8_t>(value));
        Put(static_cast<uint8_t>(value >> 8));
    }
};

struct Host {
    dos::Driver driver;
    Stream list;          // the call list
    Stream dump;          // replies, written at the end
    Stream data;          // host memory for a call's pieces
    uint16_t planes = 0;  // the last graphics screen, 4 x 16,000 bytes
    bool planesTaken = false;
    uint16_t record = 0;
};

void SelectRead(uint8_t plane) {
    dos::OutByte(graphicsPorts, modeRegister);
    dos::OutByte(graphicsPorts + 1, 0);
    dos::OutByte(graphicsPorts, readMapSelect);
    dos::OutByte(graphicsPorts + 1, plane);
}

uint8_t Pixel(uint16_t x, uint16_t y) {
    uint16_t offset = static_cast<uint16_t>(y * 80 + x / 8);
    uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    uint8_t value = 0;
    for (uint8_t plane = 0; plane < calls::planeCount; ++plane) {
        SelectRead(plane);
        if (dos::PeekByte(0xA000, offset) & bit) value = static_cast<uint8_t>(value | 1 << plane);
    }
    SelectRead(0);
    return value;
}

// The screen as it is now, kept in case graphics ends before the run does.
void TakePlanes(Host& host) {
    if (dos::VideoMode() != graphicsMode) return;
    for (uint8_t plane = 0; plane < calls::planeCount; ++plane) {
        SelectRead(plane);
        uint16_t base = static_cast<uint16_t>(plane * calls::planeBytes);
        for (uint16_t i = 0; i < calls::planeBytes; ++i)
            dos::PokeByte(host.planes, static_cast<uint16_t>(base + i), dos::PeekByte(0xA000, i));
    }
    SelectRead(0);
    host.planesTaken = true;
}

void Fail(Host& host, const char* message) {
    host.dump.Put(calls::failed);
    uint8_t n = static_cast<uint8_t>(dos::Length(message) > 250 ? 250 : dos::Length(message));
    host.dump.Put(n);
    for (uint8_t i = 0; i < n; ++i) host.dump.Put(static_cast<uint8_t>(message[i]));
    dos::Print("egahost: record ");
    dos::PrintHex(host.record);
    dos::Print(": ");
    dos::Print(message);
    dos::Print("\r\n");
}

// Pieces go into the data block and are pushed as far pointers; the output
// windows are read back after the call. False after a failure reply.
bool Call(Host& host) {
    uint8_t slot = host.list.Byte();
    uint8_t bytesRemoved = host.list.Byte();
    uint8_t pieces = host.list.Byte();
    uint16_t words[maxWords];
    uint8_t count = 0;
    uint16_t outputAt[4];
    uint16_t outputSize[4];
    uint8_t outputs = 0;
    host.data.at = 0;
    for (uint8_t i = 0; i < pieces && !host.list.overrun; ++i) {
        uint8_t kind = host.list.Byte();
        if (kind == calls::word) {
            if (count == maxWords) return Fail(host, "too many words for one call"), false;
            words[count++] = host.list.Word();
            continue;
        }
        uint16_t size = host.list.Word();
        if (count + 2 > maxWords || outputs == 4) return Fail(host, "too many pieces for one call"), false;
        if (!host.data.Has(size)) return Fail(host, "the call's data do not fit in the host's block"), false;
        uint16_t at = host.data.at;
        for (uint16_t b = 0; b < size; ++b) host.data.Put(host.list.Byte());
        if (host.data.at & 1) host.data.Put(0);
        if (kind == calls::output) {
            outputAt[outputs] = at;
            outputSize[outputs++] = size;
        }
        words[count++] = host.data.segment;
        words[count++] = at;
    }
    if (host.list.overrun) return Fail(host, "the call list ends inside a record"), false;
    if (slot == 1) TakePlanes(host);  // CloseGraphics: after it video memory means nothing
    dos::CallOutcome out = dos::CallDriver(host.driver, slot, words, count, bytesRemoved);
    if (out.fault) return Fail(host, out.fault), false;
    host.dump.Put(calls::ok);
    host.dump.PutWord(out.ax);
    host.dump.PutWord(out.dx);
    for (uint8_t i = 0; i < outputs; ++i)
        for (uint16_t b = 0; b < outputSize[i]; ++b)
            host.dump.Put(dos::PeekByte(host.data.segment, static_cast<uint16_t>(outputAt[i] + b)));
    return true;
}

bool Record(Host& host, uint8_t kind) {
    switch (kind) {
        case calls::load: {
            uint16_t magic = host.list.Word();
            dos::CallOutcome out = dos::LoadDriver(host.driver, magic);
            if (out.fault) return Fail(host, out.fault), false;
            host.dump.Put(calls::ok);
            host.dump.PutWord(out.ax);
            return true;
        }
        case calls::call:
            return Call(host);
        case calls::pixel: {
            uint16_t x = host.list.Word();
            uint16_t y = host.list.Word();
            if (x >= 640 || y >= 200) return Fail(host, "a pixel outside the screen"), false;
            host.dump.Put(calls::ok);
            host.dump.Put(Pixel(x, y));
            return true;
        }
        case calls::dosTake: {
            uint16_t largest;
            uint16_t segment = dos::Allocate(host.list.Word(), largest);
            host.dump.Put(calls::ok);
            host.dump.Put(segment != 0);
            host.dump.PutWord(dos::LargestFree());
            return true;
        }
        case calls::dosLeave: {
            uint16_t paragraphs = host.list.Word();
            uint16_t largest = dos::LargestFree();
            for (int tries = 0; tries < 64 && largest > paragraphs; ++tries) {
                uint16_t ignored;
                if (dos::Allocate(static_cast<uint16_t>(largest - paragraphs - 1), ignored) == 0) break;
                largest = dos::LargestFree();
            }
            host.dump.Put(calls::ok);
            host.dump.PutWord(largest);
            return true;
        }
        default:
            return Fail(host, "an unknown record in the call list"), false;
    }
}

// The text the record printed through DOS, then a fresh console.
void PutConsole(Host& host) {
    uint16_t n = comConsoleLength;
    host.dump.PutWord(n);
    for (uint16_t i = 0; i < n; ++i) host.dump.Put(static_cast<uint8_t>(comConsole[i]));
    comConsoleLength = 0;
}

void Run(Host& host) {
    for (const char c : calls::listMagic)
        if (host.list.Byte() != static_cast<uint8_t>(c)) return Fail(host, "CALLS.BIN is not a call list");
    for (;;) {
        uint8_t kind = host.list.Byte();
        if (host.list.overrun) return Fail(host, "the call list has no end record");
        if (kind == calls::end) return;
        if (!Record(host, kind)) return;
        if (host.list.overrun) return Fail(host, "the call list ends inside a record");
        PutConsole(host);
        if (host.dump.overrun) return;
        ++host.record;
    }
}

// Reads a whole file into a block of its own.
const char* ReadList(Stream& list) {
    int handle = dos::Open(calls::listFile);
    if (handle < 0) return "cannot open CALLS.BIN";
    int32_t size = dos::FileSize(handle);
    const char* fault = nullptr;
    uint16_t largest;
    if (size < 0 || size > 0xFFF0)
        fault = "CALLS.BIN is larger than 64 KiB";
    else if ((list.segment = dos::Allocate(static_cast<uint16_t>((size + 15) / 16 + 1), largest)) == 0)
        fault = "no memory for the call list";
    else if (dos::Read(handle, list.segment, 0, static_cast<uint16_t>(size)) != size)
        fault = "cannot read CALLS.BIN";
    list.size = static_cast<uint16_t>(size);
    dos::Close(handle);
    return fault;
}

bool WriteDump(Host& host) {
    int handle = dos::Create(calls::dumpFile);
    if (handle < 0) return false;
    bool ok = dos::Write(handle, host.dump.segment, 0, host.dump.at);
    uint8_t taken = host.planesTaken;
    ok = ok && dos::Write(handle, dos::OwnSegment(), dos::NearOffset(&taken), 1);
    for (uint8_t plane = 0; ok && host.planesTaken && plane < calls::planeCount; ++plane)
        ok = dos::Write(handle, host.planes, static_cast<uint16_t>(plane * calls::planeBytes), calls::planeBytes);
    dos::Close(handle);
    return ok;
}

Host host;

}  // namespace

extern "C" __attribute__((regparm(3))) int comMain() {
    uint16_t largest;
    const char* fault = ReadList(host.list);
    host.dump.segment = dos::Allocate(0x1000, largest);
    host.dump.size = 0xFFF0;
    host.data.segment = dos::Allocate(0x1000, largest);
    host.data.size = 0xFFF0;
    host.planes = dos::Allocate(calls::planeCount * calls::planeBytes / 16, largest);
    if (!fault && (host.dump.segment == 0 || host.data.segment == 0 || host.planes == 0))
        fault = "no memory for the host";
    if (fault) {
        dos::Print("egahost: ");
        dos::Print(fault);
        dos::Print("\r\n");
        return 2;
    }
    for (const char c : calls::dumpMagic) host.dump.Put(static_cast<uint8_t>(c));
    fault = dos::PlaceDriver(calls::driverFile, host.driver);
    if (fault) {
        Fail(host, fault);
    } else {
        comOldInt21 = dos::GetVector(0x21);
        dos::SetVector(0x21, static_cast<uint32_t>(dos::OwnSegment()) << 16 |
                                 dos::NearOffset(reinterpret_cast<void*>(comPrintHook)));
        Run(host);
        dos::SetVector(0x21, comOldInt21);
        TakePlanes(host);
    }
    if (host.dump.overrun) {
        dos::Print("egahost: the dump is full\r\n");
        return 1;
    }
    if (!WriteDump(host)) {
        dos::Print("egahost: cannot write DUMP.BIN\r\n");
        return 1;
    }
    return 0;
}
