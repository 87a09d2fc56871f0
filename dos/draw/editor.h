// The editor: the drawing program's state and what each event does to it.
//
// A drawing tool follows press, drag, release: the press fixes the first
// point, each move draws the shape in XOR over the last one (the rubber band),
// and the release rubs the band out and adds the shape to the display list,
// drawn in OR like every shape of the redraw. Text tools take the point from
// the press and the characters from the keys that follow, up to Enter; the
// symbol tool places its symbol on the release.
//
// Outside a drawing step the driver has the screen view (view.h) and the
// cursor is shown; a step hides the cursor, takes the canvas view, draws, and
// gives both back. The keyboard can stand in for the mouse: the arrows move
// the cursor eight pixels, space presses or releases the left button, Enter
// clicks it.
#pragma once

#include <stdint.h>

#include "dos/draw/menu.h"
#include "dos/draw/platform.h"
#include "dos/draw/shapes.h"
#include "dos/draw/text.h"
#include "dos/draw/view.h"

namespace draw {

constexpr char hardcopyFile[] = "HARDCOPY.PBM";
constexpr int16_t gridSpacing = 32;

class Editor {
  public:
    // Draws the screen afresh and shows the cursor; `drawing` is the file of
    // Save and Open, opened first when `open` is set.
    void Start(Calls& driver, const char* drawing, bool open = false);
    void Handle(const Event& event);
    bool Quitting() const { return quit_; }
    // The screen left as it is but for the cursor, hidden, and the menu,
    // closed; a band or a text being typed is dropped from the state, not
    // rubbed out.
    void Stop();
    // The end of a recorded session: Stop, the screen redrawn, and the redraw
    // written as a call script to `script`; false when it could not be
    // written.
    bool Finish(const char* script);
    // The whole screen from the display list: the status line, the grid and
    // every shape, through `calls`; the cursor is left alone.
    void Redraw(Calls& calls);

    DisplayList list;
    View view;

  private:
    void Mouse(const Event& event);
    void Key(uint16_t key);
    void TypeKey(uint16_t key);
    void Move(int16_t x, int16_t y);
    void Press();
    void Release();
    void Do(const Item& item);
    void Hardcopy();
    void Save();
    void Open();

    Shape NewShape() const;
    void AddShape(const Shape& shape);
    void Band(bool erase, bool draw);
    void CancelInput();
    void OpenMenu();
    void CloseMenu();
    void ShowCursor();
    void HideCursor();
    void RedrawScreen();
    void DrawStatus(Calls& calls);
    void Status();
    void Say(const char* what, const char* name = nullptr);

    Calls* driver_ = nullptr;
    const char* drawing_ = nullptr;
    Menu menu_;
    Kind tool_ = Kind::line;
    uint8_t colour_ = 15;
    uint8_t symbol_ = 0;  // into symbols[]
    bool grid_ = false;
    int16_t x_ = 320;  // the cursor, device
    int16_t y_ = 100;
    uint8_t buttons_ = 0;
    uint8_t cursorStyle_ = 0xFF;  // none set yet
    bool dragging_ = false;
    bool typing_ = false;
    Shape band_;
    bool quit_ = false;
    Line message_;
};

}  // namespace draw
