// The call-list player the DOS programs share: it carries out a call list
// (host/call_list.h) on the driver one record at a time and puts each reply in
// a dump, as egahost.com writes it; egademo.com plays the gallery with it and
// keeps no dump.
#pragma once

#include <stdint.h>

#include "dos/host/egadrv_host.h"

namespace dos {

// A buffer in a block of DOS memory, read or written from its start. With a
// file it is a window that moves along the file: reading refills it from
// there, writing empties it there. A stream without a segment takes what is
// put and keeps nothing.
struct Stream {
    uint16_t segment = 0;
    uint16_t size = 0;  // the buffer's bytes
    uint16_t at = 0;
    uint16_t end = 0;  // reading a file: the bytes the last refill brought
    int file = -1;
    bool overrun = false;  // read past the end, or nowhere left to put

    bool Has(uint16_t bytes) const { return bytes <= size && at <= size - bytes; }
    uint8_t Byte();
    uint16_t Word();
    void Put(uint8_t value);
    void PutWord(uint16_t value);
    // Writes what the buffer holds to the file; false when the file took less.
    bool Flush();
};

struct Player {
    egadrv_host::Driver driver;
    bool placed = false;  // the image is in its block
    bool loaded = false;  // the load routine ran
    Stream list;          // the call list, read in pieces
    Stream dump;          // replies, written in pieces
    Stream data;          // host memory for a call's pieces
    uint16_t planes = 0;  // the last graphics screen, 4 x 16,000 bytes
    bool planesTaken = false;
    uint16_t record = 0;
};

// Opens a call list to be read in pieces through a buffer of its own; null or
// what went wrong. CloseList gives both back.
const char* OpenList(const char* file, Stream& list);
void CloseList(Stream& list);
// Takes the player's blocks for pieces and planes; false when DOS has none.
bool TakeBlocks(Player& player);
// Plays the list to its end record or the first failure, with
// the print hook in place; a load record after the first is passed over.
void Play(Player& player);
// Puts a failure reply and says it on standard output.
void Fail(Player& player, const char* message);
// Keeps the screen in the player's planes block, when it is in graphics mode.
void TakePlanes(Player& player);

}  // namespace dos
