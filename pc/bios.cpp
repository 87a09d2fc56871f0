#include "pc/bios.h"

namespace pc {
namespace {

constexpr uint8_t graphicsMode = 0x0E;
constexpr uint8_t pageCount = 8;

// Text columns of a mode, as function 0Fh reports them in AH.
uint8_t Columns(uint8_t mode) {
    switch (mode) {
        case 0x00:
        case 0x01:
        case 0x04:
        case 0x05:
        case 0x0D: return 40;
        default: return 80;
    }
}

}  // namespace

void Bios::Call(Regs& regs) {
    const uint8_t function = regs.ah();
    // The log keeps what the function reads, so that the same call logs the same
    // whatever else the caller left in its registers.
    switch (function) {
        case 0x00: {  // set mode; AL bit 7 keeps video memory
            log.push_back({function, regs.ax, 0, 0});
            mode = regs.al() & 0x7F;
            memoryKept = (regs.al() & 0x80) != 0;
            page = 0;
            cursors = {};
            if (mode == graphicsMode) {
                if (memoryKept) {
                    ega_.ResetRegisters();
                } else {
                    ega_.SetGraphicsMode();
                }
            }
            break;
        }
        case 0x02:  // set cursor: page BH, row DH, column DL
            log.push_back({function, 0x0200, static_cast<uint16_t>(regs.bx & 0xFF00), regs.dx});
            if (regs.bh() < pageCount) {
                cursors[regs.bh()].row = static_cast<uint8_t>(regs.dx >> 8);
                cursors[regs.bh()].column = static_cast<uint8_t>(regs.dx);
            }
            break;
        case 0x05:  // select active page
            log.push_back({function, regs.ax, 0, 0});
            if (regs.al() < pageCount) page = regs.al();
            break;
        case 0x0F:  // read mode: AL mode, AH columns, BH active page
            log.push_back({function, 0x0F00, 0, 0});
            regs.ax = static_cast<uint16_t>(Columns(mode) << 8 | mode | (memoryKept ? 0x80 : 0));
            regs.bx = static_cast<uint16_t>(page << 8 | (regs.bx & 0xFF));
            break;
        default: log.push_back({function, regs.ax, regs.bx, regs.dx}); break;
    }
}

}  // namespace pc
