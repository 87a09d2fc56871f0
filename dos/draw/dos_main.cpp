// egadraw.com: the drawing program under DOS.
//
//   EGADRAW [DRAWING]               draws with the mouse and the keyboard; Save
//                                   and Open use DRAWING (DRAWING.EGD), which
//                                   is opened first when it is named
//   EGADRAW /PLAY SESSION [DRAWING] plays a recorded session (session.h)
//                                   instead, then writes DRAWING.CAL (the
//                                   redraw as a call script) and SCREEN.BIN
//                                   (the screen's four planes) and ends
//   EGADRAW /SHOW SESSION [DRAWING] plays it, then hands over to the mouse
//                                   and the keyboard
//
// EGADRV.DRV is loaded from the current directory into a DOS block of its own.
#include "dos/draw/dos_platform.h"
#include "dos/draw/editor.h"
#include "dos/host/egadrv_dos.h"

namespace {

using namespace egadrv_host;
using draw::dos::driver;

constexpr char scriptFile[] = "DRAWING.CAL";
constexpr char planesFile[] = "SCREEN.BIN";

draw::Editor editor;
uint16_t scratchSegment;
uint8_t status;
char words[3][64];  // the command line's words, /PLAY or /SHOW dropped

int Fail(const char* what, const char* more = "") {
    Print("egadraw: ");
    Print(what);
    Print(more);
    Print("\r\n");
    return 1;
}

// The command line (PSP:0x80, its length, then the text): /PLAY or /SHOW and
// up to two words, the session's file first when either is given.
bool ReadCommandLine() {
    const uint8_t length = static_cast<uint8_t>(PeekWord(OwnSegment(), 0x80));
    uint8_t word = 0, at = 0;
    for (uint8_t i = 0; i <= length; ++i) {
        const char c = i < length ? static_cast<char>(PeekWord(OwnSegment(), static_cast<uint16_t>(0x81 + i))) : ' ';
        if (c == ' ' || c == '\t' || c == '\r') {
            if (at) words[word++][at] = 0;
            at = 0;
        } else if (word == 3) {
            return false;
        } else if (at + 1 < sizeof words[0]) {
            words[word][at++] = c;
        }
    }
    draw::dos::handOver = draw::Same(words[0], "/SHOW") || draw::Same(words[0], "/show");
    draw::dos::playing = draw::dos::handOver || draw::Same(words[0], "/PLAY") || draw::Same(words[0], "/play");
    if (!draw::dos::playing) return word <= 1;
    for (uint8_t w = 0; w < 2; ++w)
        for (uint8_t i = 0; i < sizeof words[0]; ++i) words[w][i] = words[w + 1][i];
    return word >= 2;
}

}  // namespace

extern "C" __attribute__((regparm(3))) int comMain() {
    if (!ReadCommandLine()) return Fail("usage: EGADRAW [DRAWING], EGADRAW /PLAY SESSION [DRAWING] or /SHOW");
    const bool playing = draw::dos::playing, recording = playing && !draw::dos::handOver;
    const char* drawing = playing ? words[1] : words[0];
    const bool named = *drawing != 0;
    if (!named) drawing = "DRAWING.EGD";
    draw::Line error;
    if (playing && !draw::ReadSession(words[0], draw::dos::session, error)) {
        Fail(error.text);
        return 2;
    }
    if (!draw::dos::TakeShapeBlock()) return Fail("no memory for the drawing");
    const Error loaded = Load(driver, "EGADRV.DRV", magicSilent);
    if (loaded != Error::none) {
        draw::dos::FreeShapeBlock();
        return Fail("EGADRV.DRV: ", ErrorText(loaded));
    }
    OpenGraphics(driver, &scratchSegment, draw::largestScale, &status);
    if (status != 0 || driver.fault) {  // without the ScratchBuffer no menu can be saved
        CloseGraphics(driver);
        Free(driver.segment);
        draw::dos::FreeShapeBlock();
        return Fail(driver.fault ? driver.fault : "no memory for the driver's buffers");
    }
    if (!playing) draw::dos::StartMouse();
    editor.Start(draw::Driver(), drawing, named);
    while (!editor.Quitting() && !driver.fault) {
        const draw::Event event = draw::NextEvent();
        if (event.kind == draw::Event::end) break;
        editor.Handle(event);
    }
    bool written = true;
    if (recording && !driver.fault) written = editor.Finish(scriptFile) && draw::dos::WritePlanes(planesFile);
    PlaceCursor(driver, 0, 0, 0);
    CloseGraphics(driver);
    Free(driver.segment);
    draw::dos::FreeShapeBlock();
    if (driver.fault) return Fail("a driver call failed: ", driver.fault);
    if (!written) return Fail("cannot write ", scriptFile);
    return 0;
}
