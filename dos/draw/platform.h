// The drawing program's seam: all it needs of the machine under it. The core
// (everything else in this folder) is portable C++ that knows no DOS; DOS
// implements this header in dos_platform.cpp, over int 33h, int 16h, int 21h
// and the host library.
//
//   events    NextEvent: the mouse and the keyboard, or a recorded session
//   driver    Driver(): the operations, as calls.h gives them; ReadFar for
//             the capture image the driver leaves in its own memory
//   files     OpenFile, ReadFile, WriteFile, CloseFile
//   shapes    LoadShape, StoreShape: the display list's storage, which need
//             not lie in the program's own memory (on DOS a block of its own)
#pragma once

#include <stdint.h>

#include "dos/draw/calls.h"

namespace draw {

struct Shape;

// A key: its character, a control character (Ctrl+S is 19), or keyBase plus
// the BIOS scan code for one without a character.
constexpr uint16_t keyBase = 0x100;
constexpr uint16_t keyUp = keyBase + 0x48;
constexpr uint16_t keyDown = keyBase + 0x50;
constexpr uint16_t keyLeft = keyBase + 0x4B;
constexpr uint16_t keyRight = keyBase + 0x4D;
constexpr uint16_t keyPageUp = keyBase + 0x49;
constexpr uint16_t keyPageDown = keyBase + 0x51;
constexpr uint16_t keyHome = keyBase + 0x47;
constexpr uint16_t keyEnd = keyBase + 0x4F;
constexpr uint16_t keyEnter = 13;
constexpr uint16_t keyEscape = 27;
constexpr uint16_t keyBackspace = 8;
constexpr uint16_t keyTab = 9;
constexpr uint16_t keySpace = ' ';
constexpr uint16_t Ctrl(char c) { return static_cast<uint16_t>(c & 0x1F); }

constexpr uint8_t buttonLeft = 1;
constexpr uint8_t buttonRight = 2;

struct Event {
    enum Kind : uint8_t { end, mouse, keyboard };
    Kind kind = end;
    uint8_t buttons = 0;  // mouse: the buttons held
    int16_t x = 0;        // mouse: the device position
    int16_t y = 0;
    uint16_t key = 0;  // keyboard: the key
};

// Waits for the next event; the end of a recorded session is an event too.
Event NextEvent();

Calls& Driver();
void ReadFar(uint16_t segment, uint16_t offset, void* to, uint16_t bytes);

// A handle, or -1. ReadFile gives the bytes read (0 at the end), or -1.
int OpenFile(const char* name, bool forWriting);
int ReadFile(int handle, void* to, uint16_t bytes);
bool WriteFile(int handle, const void* from, uint16_t bytes);
void CloseFile(int handle);

// Shape slots 0 .. ShapeCapacity() - 1.
uint16_t ShapeCapacity();
void LoadShape(uint16_t index, Shape& shape);
void StoreShape(uint16_t index, const Shape& shape);

}  // namespace draw
