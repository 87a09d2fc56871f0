#include "dos/egarec/environment.h"

#include "dos/services.h"

namespace egarec {

const char* HostVariable(const char* name) {
    dos::Regs r;
    r.ax = 0x6200;  // the current PSP: the host's, which called the driver
    dos::Int21(r);
    const uint16_t environment = dos::PeekWord(r.bx, 0x2C);
    if (environment == 0) return nullptr;  // a program may give its environment back
    static char value[80];                 // more than a DOS path holds
    uint16_t at = 0;
    // NAME=value strings, each ended by a NUL, and an empty one last.
    while (dos::PeekByte(environment, at) != 0) {
        uint16_t k = 0;
        while (name[k] && dos::PeekByte(environment, static_cast<uint16_t>(at + k)) == name[k]) ++k;
        at = static_cast<uint16_t>(at + k);
        bool match = name[k] == 0 && dos::PeekByte(environment, at) == '=';
        if (match) ++at;
        uint8_t n = 0;
        for (uint8_t b; (b = dos::PeekByte(environment, at)) != 0; ++at)
            if (match && n < sizeof value - 1) value[n++] = static_cast<char>(b);
        ++at;
        if (match) {
            value[n] = 0;
            return value;
        }
    }
    return nullptr;
}

}  // namespace egarec
