/*
 * Holds the table that ties keys and menu rows to commands, and draws the pop-up menu. The
 * labelled items come first, so a menu row number is also an index into the table; the rest are
 * reached by key alone. Open saves the screen under the menu before painting, Highlight moves an
 * inverted band as the cursor moves, and Close puts the saved screen back. The menu only reports
 * the choice; its user carries it out.
 */
#include "dos/draw/menu.h"

#include "dos/draw/platform.h"
#include "dos/draw/text.h"
#include "dos/draw/view.h"

namespace draw {

// clang-format off
const Item items[] = {
    // label                key            command             tool
    {"Line            L",   'l',           Command::tool,      Kind::line},
    {"Dashed line     D",   'd',           Command::tool,      Kind::dashed},
    {"Bold line       B",   'b',           Command::tool,      Kind::bold},
    {"Wide line       W",   'w',           Command::tool,      Kind::wide},
    {"Rectangle       R",   'r',           Command::tool,      Kind::rectangle},
    {"Filled box      X",   'x',           Command::tool,      Kind::box},
    {"Circle          C",   'c',           Command::tool,      Kind::circle},
    {"Disc            O",   'o',           Command::tool,      Kind::disc},
    {"Thick arc       A",   'a',           Command::tool,      Kind::arc},
    {"Text            T",   't',           Command::tool,      Kind::text},
    {"Stroke text     K",   'k',           Command::tool,      Kind::strokeText},
    {"Symbol          Y",   'y',           Command::tool,      Kind::symbol},
    {"Next colour     P",   'p',           Command::colour,    Kind::none},
    {"Grid            G",   'g',           Command::grid,      Kind::none},
    {"Zoom in         +",   '+',           Command::zoomIn,    Kind::none},
    {"Zoom out        -",   '-',           Command::zoomOut,   Kind::none},
    {"Undo           ^Z",   Ctrl('Z'),     Command::undo,      Kind::none},
    {"Save           ^S",   Ctrl('S'),     Command::save,      Kind::none},
    {"Open           ^O",   Ctrl('O'),     Command::open,      Kind::none},
    {"Hardcopy       ^P",   Ctrl('P'),     Command::hardcopy,  Kind::none},
    {"Quit            Q",   'q',           Command::quit,      Kind::none},
    {nullptr,               'm',           Command::menu,      Kind::none},
    {nullptr,               'u',           Command::undo,      Kind::none},
    {nullptr,               '=',           Command::zoomIn,    Kind::none},
    {nullptr,               Ctrl('Q'),     Command::quit,      Kind::none},
    {nullptr,               keyHome,       Command::panLeft,   Kind::none},
    {nullptr,               keyEnd,        Command::panRight,  Kind::none},
    {nullptr,               keyPageUp,     Command::panUp,     Kind::none},
    {nullptr,               keyPageDown,   Command::panDown,   Kind::none},
};
// clang-format on
constexpr uint8_t menuItems = 21;
const uint8_t itemCount = sizeof items / sizeof items[0];

namespace {

constexpr int16_t itemRows = 8;
constexpr int16_t margin = 4;
constexpr int16_t menuWidth = 18 * 8;  // whole bytes, so the saved area is no wider than the menu
// 21 items of 8 rows and two margins of 4 make 176 rows.
constexpr int16_t menuHeight = menuItems * itemRows + 2 * margin;
// Four planes of 176 rows at 18 bytes come to 12,672 bytes; adding items raises this.
static_assert(4 * menuHeight * (menuWidth / 8) <= 16384, "the saved area fits the ScratchBuffer");

}  // namespace

// The first match wins, so a key given to two items would reach only the earlier one. Null means
// the key has no command.
const Item* ItemForKey(uint16_t key) {
    for (const Item& item : items)
        if (item.key == key) return &item;
    return nullptr;
}

// Both edges are inclusive: a menu at left 96 ends at column 239.
int16_t Menu::Right() const { return static_cast<int16_t>(left + menuWidth - 1); }
int16_t Menu::Bottom() const { return static_cast<int16_t>(top + menuHeight - 1); }

int8_t Menu::ItemAt(int16_t x, int16_t y) const {
    // The margins above and below the items belong to none. The item rows run from top + 4 to top
    // + 171, and the last gives 167 / 8 = 20, the last item.
    if (x < left || x > Right() || y < top + margin || y >= Bottom() - margin + 1) return -1;
    return static_cast<int8_t>((y - top - margin) / itemRows);
}

// Valid only with highlight at 0 or more; the caller checks for -1.
const Item& Menu::Chosen() const { return items[highlight]; }

void Menu::Open(Calls& calls, int16_t x, int16_t y) {
    // Kept on the screen, then rounded down to a multiple of 8 so that the menu starts on a byte:
    // an x of 37 gives 32. The top needs no rounding.
    left = static_cast<int16_t>((x < screenRight + 1 - menuWidth ? x : screenRight + 1 - menuWidth) & ~7);
    top = y < screenBottom + 1 - menuHeight ? y : static_cast<int16_t>(screenBottom + 1 - menuHeight);
    highlight = -1;
    open = true;
    // The save must come before the first fill, or closing would bring back parts of the menu.
    calls.SaveScreenArea(left, top, Right(), Bottom());
    calls.SetColour(15);
    calls.FillRect(left, top, Right(), Bottom());
    // Clearing the inside leaves a frame two pixels wide and gives the labels an empty ground.
    calls.EraseRect(static_cast<int16_t>(left + 2), static_cast<int16_t>(top + 2), static_cast<int16_t>(Right() - 2),
                    static_cast<int16_t>(Bottom() - 2));
    for (uint8_t i = 0; i < menuItems; ++i) {
        Line label;
        label << ' ' << items[i].label;
        calls.SetColour(items[i].command == Command::tool ? 14 : 11);
        // The y given is the last row of the item's band: for item 0, top + 11 in a band from top
        // + 4.
        calls.DrawText(label.Counted(), static_cast<int16_t>(left + margin),
                       static_cast<int16_t>(top + margin + i * itemRows + itemRows - 1));
    }
}

void Menu::Close(Calls& calls) {
    // Without this check a second Close would restore an area that had not been saved again.
    if (!open) return;
    calls.RestoreScreenArea();
    open = false;
    highlight = -1;
}

void Menu::Highlight(Calls& calls, int8_t item) {
    if (item == highlight) return;
    // Inverting a band twice restores it, so the old one is undone and the new one set by the same
    // call; -1 stands for no band. Going from item 2 to 3 inverts rows top + 20 to 27, then top +
    // 28 to 35.
    const int8_t bands[] = {highlight, item};
    for (int8_t band : bands) {
        if (band < 0) continue;
        const int16_t y = static_cast<int16_t>(top + margin + band * itemRows);
        calls.InvertRect(static_cast<int16_t>(left + 2), y, static_cast<int16_t>(Right() - 2),
                         static_cast<int16_t>(y + itemRows - 1));
    }
    highlight = item;
}

}  // namespace draw
