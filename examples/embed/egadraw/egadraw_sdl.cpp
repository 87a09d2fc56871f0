// egadraw-sdl: the drawing program of dos/draw/ in an SDL2 window, its driver
// libegadrv on the built-in PC model. The core is the DOS program's; this file
// is its seam (dos/draw/platform.h) over SDL2 and stdio, and its start.
//
//   egadraw-sdl [DRAWING]                  draws with the mouse and the keys;
//                                          Save and Open use DRAWING (DRAWING.EGD)
//   egadraw-sdl --play SESSION [DRAWING]   plays a recorded session, then, as
//                                          EGADRAW /PLAY does, writes DRAWING.CAL
//                                          and SCREEN.BIN (the four planes), and
//                                          SCREEN.PIX: the 640 x 200 colour
//                                          indexes, a byte a pixel (--pixels FILE
//                                          names it)
//   egadraw-sdl --show SESSION [DRAWING]   plays it, then hands over to a person
//
// The window shows the screen as a 4:3 monitor does, 640 x 480, and scales.
#include <SDL.h>
#include <stdio.h>
#include <string.h>

#include "dos/draw/editor.h"
#include "dos/draw/session.h"
#include "dos/draw/shapes.h"
#include "library_calls.h"

namespace {

constexpr char scriptFile[] = "DRAWING.CAL";
constexpr char planesFile[] = "SCREEN.BIN";
constexpr int height = EGADRV_ASPECT_HEIGHT;

egadrv_instance* instance;
draw::Calls* calls;
draw::Session session;
bool playing = false;
SDL_Window* window;
SDL_Renderer* renderer;
SDL_Texture* texture;
uint8_t buttons = 0;                   // the mouse's buttons held, as SDL told them
int16_t cursorX = 320, cursorY = 100;  // where the program last showed the cursor
int16_t mouseX = -1, mouseY = -1;      // the last mouse event's point and buttons
uint8_t mouseButtons = 0;
bool warping = false;  // the mouse was put at the cursor at warpedAt; its motion event is to come
uint32_t warpedAt = 0;
FILE* files[8];
draw::Shape shapes[4096];

// The model's screen into the window, after each event the core has drawn.
void Present() {
    static uint8_t rgba[EGADRV_RGBA_BYTES(1)];
    draw::sdl::Check(instance, egadrv_screen_rgba(instance, 1, rgba, sizeof rgba), "egadrv_screen_rgba");
    SDL_UpdateTexture(texture, nullptr, rgba, 4 * EGADRV_SCREEN_WIDTH);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_PumpEvents();  // a window that takes no events looks hung, while a session plays too
}

uint8_t Button(uint8_t button) {
    return button == SDL_BUTTON_LEFT ? draw::buttonLeft : button == SDL_BUTTON_RIGHT ? draw::buttonRight : 0;
}

// The window's point (the renderer's 640 x 480) as the mouse driver's 640 x
// 200, or false when neither it nor the buttons changed, as the DOS side asks
// int 33h. After the mouse was put at the cursor, events still queued from
// before take the cursor's point, until the one the move made comes (or a
// quarter second passes): else the cursor would jump back over an arrow key's
// move.
bool Mouse(int x, int y, draw::Event& e) {
    e.kind = draw::Event::mouse;
    e.buttons = buttons;
    e.x = static_cast<int16_t>(SDL_clamp(x, 0, EGADRV_SCREEN_WIDTH - 1));
    e.y = static_cast<int16_t>(SDL_clamp(y * EGADRV_SCREEN_HEIGHT / height, 0, EGADRV_SCREEN_HEIGHT - 1));
    if (warping && ((e.x == cursorX && e.y == cursorY) || SDL_TICKS_PASSED(SDL_GetTicks(), warpedAt + 250)))
        warping = false;
    if (warping) e.x = cursorX, e.y = cursorY;
    if (e.x == mouseX && e.y == mouseY && e.buttons == mouseButtons) return false;
    mouseX = e.x;
    mouseY = e.y;
    mouseButtons = e.buttons;
    return true;
}

// The mouse is put where the program shows the cursor, as the DOS side tells
// the mouse driver, so that the arrow keys and the mouse move one cursor: at
// the middle of the device row's window rows, which Mouse() maps back to it.
void MoveMouse() {
    int x, y;
    SDL_RenderLogicalToWindow(renderer, cursorX + 0.5f, (2 * cursorY + 1) * height / (2.0f * EGADRV_SCREEN_HEIGHT), &x,
                              &y);
    SDL_WarpMouseInWindow(window, x, y);
    mouseX = cursorX;
    mouseY = cursorY;
    warping = true;
    warpedAt = SDL_GetTicks();
}

void CursorShown(int16_t x, int16_t y) {
    cursorX = x;
    cursorY = y;
    if (!playing && (x != mouseX || y != mouseY)) MoveMouse();
}

// The keys without a character, as the BIOS's scan codes; Ctrl and a letter
// as its control character. The rest come as text.
uint16_t Key(const SDL_Keysym& key) {
    struct Named {
        SDL_Keycode sym;
        uint16_t key;
    };
    // clang-format off
    static const Named named[] = {
        {SDLK_UP,     draw::keyUp},     {SDLK_DOWN,      draw::keyDown},
        {SDLK_LEFT,   draw::keyLeft},   {SDLK_RIGHT,     draw::keyRight},
        {SDLK_PAGEUP, draw::keyPageUp}, {SDLK_PAGEDOWN,  draw::keyPageDown},
        {SDLK_HOME,   draw::keyHome},   {SDLK_END,       draw::keyEnd},
        {SDLK_RETURN, draw::keyEnter},  {SDLK_KP_ENTER,  draw::keyEnter},
        {SDLK_ESCAPE, draw::keyEscape}, {SDLK_BACKSPACE, draw::keyBackspace},
        {SDLK_TAB,    draw::keyTab},
    };
    // clang-format on
    for (const Named& n : named)
        if (n.sym == key.sym) return n.key;
    if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z) return draw::Ctrl(static_cast<char>(key.sym));
    return 0;
}

int Fail(const char* what, const char* more = "") {
    fprintf(stderr, "egadraw-sdl: %s%s\n", what, more);
    return 1;
}

}  // namespace

namespace draw {

Event NextEvent() {
    Present();
    if (playing) return session.Next();
    for (SDL_Event e;;) {
        if (!SDL_WaitEvent(&e)) return Event{};
        Event event;
        switch (e.type) {
            case SDL_QUIT:
                return Event{};
            case SDL_MOUSEMOTION:
                if (Mouse(e.motion.x, e.motion.y, event)) return event;
                continue;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    buttons |= Button(e.button.button);
                else
                    buttons &= static_cast<uint8_t>(~Button(e.button.button));
                if (Mouse(e.button.x, e.button.y, event)) return event;
                continue;
            case SDL_KEYDOWN:
                event.key = Key(e.key.keysym);
                break;
            case SDL_TEXTINPUT:
                if (!(SDL_GetModState() & KMOD_CTRL) && e.text.text[0] >= ' ' && e.text.text[0] < 0x7F &&
                    !e.text.text[1])
                    event.key = static_cast<uint8_t>(e.text.text[0]);
                break;
            case SDL_WINDOWEVENT:
                Present();
                continue;
            default:
                continue;
        }
        if (!event.key) continue;
        event.kind = Event::keyboard;
        return event;
    }
}

Calls& Driver() { return *calls; }

void ReadFar(uint16_t segment, uint16_t offset, void* to, uint16_t bytes) {
    sdl::Check(instance, egadrv_host_read(instance, {segment, offset}, to, bytes), "egadrv_host_read");
}

int OpenFile(const char* name, bool forWriting) {
    for (int handle = 0; handle < 8; ++handle) {
        if (files[handle]) continue;
        files[handle] = fopen(name, forWriting ? "wb" : "rb");
        return files[handle] ? handle : -1;
    }
    return -1;
}
int ReadFile(int handle, void* to, uint16_t bytes) {
    const size_t n = fread(to, 1, bytes, files[handle]);
    return ferror(files[handle]) ? -1 : static_cast<int>(n);
}
bool WriteFile(int handle, const void* from, uint16_t bytes) { return fwrite(from, 1, bytes, files[handle]) == bytes; }
void CloseFile(int handle) {
    fclose(files[handle]);
    files[handle] = nullptr;
}

uint16_t ShapeCapacity() { return sizeof shapes / sizeof shapes[0]; }
void LoadShape(uint16_t index, Shape& shape) { shape = shapes[index]; }
void StoreShape(uint16_t index, const Shape& shape) { shapes[index] = shape; }

}  // namespace draw

namespace {

bool WriteWhole(const char* name, const uint8_t* bytes, size_t size) {
    FILE* file = fopen(name, "wb");
    if (!file) return false;
    const bool written = fwrite(bytes, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

// What EGADRAW /PLAY writes at the end, and the screen as colour indexes.
bool WriteScreen(const char* pixelsFile) {
    static uint8_t planes[EGADRV_PLANES_BYTES], pixels[EGADRV_INDEXES_BYTES];
    draw::sdl::Check(instance, egadrv_screen_planes(instance, planes, sizeof planes), "egadrv_screen_planes");
    draw::sdl::Check(instance, egadrv_screen_indexes(instance, pixels, sizeof pixels), "egadrv_screen_indexes");
    return WriteWhole(planesFile, planes, sizeof planes) && WriteWhole(pixelsFile, pixels, sizeof pixels);
}

}  // namespace

int main(int argc, char** argv) {
    const char* sessionFile = nullptr;
    const char* pixelsFile = nullptr;
    const char* drawing = nullptr;
    bool handOver = false;
    for (int i = 1; i < argc; ++i) {
        const bool last = i + 1 == argc;
        if ((!strcmp(argv[i], "--play") || !strcmp(argv[i], "--show")) && !last && !sessionFile) {
            handOver = argv[i][2] == 's';
            sessionFile = argv[++i];
        } else if (!strcmp(argv[i], "--pixels") && !last) {
            pixelsFile = argv[++i];
        } else if (argv[i][0] != '-' && !drawing) {
            drawing = argv[i];
        } else {
            return Fail("usage: egadraw-sdl [--play SESSION [--pixels FILE] | --show SESSION] [DRAWING]");
        }
    }
    const bool recording = sessionFile && !handOver;
    if (pixelsFile && !recording) return Fail("--pixels goes with --play");
    if (!pixelsFile) pixelsFile = "SCREEN.PIX";
    draw::Line error;
    if (sessionFile && !draw::ReadSession(sessionFile, session, error)) return Fail(error.text);
    playing = sessionFile != nullptr;

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("no window: ", SDL_GetError());
    // Without a display SDL falls back to a window no one sees: fine for a
    // session played to its end, a wait for nothing for a person.
    const char* video = SDL_GetCurrentVideoDriver();
    if (!recording && (!strcmp(video, "offscreen") || !strcmp(video, "dummy")))
        return Fail("no display for the window: DISPLAY is not set");
    window = SDL_CreateWindow("egadraw", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, EGADRV_SCREEN_WIDTH, height,
                              SDL_WINDOW_RESIZABLE);
    renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                           EGADRV_SCREEN_WIDTH, height)
                       : nullptr;
    if (!texture) return Fail("no window: ", SDL_GetError());
    // The mouse's events in the renderer's 640 x 480, however the window is sized.
    SDL_RenderSetLogicalSize(renderer, EGADRV_SCREEN_WIDTH, height);
    SDL_ShowCursor(SDL_DISABLE);  // the driver draws the cursor

    uint16_t scratch;
    uint8_t status;
    draw::sdl::Check(nullptr, egadrv_open(&instance), "egadrv_open");
    draw::sdl::Check(instance, egadrv_load(instance, EGADRV_MAGIC_SILENT, nullptr), "egadrv_load");
    draw::sdl::Check(instance, egadrv_OpenGraphics(instance, &scratch, draw::largestScale, &status, nullptr),
                     "OpenGraphics");
    if (status != 0) return Fail("no memory for the driver's buffers");
    calls = &draw::sdl::LibraryCalls(instance, CursorShown);

    static draw::Editor editor;
    editor.Start(draw::Driver(), drawing ? drawing : "DRAWING.EGD", drawing != nullptr);
    SDL_StartTextInput();
    while (!editor.Quitting()) {
        const draw::Event event = draw::NextEvent();
        if (event.kind == draw::Event::end && playing && handOver) {
            playing = false;  // the mouse takes over from where the session left the cursor
            SDL_PumpEvents();
            SDL_FlushEvent(SDL_MOUSEMOTION);
            MoveMouse();
            continue;
        }
        if (event.kind == draw::Event::end) break;
        editor.Handle(event);
    }
    const char* unwritten = nullptr;
    if (recording && !editor.Finish(scriptFile)) unwritten = scriptFile;
    if (recording && !unwritten && !WriteScreen(pixelsFile)) unwritten = "the screen";
    Present();
    egadrv_PlaceCursor(instance, 0, 0, 0);
    egadrv_CloseGraphics(instance);
    egadrv_close(instance);
    SDL_Quit();
    return unwritten ? Fail("cannot write ", unwritten) : 0;
}
