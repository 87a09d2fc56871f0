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

// The slots the demo calls itself: the interface's slot numbers.
enum Slot : uint8_t {
    closeGraphics = 1,
    setColour = 8,
    setClipWindow = 11,
    setOrigin = 12,
    placeCursor = 13,
    setCursorStyle = 14,
    drawText = 37,
    eraseRect = 43,
    fillRect = 44,
    setOrMode = 47,
    saveScreenArea = 49,
    restoreScreenArea = 50,
};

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

dos::Player player;
bool quit = false;

void Call(uint8_t slot, const uint16_t* words, uint8_t count) {
    if (quit) return;
    dos::CallOutcome out = dos::CallDriver(player.driver, slot, words, count, static_cast<uint8_t>(2 * count));
    if (!out.fault) return;
    dos::Print("egademo: slot ");
    dos::PrintHex(slot);
    dos::Print(": ");
    dos::Print(out.fault);
    dos::Print("\r\n");
    quit = true;
}

void Call(uint8_t slot, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    const uint16_t words[] = {a, b, c, d};
    Call(slot, words, 4);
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
    const uint16_t arrow[] = {0, 0};
    Call(setCursorStyle, arrow, 2);
    for (;;) {
        const uint16_t show[] = {1, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
        Call(placeCursor, show, 3);
        if (quit) return;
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
    const uint16_t hide[] = {0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    Call(placeCursor, hide, 3);
}

// A counted string for DrawText.
const char popupText[] =
    "\x1B"
    "Saved, drawn over, restored";

void PopUp() {
    Key();
    Call(saveScreenArea, 192, 64, 447, 135);
    Call(setOrMode, nullptr, 0);
    Call(setClipWindow, 0, 0, 639, 199);
    Call(eraseRect, 192, 64, 447, 135);
    const uint16_t white[] = {15};
    Call(setColour, white, 1);
    Call(fillRect, 196, 68, 443, 131);
    Call(eraseRect, 199, 71, 440, 128);
    const uint16_t yellow[] = {14};
    Call(setColour, yellow, 1);
    Call(drawText, dos::OwnSegment(), dos::NearOffset(popupText), 212, 96);
    Key();
    Call(restoreScreenArea, nullptr, 0);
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
    const char* fault = dos::PlaceDriver("EGADRV.DRV", player.driver);
    if (!fault && !dos::TakeBlocks(player)) fault = "no memory for the demo";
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
        Call(closeGraphics, nullptr, 0);
        const uint16_t origin[] = {0, 0};
        Call(setOrigin, origin, 2);
        Call(setClipWindow, 0, 0, 639, 199);
    }
    if (player.loaded) {
        quit = false;
        Call(closeGraphics, nullptr, 0);
    }
    char count[4] = {static_cast<char>('0' + shown / 10 % 10), static_cast<char>('0' + shown % 10), 0};
    dos::Print("egademo: ");
    dos::Print(shown >= 10 ? count : count + 1);
    dos::Print(" pictures shown\r\n");
    return quit ? 1 : 0;
}
