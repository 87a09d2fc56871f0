#include "dos/egarec/recording.h"

#include "dos/egarec/console.h"
#include "dos/host/egadrv_dos.h"

namespace egarec::recording {
namespace {

using egadrv_host::Int21;
using egadrv_host::NearOffset;
using egadrv_host::OwnSegment;
using egadrv_host::Regs;

constexpr uint16_t bufferBytes = 8192;
constexpr uint8_t nameBytes = 80;  // more than a DOS path holds

struct File {
    char name[nameBytes];
    char buffer[bufferBytes];
    uint16_t used;
    uint32_t written;  // bytes in the file
    bool recording;
    bool ended;  // a write failed
    bool noticed;
};

File file;

int OpenForWriting() {
    Regs r;
    r.ax = 0x3D01;
    r.dx = NearOffset(file.name);
    r.ds = OwnSegment();
    Int21(r);
    return r.carry ? -1 : r.ax;
}

// `bytes` of the buffer written at `at`.
bool WriteAt(uint32_t at, uint16_t bytes) {
    int handle = OpenForWriting();
    if (handle < 0) return false;
    bool ok = egadrv_host::Seek(handle, at) && egadrv_host::Write(handle, OwnSegment(), NearOffset(file.buffer), bytes);
    egadrv_host::Close(handle);
    return ok;
}

// Free bytes on the file's drive (function 36h), whole clusters only.
uint32_t FreeBytes() {
    Regs r;
    r.ax = 0x3600;
    const char drive = file.name[1] == ':' ? static_cast<char>(file.name[0] | 0x20) : 0;
    r.dx = drive ? static_cast<uint16_t>(drive - 'a' + 1) : 0;
    Int21(r);
    if (r.ax == 0xFFFF) return 0xFFFFFFFF;  // no such drive: the write will say
    return static_cast<uint32_t>(r.ax) * r.cx * r.bx;
}

// What fits of the buffer: its whole lines that leave room for a comment
// saying the disk is full, and the comment; false when nothing more fits.
bool FitToDisk(uint16_t& bytes) {
    const uint32_t room = FreeBytes();
    if (bytes <= room) return true;
    const char said[] = "# the disk is full: the recording ends here\n";
    const uint16_t saidBytes = sizeof said - 1;
    uint16_t n = room < saidBytes ? 0 : static_cast<uint16_t>(room - saidBytes);
    while (n > 0 && file.buffer[n - 1] != '\n') --n;
    if (room >= saidBytes)
        for (uint16_t i = 0; i < saidBytes; ++i) file.buffer[n++] = said[i];
    bytes = n;
    return false;
}

}  // namespace

const char* Begin(const char* name) {
    file = {};
    for (uint8_t i = 0; i < nameBytes - 1 && name[i]; ++i) file.name[i] = name[i];
    int handle = egadrv_host::Create(file.name);
    if (handle < 0) return "cannot make the recording file ";
    egadrv_host::Close(handle);
    file.recording = true;
    return nullptr;
}

bool On() { return file.recording; }

void Put(char c) {
    if (!file.recording) return;
    file.buffer[file.used++] = c;
    if (file.used == bufferBytes) Flush();
}

void Text(const char* text) {
    while (*text) Put(*text++);
}

void Decimal(int32_t value) {
    char digits[11];
    uint8_t n = 0;
    uint32_t v = value < 0 ? static_cast<uint32_t>(-value) : static_cast<uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0) Put('-');
    while (n) Put(digits[--n]);
}

void Hex(uint16_t value, uint8_t digits) {
    Text("0x");
    while (digits) Put("0123456789ABCDEF"[(value >> (4 * --digits)) & 0xF]);
}

void EndLine() { Put('\n'); }

void Flush() {
    if (!file.recording || file.used == 0) return;
    uint16_t bytes = file.used;
    const bool fits = FitToDisk(bytes);
    if (!WriteAt(file.written, bytes) || !fits) {
        file.recording = false;
        file.ended = true;
        return;
    }
    file.written += file.used;
    file.used = 0;
}

void NoticeIfEnded() {
    if (!file.ended || file.noticed) return;
    file.noticed = true;
    Notice("a write failed (is the disk full?): the recording ends early in ", file.name);
}

}  // namespace egarec::recording
