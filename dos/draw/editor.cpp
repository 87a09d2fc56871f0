/*
 * Turns mouse and keyboard events into changes of the drawing and of the screen. Handle passes an
 * event to Mouse or Key; both work through Move, Press, Release and Do, so either device drives
 * the same state. A shape under construction lives in band_, drawn in XOR while dragging_ or
 * typing_ is set, and reaches the list through AddShape. Redraw rebuilds the picture from the list
 * through whichever Calls it is given, the driver or a script writer. Steps that draw must leave
 * the driver in OR mode with the screen view, because the next step counts on both.
 */
#include "dos/draw/editor.h"

#include "dos/draw/drawing_file.h"
#include "dos/draw/script.h"

namespace draw {

namespace {

// The special symbols the symbol tool places, in turn: an amplifier, a pulse,
// a cross, a diamond, an arrow and an arch.
constexpr uint8_t symbols[] = {10, 19, 7, 14, 20, 8};
constexpr uint8_t symbolCount = sizeof symbols;

// clang-format off
constexpr const char* toolNames[] = {
    "", "Line", "Dashed line", "Bold line", "Wide line", "Rectangle", "Filled box",
    "Circle", "Disc", "Thick arc", "Text", "Stroke text", "Symbol",
};
// clang-format on
static_assert(sizeof toolNames / sizeof toolNames[0] == static_cast<int>(Kind::last) + 1);

constexpr uint8_t crosshair = 1;
constexpr uint8_t arrow = 0;
constexpr int16_t crosshairArms = 6;
constexpr int16_t keyStep = 8;

int16_t Clamp(int16_t v, int16_t low, int16_t high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// The driver pointer is set first because RedrawScreen uses it. The screen is complete before Open
// runs, so a fault in opening shows on a finished status line.
void Editor::Start(Calls& driver, const char* drawing, bool open) {
    driver_ = &driver;
    drawing_ = drawing;
    RedrawScreen();
    if (open) Open();
}

void Editor::Handle(const Event& event) {
    if (event.kind == Event::keyboard)
        Key(event.key);
    else if (event.kind == Event::mouse)
        Mouse(event);
}

// CloseMenu shows the cursor again, so HideCursor has to come last.
void Editor::Stop() {
    dragging_ = typing_ = false;
    CloseMenu();
    HideCursor();
}

// The same Redraw runs twice, on the driver and then on the script writer, so the script holds the
// calls that made the final screen, at the current zoom and pan.
bool Editor::Finish(const char* script) {
    Stop();
    Redraw(*driver_);
    FileWriter file;
    if (!file.Create(script)) return false;
    ScriptWriter writer(file);
    Line comment;
    comment << "# egadraw: the redraw of a drawing of " << int32_t{list.count} << " shapes";
    writer.Put(comment.text);
    comment.Clear();
    comment << "OpenGraphics " << int32_t{largestScale};
    writer.Put(comment.text);
    Redraw(writer);
    return file.Finish();
}

// Shapes are drawn in list order over the grid. Drawing ORs into the screen, so everything is
// erased first, in the screen view. It ends in the screen view, which DrawStatus needs.
void Editor::Redraw(Calls& calls) {
    calls.SetOrMode();
    UseScreen(calls);
    calls.EraseRect(0, 0, screenRight, screenBottom);
    UseCanvas(calls, view);
    if (grid_) {
        calls.SetColour(8);
        calls.DrawGrid(gridSpacing);
    }
    for (uint16_t i = 0; i < list.count; ++i) DrawShape(calls, list.At(i));
    UseScreen(calls);
    DrawStatus(calls);
}

void Editor::Mouse(const Event& event) {
    // The move comes before the buttons, so a press starts at the event's position and a release
    // ends the band there.
    Move(event.x, event.y);
    // The XOR leaves the buttons that differ from the last event: held 1, now 3, gives 2, a press
    // of the right button alone.
    const uint8_t changed = static_cast<uint8_t>(buttons_ ^ event.buttons);
    buttons_ = event.buttons;
    if (changed & buttonLeft) (event.buttons & buttonLeft) ? Press() : Release();
    // The right button acts on its press only; masking with event.buttons drops its release.
    if (changed & event.buttons & buttonRight) menu_.open ? CloseMenu() : OpenMenu();
}

void Editor::Key(uint16_t key) {
    if (typing_) return TypeKey(key);
    switch (key) {
        case keyUp:
            return Move(x_, static_cast<int16_t>(y_ - keyStep));
        case keyDown:
            return Move(x_, static_cast<int16_t>(y_ + keyStep));
        case keyLeft:
            return Move(static_cast<int16_t>(x_ - keyStep), y_);
        case keyRight:
            return Move(static_cast<int16_t>(x_ + keyStep), y_);
        case keySpace:
            // Space flips the same bit the mouse sets, so the arrows drag while it is down. A
            // later mouse event without the left button counts as its release.
            buttons_ ^= buttonLeft;
            return (buttons_ & buttonLeft) ? Press() : Release();
        case keyEnter:
            Press();
            return Release();
        case keyEscape:
            return menu_.open ? CloseMenu() : CancelInput();
    }
    // Capitals are folded to small letters, 'Q' (81) to 'q' (113), as the item table holds small
    // ones. Control characters and keys from keyBase up lie outside the range and pass unchanged.
    const Item* item = ItemForKey(key >= 'A' && key <= 'Z' ? static_cast<uint16_t>(key + ('a' - 'A')) : key);
    if (!item) return;
    // The menu closes before the command runs, or the saved area would be written back over what
    // the command draws. The menu's own key then has nothing left to do, so it works as a toggle.
    if (menu_.open) {
        CloseMenu();
        if (item->command == Command::menu) return;
    }
    Do(*item);
}

// While text is typed, the keys are its characters.
void Editor::TypeKey(uint16_t key) {
    // text[0] is the count and the characters follow it. Every edit rubs the band out before the
    // text changes, since XOR removes only an identical drawing.
    const uint8_t n = static_cast<uint8_t>(band_.text[0]);
    if (key == keyEnter) {
        Band(true, false);
        typing_ = false;
        if (n > 0) AddShape(band_);
    } else if (key == keyEscape) {
        CancelInput();
    } else if (key == keyBackspace && n > 0) {
        Band(true, false);
        band_.text[0] = static_cast<char>(n - 1);
        Band(false, true);
    } else if (key >= ' ' && key <= '~' && n + 1 < textBytes) {
        Band(true, false);
        band_.text[n + 1] = static_cast<char>(key);
        band_.text[0] = static_cast<char>(n + 1);
        Band(false, true);
    }
}

void Editor::Move(int16_t x, int16_t y) {
    x = Clamp(x, 0, screenRight);
    y = Clamp(y, 0, screenBottom);
    // An event that changes only the buttons ends here without touching the screen.
    if (x == x_ && y == y_) return;
    // The cursor is hidden before x_ and y_ change and before the band is drawn, so it never mixes
    // with the XOR drawing.
    HideCursor();
    x_ = x;
    y_ = y;
    if (menu_.open) menu_.Highlight(*driver_, menu_.ItemAt(x_, y_));
    // Never true while the menu is open, because OpenMenu cancels the drag first. The first
    // DrawShape removes the old band and the second draws the new one.
    if (dragging_) {
        UseCanvas(*driver_, view);
        driver_->SetXorMode();
        DrawShape(*driver_, band_);
        band_.x2 = view.LogicalX(x_);
        // Over the status line the band's end stays on the first canvas row.
        band_.y2 = view.LogicalY(y_ < canvasTop ? canvasTop : y_);
        DrawShape(*driver_, band_);
        driver_->SetOrMode();
        UseScreen(*driver_);
    }
    ShowCursor();
}

void Editor::Press() {
    if (menu_.open) {
        // A press on an item waits for the release; a press elsewhere only closes the menu and
        // starts no shape.
        if (menu_.ItemAt(x_, y_) < 0) CloseMenu();
        return;
    }
    // A click while typing ends the text as Enter would, then goes on to start the next shape.
    if (typing_) TypeKey(keyEnter);
    if (y_ < canvasTop || dragging_) return;
    band_ = NewShape();
    if (tool_ == Kind::text || tool_ == Kind::strokeText) {
        typing_ = true;
        Say("type the text, Enter ends it");
    } else if (tool_ != Kind::symbol) {
        dragging_ = true;
        Band(false, true);
    }
}

void Editor::Release() {
    if (menu_.open) {
        // A release off the items leaves the menu open.
        if (menu_.highlight < 0) return;
        // The item is taken before CloseMenu sets highlight back to -1. The reference stays good
        // because it points into the constant item table.
        const Item& item = menu_.Chosen();
        CloseMenu();
        return Do(item);
    }
    if (dragging_) {
        Band(true, false);
        dragging_ = false;
        AddShape(band_);
    } else if (tool_ == Kind::symbol && y_ >= canvasTop) {
        Shape shape = NewShape();
        // A symbol is a counted string of one character: with symbol_ 0 the bytes are 1 and 10.
        shape.text[0] = 1;
        shape.text[1] = static_cast<char>(symbols[symbol_]);
        AddShape(shape);
    }
}

void Editor::Do(const Item& item) {
    switch (item.command) {
        case Command::tool:
            CancelInput();
            // Choosing the symbol tool again steps to the next symbol, after the sixth back to the
            // first; coming from another tool keeps the last one.
            if (tool_ == Kind::symbol && item.tool == Kind::symbol)
                symbol_ = static_cast<uint8_t>((symbol_ + 1) % symbolCount);
            tool_ = item.tool;
            return Say("");
        case Command::colour:
            // Runs 15, 14, down to 1, then 15 again; 0 is never chosen. A band being dragged keeps
            // the colour it got at the press.
            colour_ = static_cast<uint8_t>(colour_ == 1 ? 15 : colour_ - 1);  // the bright ones first
            return Say("");
        case Command::grid:
            grid_ = !grid_;
            message_.Clear();
            return RedrawScreen();
        case Command::zoomIn:
        case Command::zoomOut:
            // The band must be rubbed out before the scale changes; in the new view the XOR would
            // fall on other pixels. The same holds for panning.
            CancelInput();
            if (!view.Zoom(item.command == Command::zoomOut))
                return Say(item.command == Command::zoomOut ? "zoomed out all the way" : "zoomed in all the way");
            message_.Clear();
            return RedrawScreen();
        case Command::panLeft:
        case Command::panRight:
        case Command::panUp:
        case Command::panDown:
            CancelInput();
            // Each argument is -1, 0 or 1: panUp gives (0, -1), panRight gives (1, 0).
            view.Pan(static_cast<int8_t>(item.command == Command::panLeft ? -1 : item.command == Command::panRight),
                     static_cast<int8_t>(item.command == Command::panUp ? -1 : item.command == Command::panDown));
            message_.Clear();
            return RedrawScreen();
        case Command::undo:
            CancelInput();
            if (list.count == 0) return Say("nothing to undo");
            // Undo only lowers the count. OR drawing cannot take a shape off the screen, so all of
            // it is redrawn.
            --list.count;
            message_.Clear();
            message_ << "undone";
            return RedrawScreen();
        case Command::save:
            return Save();
        case Command::open:
            return Open();
        case Command::hardcopy:
            return Hardcopy();
        case Command::quit:
            quit_ = true;
            return;
        case Command::menu:
            return OpenMenu();
        case Command::none:
            return;
    }
}

// The canvas rows, as the driver captures them, in a one-bit PBM: a pixel of
// any colour but 0 is black.
void Editor::Hardcopy() {
    CancelInput();
    // The band, if there is one, and the cursor must be off the screen before the capture, or they
    // would be in the picture.
    HideCursor();
    Redraw(*driver_);
    const Capture capture = driver_->CaptureScanlines(canvasTop, canvasRows);
    FileWriter file;
    // A row must fit the 80-byte buffer below.
    if (capture.segment == 0 || capture.bytesPerRow == 0 || capture.bytesPerRow > 80) {
        Say("no buffer for the hardcopy");
    } else if (!file.Create(hardcopyFile)) {
        Say("cannot create", hardcopyFile);
    } else {
        Line header;
        // The width is in pixels, eight to a byte: 80 bytes a row give 640.
        header << "P4\n" << int32_t{capture.bytesPerRow * 8} << ' ' << int32_t{canvasRows} << '\n';
        file.Put(header.text);
        for (uint16_t row = 0; row < canvasRows; ++row) {
            uint8_t bytes[80];
            // The rows lie end to end in the driver's memory: with 80 bytes a row, row 2 starts
            // 160 bytes after the offset.
            ReadFar(capture.segment, static_cast<uint16_t>(capture.offset + row * capture.bytesPerRow), bytes,
                    capture.bytesPerRow);
            file.Put(bytes, capture.bytesPerRow);
        }
        Say(file.Finish() ? "hardcopy in" : "cannot write", hardcopyFile);
    }
    ShowCursor();
}

void Editor::Save() {
    CancelInput();
    const char* fault = SaveDrawing(drawing_, list);
    Say(fault ? fault : "saved in", drawing_);
}

// The zoom and pan stay as they were; only the list and the message change.
void Editor::Open() {
    CancelInput();
    const char* fault = OpenDrawing(drawing_, list);
    if (fault) return Say(fault, drawing_);
    message_.Clear();
    message_ << "opened " << drawing_;
    RedrawScreen();
}

Shape Editor::NewShape() const {
    Shape shape;
    shape.kind = tool_;
    shape.colour = colour_;
    // Widths and sizes look the same at every scale when they are drawn.
    shape.width = static_cast<uint8_t>((tool_ == Kind::arc ? 9 : tool_ == Kind::wide ? 7 : 0) * view.scale);
    shape.size = static_cast<int8_t>(tool_ == Kind::symbol || tool_ == Kind::strokeText ? 2 * view.scale : 0);
    // Both points start at the cursor in logical coordinates, so later zooming and panning leave
    // the shape's place in the drawing alone.
    shape.x1 = shape.x2 = view.LogicalX(x_);
    shape.y1 = shape.y2 = view.LogicalY(y_);
    return shape;
}

// Only the new shape is drawn: it is the last in the list, so a full redraw would also draw it
// after the others. The status line follows for the new count.
void Editor::AddShape(const Shape& shape) {
    if (!list.Add(shape)) return Say("the drawing is full");
    HideCursor();
    UseCanvas(*driver_, view);
    DrawShape(*driver_, shape);
    UseScreen(*driver_);
    message_.Clear();
    DrawStatus(*driver_);
    ShowCursor();
}

// The rubber band rubbed out where it was and drawn where it is, in XOR.
void Editor::Band(bool erase, bool draw) {
    // Erasing and drawing are the same XOR call, so an erase works only while band_ and the view
    // are as they were when it was drawn.
    HideCursor();
    UseCanvas(*driver_, view);
    driver_->SetXorMode();
    if (erase) DrawShape(*driver_, band_);
    if (draw) DrawShape(*driver_, band_);
    driver_->SetOrMode();
    UseScreen(*driver_);
    ShowCursor();
}

void Editor::CancelInput() {
    // With nothing in progress no drawing is done, so commands can call this without checking.
    if (dragging_ || typing_) Band(true, false);
    dragging_ = typing_ = false;
}

void Editor::OpenMenu() {
    // The band and the cursor go first, or the menu would save them with the screen and bring them
    // back on closing.
    CancelInput();
    HideCursor();
    menu_.Open(*driver_, x_, y_);
    menu_.Highlight(*driver_, menu_.ItemAt(x_, y_));
    ShowCursor();
}

void Editor::CloseMenu() {
    if (!menu_.open) return;
    HideCursor();
    menu_.Close(*driver_);
    ShowCursor();
}

// The arrow over the menu and the status line, the crosshair over the canvas.
void Editor::ShowCursor() {
    const uint8_t style = menu_.open || y_ < canvasTop ? arrow : crosshair;
    // The style is sent only when it changes; the starting value 0xFF matches neither style, so
    // the first call sends it.
    if (style != cursorStyle_) driver_->SetCursorStyle(style, crosshairArms);
    cursorStyle_ = style;
    driver_->PlaceCursor(1, x_, y_);
}

void Editor::HideCursor() { driver_->PlaceCursor(0, x_, y_); }

void Editor::RedrawScreen() {
    HideCursor();
    Redraw(*driver_);
    ShowCursor();
}

// The status line: the tool, the colour, the zoom, the grid, the shapes and
// the last message, and a swatch of the colour at the right.
void Editor::DrawStatus(Calls& calls) {
    Line status;
    status << ' ' << ' ' << toolNames[static_cast<uint8_t>(tool_)];
    if (tool_ == Kind::symbol) status << ' ' << int32_t{symbol_ + 1};
    status << "  1:" << int32_t{view.scale} << (grid_ ? "  grid  " : "  ") << int32_t{list.count} << " shapes";
    if (message_.length) status << "  " << message_.text;
    // Drawing ORs into the screen: each band is erased before it is filled.
    calls.EraseRect(0, 0, screenRight, canvasTop - 1);
    calls.SetColour(1);
    calls.FillRect(0, 0, screenRight, canvasTop - 1);
    calls.SetColour(15);
    calls.DrawText(status.Counted(), 0, 8);
    // A frame in colour 15, two pixels wide at the sides and one row high, around the current
    // colour. Without the inner erase, any colour ORed over 15 would stay 15.
    calls.EraseRect(614, 1, 637, 8);
    calls.FillRect(614, 1, 637, 8);
    calls.EraseRect(616, 2, 635, 7);
    calls.SetColour(colour_);
    calls.FillRect(616, 2, 635, 7);
}

void Editor::Status() {
    HideCursor();
    DrawStatus(*driver_);
    ShowCursor();
}

void Editor::Say(const char* what, const char* name) {
    // The message stays in message_ and is shown by every later status line until something clears
    // it.
    message_.Clear();
    message_ << what;
    if (name) message_ << ' ' << name;
    Status();
}

}  // namespace draw
