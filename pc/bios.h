// BIOS video services (interrupt 10h): mode, active page and text cursor.
#pragma once

#include <array>
#include <cstdint>

#include "pc/call_log.h"
#include "pc/ega.h"
#include "pc/regs.h"

namespace pc {

struct BiosCall {
    uint8_t function;  // AH
    uint16_t ax;
    uint16_t bx;
    uint16_t dx;
    bool operator==(const BiosCall&) const = default;
};

class Bios {
public:
    explicit Bios(Ega& ega) : ega_(ega) {}

    // Functions 00h set mode, 02h set cursor, 05h select page, 0Fh read mode;
    // any other function is logged and changes nothing.
    void Call(Regs& regs);

    uint8_t mode = 3;
    bool memoryKept = false;  // the last mode set had AL bit 7 (do not clear) set
    uint8_t page = 0;
    struct Cursor {
        uint8_t row = 0;
        uint8_t column = 0;
    };
    std::array<Cursor, 8> cursors{};
    CallLog<BiosCall> log;

private:
    Ega& ega_;
};

}  // namespace pc
