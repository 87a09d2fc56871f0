// The call-list player the DOS programs share: it carries out a call list
// (host/call_list.h) on the driver one record at a time and puts each reply in
// a dump, as egahost.com writes it; egademo.com plays the gallery with it and
// keeps no dump.
#pragma once

#include <stdint.h>

#include "dos/driver.h"

namespace dos {

// A block of DOS memory read or written from its start. A stream without a
// segment takes what is put and keeps nothing.
struct Stream {
    uint16_t segment = 0;
    uint16_t size = 0;
    uint16_t at = 0;
    bool overrun = false;

    bool Has(uint16_t bytes) const { return bytes <= size && at <= size - bytes; }
    uint8_t Byte();
    uint16_t Word();
    void Put(uint8_t value);
    void PutWord(uint16_t value);
};

struct Player {
    Driver driver;
    bool placed = false;  // the image is in its block
    bool loaded = false;  // the load routine ran
    Stream list;          // the call list
    Stream dump;          // replies
    Stream data;          // host memory for a call's pieces
    uint16_t planes = 0;  // the last graphics screen, 4 x 16,000 bytes
    bool planesTaken = false;
    uint16_t record = 0;
};

// Reads a whole call list into a block of its own; null or what went wrong.
const char* ReadList(const char* file, Stream& list);
// Takes the player's blocks for pieces and planes; false when DOS has none.
bool TakeBlocks(Player& player);
// Plays the list from its start to its end record or the first failure, with
// the print hook in place; a load record after the first is passed over.
void Play(Player& player);
// Puts a failure reply and says it on standard output.
void Fail(Player& player, const char* message);
// Keeps the screen in the player's planes block, when it is in graphics mode.
void TakePlanes(Player& player);

}  // namespace dos
