// egahost.com: a drawing host reduced to its calls. It loads EGADRV.DRV as a
// host does, carries out the call list CALLS.BIN (host/call_list.h) one record
// at a time, and writes what came back, with the four planes, to DUMP.BIN.
//
// The list is read and the dump written in pieces, so that neither has a size
// of its own; the dump grows as DUMP.TMP and takes its name only when it is
// whole, so a run that hangs leaves no dump rather than half of one. A call
// that breaks the calling convention stops the run: its reply names what it
// broke, and so does the line on standard output.
#include "dos/player.h"
#include "dos/services.h"
#include "host/call_list.h"

namespace {

constexpr char partialDump[] = "DUMP.TMP";
constexpr uint16_t dumpParagraphs = 0x100;

bool OpenDump(dos::Stream& dump) {
    uint16_t largest;
    dump.segment = dos::Allocate(dumpParagraphs, largest);
    dump.size = dumpParagraphs * 16;
    dump.file = dump.segment == 0 ? -1 : dos::Create(partialDump);
    return dump.file >= 0;
}

bool FinishDump(dos::Player& player) {
    bool ok = player.dump.Flush();
    uint8_t taken = player.planesTaken;
    int handle = player.dump.file;
    ok = ok && dos::Write(handle, dos::OwnSegment(), dos::NearOffset(&taken), 1);
    for (uint8_t plane = 0; ok && taken && plane < calls::planeCount; ++plane)
        ok = dos::Write(handle, player.planes, static_cast<uint16_t>(plane * calls::planeBytes), calls::planeBytes);
    dos::Close(handle);
    return ok && dos::Rename(partialDump, calls::dumpFile);
}

int Stop(const char* message) {
    dos::Print("egahost: ");
    dos::Print(message);
    dos::Print("\r\n");
    return 1;
}

dos::Player player;

}  // namespace

extern "C" __attribute__((regparm(3))) int comMain() {
    const char* fault = dos::OpenList(calls::listFile, player.list);
    if (fault) return Stop(fault);
    if (!OpenDump(player.dump)) return Stop("cannot write DUMP.TMP");
    if (!dos::TakeBlocks(player)) return Stop("no memory for the host");
    for (const char c : calls::dumpMagic) player.dump.Put(static_cast<uint8_t>(c));
    if (egadrv_host::Place(player.driver, calls::driverFile) != egadrv_host::Error::none) {
        dos::Fail(player, player.driver.fault);
    } else {
        dos::Play(player);
        dos::TakePlanes(player);
    }
    if (player.dump.overrun || !FinishDump(player)) return Stop("cannot write DUMP.BIN");
    return 0;
}
