// The drawing program's core built natively over a platform of this test's
// own: the driver on the model (host::Host), events from a list, files in a
// map, the display list in a vector. What it must keep: each step leaves the
// screen a redraw of the display list draws (the rubber band rubbed out, the
// menu's area written back, the cursor gone when hidden), and a drawing file
// is opened as it was saved or refused whole.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dos/draw/drawing_file.h"
#include "dos/draw/editor.h"
#include "dos/draw/platform.h"
#include "dos/draw/script.h"
#include "dos/draw/session.h"
#include "host/host.h"

namespace {

// The one object behind both the draw:: functions below and HostCalls. SetUp replaces it whole, so
// no event, file or shape outlives a model.
struct Platform {
    host::Host* host = nullptr;
    std::vector<draw::Event> events;
    size_t next = 0;
    std::map<std::string, std::string> files;
    std::map<int, std::pair<std::string, size_t>> open;  // handle: name, read position
    // The size set here is the drawing's capacity: ShapeCapacity reports it, so the 40 sets how
    // many clicks the last test needs to overfill the list.
    std::vector<draw::Shape> shapes = std::vector<draw::Shape>(40);
} platform;

// Narrows to the driver's 16-bit words by wrapping: -1 goes as 0xFFFF, and an offset that runs
// past 0xFFFF comes round to 0 in the same segment.
uint16_t W(int v) { return static_cast<uint16_t>(v); }

// Each override passes its arguments on, in order, as the words of the driver call of the same
// name. It holds no state of its own and looks up platform.host at every call, so the single
// hostCalls serves each new model.
class HostCalls : public draw::Calls {
  public:
    void Op(const char* name, std::initializer_list<int> words) {
        std::vector<uint16_t> w;
        for (int v : words) w.push_back(W(v));
        platform.host->Call(static_cast<uint8_t>(host::SlotByName(name)), w);
    }
    // A counted string and, after an empty one, the byte that follows (the symbol escape's).
    host::Far Counted(const char* text) {
        // The count is read unsigned, so one above 127 does not turn negative. "\x02on" places 3
        // bytes, the count and two characters; a count of 0 places 2.
        const uint8_t n = static_cast<uint8_t>(text[0]);
        std::vector<uint8_t> bytes(text, text + n + 1 + (n == 0));
        return platform.host->Place(bytes);
    }
    void SetColour(uint8_t c) override { Op("SetColour", {c}); }
    void SetScale(uint16_t s) override { Op("SetScale", {s}); }
    void SetClipWindow(int16_t l, int16_t t, int16_t r, int16_t b) override { Op("SetClipWindow", {l, t, r, b}); }
    void SetOrigin(int16_t x, int16_t y) override { Op("SetOrigin", {x, y}); }
    void PlaceCursor(uint8_t show, int16_t x, int16_t y) override { Op("PlaceCursor", {show, x, y}); }
    void SetCursorStyle(uint8_t style, int16_t size) override { Op("SetCursorStyle", {style, size}); }
    void DrawThickArc(int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r,
                      int16_t width) override {
        Op("DrawThickArc", {cx, cy, sx, sy, ex, ey, r, width});
    }
    void DrawBoldLine(int16_t a, int16_t b, int16_t c, int16_t d) override { Op("DrawBoldLine", {a, b, c, d}); }
    void DrawOval(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill) override {
        Op("DrawOval", {cx, cy, rx, ry, fill});
    }
    void DrawDashedLine(int16_t a, int16_t b, int16_t c, int16_t d) override { Op("DrawDashedLine", {a, b, c, d}); }
    void DrawGrid(int16_t spacing) override { Op("DrawGrid", {spacing}); }
    void DrawLine(int16_t a, int16_t b, int16_t c, int16_t d) override { Op("DrawLine", {a, b, c, d}); }
    void DrawLineRel(int16_t dx, int16_t dy) override { Op("DrawLineRel", {dx, dy}); }
    void MoveTo(int16_t x, int16_t y) override { Op("MoveTo", {x, y}); }
    void DrawText(const char* text, int16_t x, int16_t y) override {
        // The driver gets text as a far pointer, segment word before offset word, so the bytes
        // must be placed in the model's memory before the call is made.
        const host::Far s = Counted(text);
        Op("DrawText", {s.segment, s.offset, x, y});
    }
    void DrawStrokeText(const char* text, int16_t x, int16_t y, int16_t size) override {
        const host::Far s = Counted(text);
        Op("DrawStrokeText", {s.segment, s.offset, x, y, size});
    }
    void DrawWideLine(int16_t a, int16_t b, int16_t c, int16_t d, int16_t width, uint8_t style) override {
        Op("DrawWideLine", {a, b, c, d, width, style});
    }
    void EraseRect(int16_t a, int16_t b, int16_t c, int16_t d) override { Op("EraseRect", {a, b, c, d}); }
    void FillRect(int16_t a, int16_t b, int16_t c, int16_t d) override { Op("FillRect", {a, b, c, d}); }
    void InvertRect(int16_t a, int16_t b, int16_t c, int16_t d) override { Op("InvertRect", {a, b, c, d}); }
    void SetOrMode() override { Op("SetOrMode", {}); }
    void SetXorMode() override { Op("SetXorMode", {}); }
    void SaveScreenArea(int16_t a, int16_t b, int16_t c, int16_t d) override { Op("SaveScreenArea", {a, b, c, d}); }
    void RestoreScreenArea() override { Op("RestoreScreenArea", {}); }
    draw::Capture CaptureScanlines(uint16_t y, uint16_t rows) override {
        // Six bytes for the three words the call answers with. They are read back at offsets 0, 2
        // and 4, and only after Op has run, since the call fills them in.
        const host::Far record = platform.host->Output(6, 0xFFFF);
        Op("CaptureScanlines", {y, rows, record.segment, record.offset});
        auto word = [&](int i) { return platform.host->ReadWord({record.segment, W(record.offset + 2 * i)}); };
        return {word(0), word(1), word(2)};
    }
} hostCalls;

}  // namespace

namespace draw {

// Once the list is used up, every further call gives a default Event and leaves next where it is.
// Play reads until it gets an Event::end.
Event NextEvent() { return platform.next < platform.events.size() ? platform.events[platform.next++] : Event{}; }
Calls& Driver() { return hostCalls; }
// Copies byte by byte out of the model's memory, wrapping the offset as W does: two bytes from
// offset 0xFFFF are that byte and the one at offset 0.
void ReadFar(uint16_t segment, uint16_t offset, void* to, uint16_t bytes) {
    for (uint16_t i = 0; i < bytes; ++i)
        static_cast<uint8_t*>(to)[i] = platform.host->ReadByte({segment, W(offset + i)});
}
// Writing creates the file or empties an old one. Reading asks count first, because operator[]
// would add an empty file under a name that was never saved and the open would succeed.
int OpenFile(const char* name, bool forWriting) {
    if (forWriting)
        platform.files[name].clear();
    else if (!platform.files.count(name))
        return -1;
    // The first file open gets handle 5, and a second opened beside it gets 6.
    const int handle = static_cast<int>(platform.open.size()) + 5;
    platform.open[handle] = {name, 0};
    return handle;
}
// Gives what is left when less than asked: 100 bytes wanted from a 74-byte file return 74, and the
// next read returns 0. The position is held by reference, so advancing it here carries over to the
// next read.
int ReadFile(int handle, void* to, uint16_t bytes) {
    auto& [name, at] = platform.open.at(handle);
    const std::string& file = platform.files[name];
    const size_t n = std::min<size_t>(bytes, file.size() - at);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), n, static_cast<char*>(to));
    at += n;
    return static_cast<int>(n);
}
// Appends, relying on OpenFile to have emptied the file. It reports success every time, so no test
// here sees a failed write.
bool WriteFile(int handle, const void* from, uint16_t bytes) {
    platform.files[platform.open.at(handle).first].append(static_cast<const char*>(from), bytes);
    return true;
}
// Only the handle goes; the contents stay in files, where a later open or the test itself finds
// them.
void CloseFile(int handle) { platform.open.erase(handle); }
uint16_t ShapeCapacity() { return static_cast<uint16_t>(platform.shapes.size()); }
// Shapes are copied whole in both directions, and at() throws on an index beyond the capacity
// instead of touching other memory.
void LoadShape(uint16_t index, Shape& shape) { shape = platform.shapes.at(index); }
void StoreShape(uint16_t index, const Shape& shape) { platform.shapes.at(index) = shape; }

}  // namespace draw

namespace {

// A fresh model with graphics open and a session's events, read as a file.
class DrawCore : public ::testing::Test {
  protected:
    // Run by gtest before each test, and again by hand for every step of the first one, so it must
    // build everything anew: a model, its driver loaded, graphics open.
    void SetUp() override {
        host_ = std::make_unique<host::Host>(host::Target::native);
        host_->Load();
        // OpenGraphics answers through two far pointers, a word and a byte, with the scale passed
        // between them.
        const host::Far segment = host_->Output(2, 0xFFFF), status = host_->Output(1, 0xFF);
        host_->Call("OpenGraphics",
                    {segment.segment, segment.offset, draw::largestScale, status.segment, status.offset});
        // The reset also clears the host pointer, so the pointer has to be set after it. platform
        // only borrows the model; host_ owns it.
        platform = Platform{};
        platform.host = host_.get();
    }
    // The session text goes through the program's own reader by way of the file map, so a mistake
    // in a test's session shows up as the reader's error text.
    void Play(const std::string& session) {
        platform.files["T.EVT"] = session;
        draw::Line error;
        ASSERT_TRUE(draw::ReadSession("T.EVT", *events_, error)) << error.text;
        platform.events.assign(events_->events, events_->events + events_->count);
        // A new editor for each session, so no tool, zoom or menu is carried over. T.EGD is the
        // name its save and open keys use.
        editor_ = std::make_unique<draw::Editor>();
        editor_->Start(draw::Driver(), "T.EGD");
        // The end event stops the loop without being handed to the editor.
        for (draw::Event e; (e = draw::NextEvent()).kind != draw::Event::end;) editor_->Handle(e);
    }
    // Pixels go row by row, 640 to a row, so the pixel at x, y is entry y * 640 + x of 128000.
    std::vector<uint8_t> Screen() {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 640; ++x) pixels.push_back(host_->machine().ega.Pixel(x, y));
        return pixels;
    }

    std::unique_ptr<host::Host> host_;
    std::unique_ptr<draw::Session> events_ = std::make_unique<draw::Session>();
    std::unique_ptr<draw::Editor> editor_;
};

// One session in the text form ReadSession takes, a line to an event. Only a step that leaves the
// canvas blank needs to give draws.
struct Step {
    const char* name;
    const char* session;
    bool draws = true;  // leaves a shape on the canvas
};

// clang-format off
const Step steps[] = {
    {"a line dragged in three moves",    "key l\nmove 20 30\npress\nmove 100 40\nmove 200 90\nrelease\n"},
    {"each tool, dragged or clicked",    "key d\nmove 20 30\npress\nmove 200 90\nrelease\nkey b\npress\nmove 20 150\nrelease\n"
                                         "key w\nmove 300 30\npress\nmove 400 150\nrelease\nkey r\npress\nmove 350 60\nrelease\n"
                                         "key x\nmove 500 30\npress\nmove 540 60\nrelease\nkey c\nmove 100 100\npress\nmove 130 110\nrelease\n"
                                         "key o\nmove 200 120\npress\nmove 210 130\nrelease\nkey a\nmove 500 120\npress\nmove 460 150\nrelease\n"
                                         "key y\nmove 560 150\nclick\nkey y\nmove 580 150\nclick\n"},
    {"a drag given up with Escape",      "key w\nmove 50 50\npress\nmove 300 150\nkey esc\nrelease\n", false},
    {"a drag over the status line",      "key r\nmove 50 50\npress\nmove 300 2\nrelease\n"},
    {"text typed, rubbed out and ended", "key t\nmove 40 100\nclick\ntype hello\nkey backspace\nkey enter\n"
                                         "key k\nmove 40 150\nclick\ntype Vcc\nmove 300 100\nclick\nkey esc\n"},
    {"the menu opened, moved over, shut","key c\nmove 60 60\npress\nmove 90 60\nrelease\nmove 50 40\nclick right\n"
                                         "move 60 80\nmove 60 120\nclick right\nclick right\nmove 400 100\nclick\n"},
    {"a tool chosen from the menu",      "move 40 40\nclick right\nmove 60 67\nclick\nmove 100 100\npress\nmove 200 120\nrelease\n"},
    {"the keyboard as the mouse",        "key x\nkey space\nkey right\nkey down\nkey down\nkey space\nkey enter\n"},
    {"undo, grid, zoom and pan",         "key o\nmove 100 100\npress\nmove 120 100\nrelease\nkey ^Z\nkey g\nkey -\nkey -\n"
                                         "key c\nmove 300 100\npress\nmove 350 100\nrelease\nkey end\nkey pgdn\nkey +\n"},
    {"save, undo and open",              "key l\nmove 10 20\npress\nmove 600 190\nrelease\nkey ^S\nkey u\nkey u\nkey ^O\n"},
};
// clang-format on

// After each session the screen, cursor hidden and menu shut, is the redraw's.
TEST_F(DrawCore, every_step_leaves_the_screen_a_redraw_draws) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        SetUp();
        Play(step.session);
        // Stop comes before the screen is read, or a cursor or menu still showing would count as a
        // difference from the redraw.
        editor_->Stop();
        const std::vector<uint8_t> left = Screen();
        editor_->Redraw(draw::Driver());
        const std::vector<uint8_t> redrawn = Screen();
        // With no difference mismatch stops at the end, so differ is the full 128000. Otherwise it
        // is the first differing entry: 6405 is x 5, y 10. The remainder in the message keeps the
        // index in range.
        const auto differ = std::mismatch(left.begin(), left.end(), redrawn.begin()).first - left.begin();
        EXPECT_EQ(differ, static_cast<long>(left.size()))
            << "first at x " << differ % 640 << " y " << differ / 640 << ": " << int{left[differ % left.size()]}
            << " not " << int{redrawn[differ % left.size()]};
        // Two blank screens would also match, so the canvas is checked for pixels as well. The
        // first 10 rows are left out because the status line lies there and has pixels whatever
        // was drawn.
        EXPECT_EQ(std::count_if(left.begin() + 640 * 10, left.end(), [](uint8_t v) { return v != 0; }) > 0, step.draws);
    }
}

TEST_F(DrawCore, a_drawing_file_opens_as_it_was_saved_or_not_at_all) {
    Play("key l\nmove 10 20\npress\nmove 300 190\nrelease\nkey t\nclick\ntype on\nkey enter\nkey ^S\n");
    // An ASSERT, because the lines below rely on a second shape, the text, being there.
    ASSERT_EQ(editor_->list.count, 2);
    const std::string good = platform.files.at("T.EGD");
    // A 10-byte header and 32 bytes for each shape, 74 in all. The offsets in the table of bad
    // files are worked out from this layout.
    ASSERT_EQ(good.size(), 10u + 2 * 32);
    EXPECT_EQ(draw::OpenDrawing("T.EGD", editor_->list), nullptr);
    EXPECT_EQ(editor_->list.count, 2);
    EXPECT_EQ(std::string(editor_->list.At(1).text, 3), "\x02on");

    // Changes one byte in a copy, so each bad file differs from the good one in a single place.
    auto with = [&](size_t at, char c) {
        std::string f = good;
        f[at] = c;
        return f;
    };
    struct Bad {
        std::string file;
        const char* fault;
    };
    // The count is in bytes 8 and 9, low byte first, so a 1 in byte 9 makes 2 into 258, above the
    // 40 there is room for. The second record starts at 42. Its text count is at 12 of 32 bytes,
    // leaving 19 after it, so 20 cannot fit.
    const Bad bads[] = {
        {"", "is not a drawing"},
        {with(7, 0), "is not a drawing"},
        {with(9, 1), "has more shapes than the drawing holds"},
        {good.substr(0, good.size() - 1), "is cut short"},
        {with(10 + 32, 99), "holds a record that is no shape"},       // the second shape's kind
        {with(10 + 32 + 1, 16), "holds a record that is no shape"},   // its colour
        {with(10 + 32 + 12, 20), "holds a record that is no shape"},  // its text's count
        {good + "x", "has bytes after its shapes"},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.fault);
        platform.files["BAD.EGD"] = bad.file;
        // A count of 1 is neither the file's 2 nor an emptied list's 0, so any change made by a
        // refused open shows. Slot 1, now past the count, still holds the text shape and shows
        // whether records were stored before the whole file was checked.
        editor_->list.count = 1;
        const char* fault = draw::OpenDrawing("BAD.EGD", editor_->list);
        EXPECT_STREQ(fault, bad.fault);
        EXPECT_EQ(editor_->list.count, 1);
        EXPECT_EQ(platform.shapes[1].kind, draw::Kind::text) << "a refused file was read into the list";
    }
    EXPECT_STREQ(draw::OpenDrawing("NONE.EGD", editor_->list), "cannot open");
}

}  // namespace

namespace {

// A full display list takes no more shapes, says so, and draws none of them.
TEST_F(DrawCore, a_full_drawing_takes_no_more_shapes) {
    // 45 clicks against 40 slots, so the last five must be turned away. They are spread out to
    // stay on the canvas: click 7 is at x 111, y 100, and the last at x 592, y 160.
    std::string session = "key y\n";
    for (int i = 0; i < 45; ++i)
        session += "move " + std::to_string(20 + i * 13) + " " + std::to_string(40 + i % 5 * 30) + "\nclick\n";
    Play(session);
    EXPECT_EQ(editor_->list.count, platform.shapes.size());
    editor_->Stop();
    // A refused shape that was drawn anyway would be on this screen but not in the redraw of the
    // list.
    const std::vector<uint8_t> left = Screen();
    editor_->Redraw(draw::Driver());
    EXPECT_TRUE(left == Screen());
    draw::FileWriter file;
    ASSERT_TRUE(file.Create("FULL.CAL"));
    // Redraw takes any draw::Calls, so handing it the script writer instead of the driver puts the
    // same drawing into a file as text, where the status line's words can be searched for.
    draw::ScriptWriter script(file);
    editor_->Redraw(script);
    ASSERT_TRUE(file.Finish());
    EXPECT_NE(platform.files["FULL.CAL"].find("40 shapes  the drawing is full\" 0 8\n"), std::string::npos);
}

}  // namespace
