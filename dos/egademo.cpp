// egademo.com: the gallery on a real screen, for a person. It loads EGADRV.DRV
// once and plays the pictures PIC1.BIN, PIC2.BIN, ... (the call lists of the
// scripts in examples/, made by `egadrv dosbox-demo`), one per key press:
//
//   picture 1  an arrow cursor that follows the arrow keys
//   picture 2  a pop-up over the picture, saved and restored on key presses
//
// Esc ends the demo at any picture. `EGADEMO N` starts at picture N; `EGADEMO N A`
// presses the keys itself (arrows, Enter, then spaces) and ends after the last
// picture, for a check without a person. At the end it says how many pictures
// it showed.
#include "dos/player.h"
#include "dos/services.h"

namespace {

// BIOS keyboard scan codes.
constexpr uint8_t keyEscape = 0x01;
constexpr uint8_t keyUp = 0x48;
constexpr uint8_t keyDown = 0x50;
constexpr uint8_t keyLeft = 0x4B;
constexpr uint8_t keyRight = 0x4D;
constexpr uint8_t keyEnter = 0x1C;
constexpr uint8_t keySpace = 0x39;

// The keys of an automatic run: the cursor round a square, on, then spaces.
constexpr uint8_t automaticKeys[] = {keyRight, keyDown, keyLeft, keyUp, keyEnter};
bool automatic = false;
unsigned automaticNext = 0;

using namespace egadrv_host;

dos::Player player;
Driver& driver = player.driver;
bool quit = false;

// A call that broke the calling convention ends the demo.
bool Broken() {
    if (quit || !player.driver.fault) return quit;
    dos::Print("egademo: ");
    dos::Print(player.driver.fault);
    dos::Print("\r\n");
    return quit = true;
}

uint8_t Key() {
    if (automatic) return automaticNext < sizeof automaticKeys ? automaticKeys[automaticNext++] : keySpace;
    uint8_t scan = static_cast<uint8_t>(dos::ReadKey() >> 8);
    if (scan == keyEscape) quit = true;
    return scan;
}

// The arrow cursor, eight pixels a key, until a key that is no arrow.
void FollowArrows() {
    int16_t x = 320, y = 100;
    SetCursorStyle(driver, 0, 0);
    for (;;) {
        PlaceCursor(driver, 1, x, y);
        if (Broken()) return;
        uint8_t key = Key();
        if (key == keyUp && y >= 8)
            y = static_cast<int16_t>(y - 8);
        else if (key == keyDown && y <= 191)
            y = static_cast<int16_t>(y + 8);
        else if (key == keyLeft && x >= 8)
            x = static_cast<int16_t>(x - 8);
        else if (key == keyRight && x <= 631)
            x = static_cast<int16_t>(x + 8);
        else
            break;
    }
    PlaceCursor(driver, 0, x, y);
}

// A counted string for DrawText.
const char popupText[] =
    "\x1B"
    "Saved, drawn over, restored";

void PopUp() {
    Key();
    if (quit) return;
    SaveScreenArea(driver, 192, 64, 447, 135);
    SetOrMode(driver);
    SetClipWindow(driver, 0, 0, 639, 199);
    EraseRect(driver, 192, 64, 447, 135);
    SetColour(driver, 15);
    FillRect(driver, 196, 68, 443, 131);
    EraseRect(driver, 199, 71, 440, 128);
    SetColour(driver, 14);
    DrawText(driver, popupText, 212, 96);
    if (Broken()) return;
    Key();
    if (!quit) RestoreScreenArea(driver);
}

// The command line (PSP:0x80 holds its length, then the text): the first
// picture's number, and A for an automatic run.
int ReadCommandLine() {
    uint8_t length = dos::PeekByte(dos::OwnSegment(), 0x80);
    int n = 0;
    for (uint8_t i = 0; i < length; ++i) {
        uint8_t c = dos::PeekByte(dos::OwnSegment(), static_cast<uint16_t>(0x81 + i));
        if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
        if (c == 'A' || c == 'a') automatic = true;
    }
    return n > 0 ? n : 1;
}

// PICn.BIN for n up to 99.
void PictureName(int n, char* name) {
    char* p = name;
    *p++ = 'P', *p++ = 'I', *p++ = 'C';
    if (n >= 10) *p++ = static_cast<char>('0' + n / 10);
    *p++ = static_cast<char>('0' + n % 10);
    *p++ = '.', *p++ = 'B', *p++ = 'I', *p++ = 'N', *p = 0;
}

}  // namespace

extern "C" __attribute__((regparm(3))) int comMain() {
    const char* fault = nullptr;
    if (egadrv_host::Place(driver, "EGADRV.DRV") != egadrv_host::Error::none)
        fault = driver.fault;
    else if (!dos::TakeBlocks(player))
        fault = "no memory for the demo";
    if (fault) {
        dos::Print("egademo: ");
        dos::Print(fault);
        dos::Print("\r\n");
        return 1;
    }
    int shown = 0;
    for (int n = ReadCommandLine(); n < 100 && !quit; ++n) {
        char name[12];
        PictureName(n, name);
        if (dos::OpenList(name, player.list)) break;
        dos::Play(player);
        dos::CloseList(player.list);
        ++shown;
        if (n == 1)
            FollowArrows();
        else if (n == 2)
            PopUp();
        if (!quit) Key();
        // Each picture opens graphics afresh, at the origin and with the whole screen.
        if (Broken()) break;
        CloseGraphics(driver);
        SetOrigin(driver, 0, 0);
        SetClipWindow(driver, 0, 0, 639, 199);
        Broken();
    }
    if (player.loaded && !player.driver.fault) CloseGraphics(driver);
    char count[4] = {static_cast<char>('0' + shown / 10 % 10), static_cast<char>('0' + shown % 10), 0};
    dos::Print("egademo: ");
    dos::Print(shown >= 10 ? count : count + 1);
    dos::Print(" pictures shown\r\n");
    return player.driver.fault ? 1 : 0;
}
