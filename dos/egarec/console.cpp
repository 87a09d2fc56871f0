/*
 * Builds a notice in a static buffer and prints it through DOS function 09h, which stops at the
 * first '$'.
 */
#include "dos/egarec/console.h"

#include "dos/host/egadrv_dos.h"

namespace egarec {

void PrintDollarText(uint16_t segment, uint16_t offset) {
    egadrv_host::Regs r;
    r.ax = 0x0900;
    r.dx = offset;
    r.ds = segment;
    egadrv_host::Int21(r);
}

void Notice(const char* text, const char* name) {
    static char line[240];  // the texts and a file name of at most 80
    uint8_t n = 0;
    const char* const parts[] = {"egarec: ", text, name, "\r\n"};
    // A '$' inside the text or file name would cut the notice short, so it becomes '?'. The bound
    // of 239 characters keeps the last place for the terminator.
    for (const char* part : parts)
        for (; *part && n < sizeof line - 1; ++part) line[n++] = *part == '$' ? '?' : *part;
    line[n] = '$';
    PrintDollarText(egadrv_host::OwnSegment(), egadrv_host::NearOffset(line));
}

}  // namespace egarec
