// egahost.com: a drawing host reduced to its calls. It loads EGADRV.DRV as a
// host does, carries out the call list CALLS.BIN (host/call_list.h) one record
// at a time, and writes what came back, with the four planes, to DUMP.BIN.
//
// The dump is kept in memory and written at the end, so a run that hangs
// leaves no dump rather than half of one. A call that breaks the calling
// convention stops the run: its reply names what it broke, and so does the
// line on standard output.
#include "dos/player.h"
#include "dos/services.h"
#include "host/call_list.h"

namespace {

bool WriteDump(dos::Player& player) {
    int handle = dos::Create(calls::dumpFile);
    if (handle < 0) return false;
    bool ok = dos::Write(handle, player.dump.segment, 0, player.dump.at);
    uint8_t taken = player.planesTaken;
    ok = ok && dos::Write(handle, dos::OwnSegment(), dos::NearOffset(&taken), 1);
    for (uint8_t plane = 0; ok && taken && plane < calls::planeCount; ++plane)
        ok = dos::Write(handle, player.planes, static_cast<uint16_t>(plane * calls::planeBytes), calls::planeBytes);
    dos::Close(handle);
    return ok;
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
    uint16_t largest;
    const char* fault = dos::ReadList(calls::listFile, player.list);
    if (fault) return Stop(fault);
    player.dump.segment = dos::Allocate(0x1000, largest);
    player.dump.size = 0xFFF0;
    if (player.dump.segment == 0 || !dos::TakeBlocks(player)) return Stop("no memory for the host");
    for (const char c : calls::dumpMagic) player.dump.Put(static_cast<uint8_t>(c));
    fault = dos::PlaceDriver(calls::driverFile, player.driver);
    if (fault) {
        dos::Fail(player, fault);
    } else {
        dos::Play(player);
        dos::TakePlanes(player);
    }
    if (player.dump.overrun) return Stop("the dump is full");
    if (!WriteDump(player)) return Stop("cannot write DUMP.BIN");
    return 0;
}
