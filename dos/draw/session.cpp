/*
 * Turns the lines of an event file into the fixed array of a Session, then hands the events out in
 * order. ReadSession feeds each line to one Parser, which appends events or sets its fault text,
 * and the first fault ends the reading. The Parser lives for the whole file, because the mouse's
 * position and buttons carry over from line to line. Next moves only the read index, so a Session
 * must be filled before it is played.
 */
#include "dos/draw/session.h"

namespace draw {

namespace {

struct KeyName {
    const char* name;
    uint16_t key;
};

// clang-format off
constexpr KeyName keyNames[] = {
    {"enter", keyEnter}, {"space", keySpace},     {"esc", keyEscape},     {"backspace", keyBackspace},
    {"tab", keyTab},     {"up", keyUp},           {"down", keyDown},      {"left", keyLeft},
    {"right", keyRight}, {"pgup", keyPageUp},     {"pgdn", keyPageDown},  {"home", keyHome},
    {"end", keyEnd},
};
// clang-format on

bool KeyOf(const Line& word, uint16_t& key) {
    // A lone character is its own key, so `key ^` gives the caret itself. The cast keeps
    // characters above 127 from turning negative and widening to 0xFFxx.
    if (word.length == 1) {
        key = static_cast<uint8_t>(word.text[0]);
        return true;
    }
    // Only '@' to '_' may follow the caret: ^C is read here, while ^c falls through to the names
    // and is refused.
    if (word.length == 2 && word.text[0] == '^' && word.text[1] >= '@' && word.text[1] <= '_') {
        key = Ctrl(word.text[1]);
        return true;
    }
    for (const KeyName& k : keyNames)
        if (Same(word.text, k.name)) {
            key = k.key;
            return true;
        }
    return false;
}

// One line's events added to the session, or the reason it cannot be read.
struct Parser {
    Session& session;
    Event mouse;  // where the mouse is and what it holds
    const char* fault = nullptr;

    void Add(const Event& e) {
        // A click or a type line can fill the session part way through; the events already added
        // stay, and the fault ends the reading.
        if (session.count == Session::capacity)
            fault = "more events than a session holds (1200)";
        else
            session.events[session.count++] = e;
    }
    void Key(uint16_t key) {
        Event e;
        e.kind = Event::keyboard;
        e.key = key;
        Add(e);
    }
    void Buttons(uint8_t buttons) {
        mouse.buttons = buttons;
        Add(mouse);
    }
    // The button a press, release or click names.
    bool Button(const char* rest, uint8_t& button) {
        Line word;
        rest = Word(rest, word);
        // No word means the left button; 0 marks a name that is neither, and the next line turns
        // it into a fault.
        button = word.length == 0 || Same(word.text, "left") ? buttonLeft : Same(word.text, "right") ? buttonRight : 0;
        if (button == 0 || *rest) fault = "a button is left or right";
        return !fault;
    }
    bool Coordinate(const Line& word, int32_t last, int16_t& to) {
        int32_t n;
        // Number refuses an empty word, so a missing coordinate is reported here too. It runs
        // first because n has a value only when it succeeds.
        if (!Number(word.text, n) || n < 0 || n > last) {
            fault = last == 639 ? "x is a number from 0 to 639" : "y is a number from 0 to 199";
            return false;
        }
        to = static_cast<int16_t>(n);
        return true;
    }

    void Parse(const char* text) {
        Line name, a, b;
        const char* rest = Word(text, name);
        if (name.length == 0 || name.text[0] == '#') return;
        uint8_t button;
        if (Same(name.text, "move")) {
            rest = Word(Word(rest, a), b);
            if (*rest)
                fault = "move takes X and Y";
            else if (Coordinate(a, 639, mouse.x) && Coordinate(b, 199, mouse.y))
                Add(mouse);
        } else if (Same(name.text, "press")) {
            // The button is merged into those already held: `press` then `press right` leaves both
            // down, and a release clears just its own bit.
            if (Button(rest, button)) Buttons(static_cast<uint8_t>(mouse.buttons | button));
        } else if (Same(name.text, "release")) {
            if (Button(rest, button)) Buttons(static_cast<uint8_t>(mouse.buttons & ~button));
        } else if (Same(name.text, "click")) {
            if (Button(rest, button)) {
                Buttons(static_cast<uint8_t>(mouse.buttons | button));
                Buttons(static_cast<uint8_t>(mouse.buttons & ~button));
            }
        } else if (Same(name.text, "key")) {
            uint16_t key = 0;
            rest = Word(rest, a);
            if (*rest || !KeyOf(a, key))
                fault = "key takes one character, ^X or a key's name";
            else
                Key(key);
        } else if (Same(name.text, "type")) {
            // The rest of the line is taken as it stands, so `type a b` gives three keys, the
            // middle one a space.
            if (!*rest) fault = "type takes the text to type";
            while (*rest && !fault) Key(static_cast<uint8_t>(*rest++));
        } else {
            fault = "not an event: move, press, release, click, key or type";
        }
    }
};

}  // namespace

Event Session::Next() { return next < count ? events[next++] : Event{}; }

bool ReadSession(const char* name, Session& session, Line& error) {
    session.count = session.next = 0;
    LineReader reader;
    error.Clear();
    if (!reader.Open(name)) {
        error << name << ": cannot open the session file";
        return false;
    }
    Parser parser{session, {}};
    parser.mouse.kind = Event::mouse;
    Line line;
    // The fault is tested before the next line is read, so the number in the message is that of
    // the line at fault.
    for (int32_t number = 1; !parser.fault && reader.Next(line); ++number) {
        parser.Parse(line.text);
        if (parser.fault) error << name << ':' << number << ": " << parser.fault;
    }
    // Reported only when no line was at fault, since error then already holds a message.
    if (!parser.fault && reader.failed) error << name << ": cannot read the session file";
    reader.Close();
    return error.length == 0;
}

}  // namespace draw
