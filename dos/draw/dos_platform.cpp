/*
 * Connects the drawing program to DOS: drawing calls go to the loaded driver, events come from a
 * recorded session or from the keyboard and mouse, and shapes live in a DOS block outside the
 * program's own segment. TakeShapeBlock must succeed before shapes are loaded or stored, and the
 * driver must be loaded before calls go through Driver(). PlaceCursor and NextEvent share the last
 * known mouse position, which lets each tell a new position from one already handled.
 */
#include "dos/draw/dos_platform.h"

#include "dos/draw/platform.h"
#include "dos/draw/shapes.h"
#include "dos/host/egadrv_dos.h"

namespace draw {

namespace dos {

egadrv_host::Driver driver;
Session session;
// /SHOW sets both flags, /PLAY only this one. NextEvent clears it when it hands over to the mouse
// and keyboard.
bool playing = false;
bool handOver = false;

namespace {

using namespace egadrv_host;

// The size of Shape must be a multiple of 16, or the division would drop the remainder and
// neighbouring shapes would overlap.
constexpr uint16_t shapeParagraphs = sizeof(Shape) / 16;
constexpr uint16_t mostShapes = 4096;
uint16_t shapeSegment = 0;
uint16_t shapeCapacity = 0;

bool mouse = false;
// 0xFFFF lies outside the ranges StartMouse sets, so it stands for no position seen yet.
uint16_t mouseX = 0xFFFF, mouseY = 0xFFFF, mouseButtons = 0;
uint16_t cursorX = 320, cursorY = 100;  // where the program last showed the cursor

struct MouseRegs {
    uint16_t ax, bx, cx, dx;
};

// The function number goes in through ax and the answers overwrite the same fields, so callers
// fill r again before each call.
void Int33(MouseRegs& r) {
    asm volatile("int $0x33" : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx) : : "memory", "cc");
}

// int 16h function 01h: ZF clear when a key waits.
bool KeyWaiting() {
    // The key stays in the buffer for ReadKey to take. The setz shares one asm block with the
    // interrupt so that no compiled instruction can change ZF between them.
    uint16_t ax = 0x0100;
    uint8_t none;
    asm volatile("int $0x16\n\tsetz %1" : "+a"(ax), "=q"(none) : : "memory", "cc");
    return !none;
}

uint16_t ReadKey() {
    uint16_t ax = 0;
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
    const uint8_t c = static_cast<uint8_t>(ax);
    // Keys without a character give 0 or 0xE0 in AL, so their scan code from AH is added to
    // keyBase: 0x4800, the up arrow, becomes keyBase + 0x48, while 0x1E61 becomes 0x61, the letter
    // a.
    return c == 0 || c == 0xE0 ? static_cast<uint16_t>(keyBase + (ax >> 8)) : c;
}

// Graphics Controller (3CEh): index 5, the mode, read mode 0; index 4, Read Map Select.
void GraphicsController(uint8_t index, uint8_t value) {
    // One word write fills both registers: the low byte goes to the index port 3CEh and the high
    // byte to the data port 3CFh. Index 4 with value 2 goes out as 0x0204.
    asm volatile("outw %%ax, %%dx" : : "a"(static_cast<uint16_t>(value << 8 | index)), "d"(uint16_t{0x3CE}));
}

}  // namespace

bool TakeShapeBlock() {
    uint16_t largest;
    // At two paragraphs a shape this asks for 8192 paragraphs, or 128 KB.
    uint16_t paragraphs = mostShapes * shapeParagraphs;
    shapeSegment = Allocate(paragraphs, largest);
    if (!shapeSegment && largest >= 64 * shapeParagraphs) {
        // Rounded down to whole shapes: a largest block of 5001 paragraphs gives 2500, room for
        // 1250 shapes. Less than 64 shapes counts as failure, so a largest block of 200 passes the
        // first test but its half, 100, is not taken.
        paragraphs = static_cast<uint16_t>(largest / 2 / shapeParagraphs * shapeParagraphs);  // half, for the driver
        if (paragraphs >= 64 * shapeParagraphs) shapeSegment = Allocate(paragraphs, largest);
    }
    shapeCapacity = shapeSegment ? static_cast<uint16_t>(paragraphs / shapeParagraphs) : 0;
    return shapeSegment != 0;
}

void FreeShapeBlock() {
    if (shapeSegment) Free(shapeSegment);
    // Cleared so that a second call frees nothing.
    shapeSegment = 0;
}

bool StartMouse() {
    // Function 0 resets the mouse driver and answers 0xFFFF in AX when there is one. Otherwise
    // NextEvent polls the keyboard alone.
    MouseRegs r{0, 0, 0, 0};
    Int33(r);
    mouse = r.ax == 0xFFFF;
    if (!mouse) return false;
    // Functions 7 and 8 limit the columns and the rows, with the minimum in CX and the maximum in
    // DX.
    r = {7, 0, 0, 639};
    Int33(r);
    r = {8, 0, 0, 199};
    Int33(r);
    r = {4, 0, cursorX, cursorY};  // the mouse starts where the cursor is
    Int33(r);
    // Recorded as already seen, so that the starting position is not itself reported as a
    // movement.
    mouseX = cursorX;
    mouseY = cursorY;
    return true;
}

bool WritePlanes(const char* name) {
    const int handle = Create(name);
    bool ok = handle >= 0;
    GraphicsController(5, 0);
    // The four planes share the addresses at segment A000h, so each pass selects one and writes
    // its 640 x 200 / 8 = 16000 bytes, plane 0 first. A failed write ends the loop, but the file
    // is still closed and map 0 selected again.
    for (uint8_t plane = 0; ok && plane < 4; ++plane) {
        GraphicsController(4, plane);
        ok = Write(handle, 0xA000, 0, 16000);
    }
    GraphicsController(4, 0);
    if (handle >= 0) Close(handle);
    return ok;
}

}  // namespace dos

namespace {

using namespace egadrv_host;
using dos::driver;

// The driver through the host library. The cursor the program places is where
// the mouse driver is told the mouse is, so that the keyboard and the mouse
// move one cursor.
class DriverCalls : public Calls {
  public:
    // The namespace is spelled out in these methods because the bare name would find the member
    // itself.
    void SetColour(uint8_t colour) override { egadrv_host::SetColour(driver, colour); }
    void SetScale(uint16_t scale) override { egadrv_host::SetScale(driver, scale); }
    void SetClipWindow(int16_t left, int16_t top, int16_t right, int16_t bottom) override {
        egadrv_host::SetClipWindow(driver, left, top, right, bottom);
    }
    void SetOrigin(int16_t x, int16_t y) override { egadrv_host::SetOrigin(driver, x, y); }
    void PlaceCursor(uint8_t show, int16_t x, int16_t y) override;
    void SetCursorStyle(uint8_t style, int16_t size) override { egadrv_host::SetCursorStyle(driver, style, size); }
    void DrawThickArc(int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r,
                      int16_t width) override {
        egadrv_host::DrawThickArc(driver, cx, cy, sx, sy, ex, ey, r, width);
    }
    void DrawBoldLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
        egadrv_host::DrawBoldLine(driver, x1, y1, x2, y2);
    }
    void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill) override {
        egadrv_host::DrawOval(driver, cx, cy, rx, ry, fill);
    }
    void DrawDashedLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
        egadrv_host::DrawDashedLine(driver, x1, y1, x2, y2);
    }
    void DrawGrid(int16_t spacing) override { egadrv_host::DrawGrid(driver, spacing); }
    void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
        egadrv_host::DrawLine(driver, x1, y1, x2, y2);
    }
    void DrawLineRel(int16_t dx, int16_t dy) override { egadrv_host::DrawLineRel(driver, dx, dy); }
    void MoveTo(int16_t x, int16_t y) override { egadrv_host::MoveTo(driver, x, y); }
    void DrawText(const char* text, int16_t x, int16_t y) override { egadrv_host::DrawText(driver, text, x, y); }
    void DrawStrokeText(const char* text, int16_t x, int16_t y, int16_t size) override {
        egadrv_host::DrawStrokeText(driver, text, x, y, size);
    }
    void DrawWideLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t width, uint8_t style) override {
        egadrv_host::DrawWideLine(driver, x1, y1, x2, y2, width, style);
    }
    void EraseRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
        egadrv_host::EraseRect(driver, x1, y1, x2, y2);
    }
    void FillRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
        egadrv_host::FillRect(driver, x1, y1, x2, y2);
    }
    void InvertRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
        egadrv_host::InvertRect(driver, x1, y1, x2, y2);
    }
    void SetOrMode() override { egadrv_host::SetOrMode(driver); }
    void SetXorMode() override { egadrv_host::SetXorMode(driver); }
    void SaveScreenArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
        egadrv_host::SaveScreenArea(driver, x1, y1, x2, y2);
    }
    void RestoreScreenArea() override { egadrv_host::RestoreScreenArea(driver); }
    Capture CaptureScanlines(uint16_t y, uint16_t rows) override {
        CaptureRecord record{0, 0, 0};
        egadrv_host::CaptureScanlines(driver, y, rows, &record);
        return {record.offset, record.segment, record.bytesPerRow};
    }
};

void DriverCalls::PlaceCursor(uint8_t show, int16_t x, int16_t y) {
    egadrv_host::PlaceCursor(driver, show, x, y);
    // Kept even without a mouse, as during playback, so that StartMouse can begin where the cursor
    // was last shown.
    if (show) dos::cursorX = x, dos::cursorY = y;
    // A position that NextEvent has just reported equals mouseX and mouseY, so following the mouse
    // makes no call back to its driver.
    if (!dos::mouse || !show || (x == dos::mouseX && y == dos::mouseY)) return;
    dos::MouseRegs r{4, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    dos::Int33(r);
    dos::mouseX = x;
    dos::mouseY = y;
}

DriverCalls driverCalls;

}  // namespace

Calls& Driver() { return driverCalls; }

Event NextEvent() {
    if (dos::playing) {
        const Event e = dos::session.Next();
        // With handOver set the end event is swallowed, and this same call goes on to wait for
        // live input.
        if (e.kind != Event::end || !dos::handOver) return e;
        dos::playing = false;
        dos::StartMouse();
    }
    for (;;) {
        Event e;
        // A waiting key is returned before any mouse change. The loop keeps polling until one or
        // the other arrives.
        if (dos::KeyWaiting()) {
            e.kind = Event::keyboard;
            e.key = dos::ReadKey();
            return e;
        }
        if (!dos::mouse) continue;
        dos::MouseRegs r{3, 0, 0, 0};
        dos::Int33(r);
        // Function 3 gives the buttons in BX and the position in CX and DX. Only a difference from
        // the last state seen makes an event.
        if (r.bx == dos::mouseButtons && r.cx == dos::mouseX && r.dx == dos::mouseY) continue;
        dos::mouseButtons = r.bx;
        dos::mouseX = r.cx;
        dos::mouseY = r.dx;
        e.kind = Event::mouse;
        e.buttons = static_cast<uint8_t>(r.bx & (buttonLeft | buttonRight));
        e.x = static_cast<int16_t>(r.cx);
        e.y = static_cast<int16_t>(r.dx);
        return e;
    }
}

// Far copies: DS or ES moved to the far segment for one `rep movsb`.
void ReadFar(uint16_t segment, uint16_t offset, void* to, uint16_t bytes) {
    // The copy runs from DS:SI to ES:DI, so ES must already hold the program's own segment. DS is
    // restored inside the block, before compiled code uses its data again.
    uint16_t si = offset, di = NearOffset(to), cx = bytes;
    asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(segment)
                 : "memory");
}

namespace {

// The reverse of ReadFar: the source stays in the program's DS and only ES moves.
void WriteFar(uint16_t segment, uint16_t offset, const void* from, uint16_t bytes) {
    uint16_t si = NearOffset(from), di = offset, cx = bytes;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+S"(si), "+D"(di), "+c"(cx)
                 : "r"(segment)
                 : "memory");
}

}  // namespace

int OpenFile(const char* name, bool forWriting) { return forWriting ? Create(name) : Open(name); }
int ReadFile(int handle, void* to, uint16_t bytes) {
    return static_cast<int>(Read(handle, OwnSegment(), NearOffset(to), bytes));
}
bool WriteFile(int handle, const void* from, uint16_t bytes) {
    // An empty write succeeds without reaching DOS, where writing zero bytes would set the file's
    // length at the current position.
    return bytes == 0 || Write(handle, OwnSegment(), NearOffset(from), bytes);
}
void CloseFile(int handle) { Close(handle); }

uint16_t ShapeCapacity() { return dos::shapeCapacity; }

// Shape i is two paragraphs at its own segment, so every shape lies at offset 0.
void LoadShape(uint16_t index, Shape& shape) {
    // The index must be below ShapeCapacity(), as nothing here checks it. Shape 5 starts 10
    // paragraphs, or 160 bytes, into the block.
    ReadFar(static_cast<uint16_t>(dos::shapeSegment + index * dos::shapeParagraphs), 0, &shape, sizeof shape);
}
void StoreShape(uint16_t index, const Shape& shape) {
    WriteFar(static_cast<uint16_t>(dos::shapeSegment + index * dos::shapeParagraphs), 0, &shape, sizeof shape);
}

}  // namespace draw
