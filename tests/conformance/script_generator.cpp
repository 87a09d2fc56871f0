/*
 * Turns a seed into the text of one call script. The seed's remainders pick the fixed parts (load
 * line, memory limit, scale, closing calls), and one random engine supplies the rest. Between
 * opening and closing, the main loop picks operations from a weighted list and writes each with
 * arguments from the rule under its name or, without a rule, from its signature. The draws share
 * that engine, so adding, removing or reordering one changes what follows it in the script.
 */
#include "tests/conformance/script_generator.h"

#include <functional>
#include <map>
#include <random>
#include <vector>

#include "driver/frame/operations.h"
#include "host/script/escapes.h"

namespace testing_egadrv {
namespace {

// Rules take a Maker by reference so that each draw advances the same engine; a copy would hand
// out the same values again.
class Maker {
  public:
    explicit Maker(uint32_t seed) : rng_(seed) {}

    // Both ends are included, and low must not exceed high, which the distribution requires;
    // callers with computed bounds have to keep to that.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }

    // Logical coordinates beyond the screen on every side, so clipping runs.
    int X() { return Int(-60, 700); }
    int Y() { return Int(-40, 240); }
    int Dx() { return Int(-250, 250); }
    int Dy() { return Int(-120, 120); }

    // A script string, a tenth of its characters past ASCII.
    std::string Text(int longest) {
        // The length is drawn once, before the first character, and may be 0. The printable range
        // includes quotes and backslashes, so the text goes through script::Quoted.
        std::string text;
        for (int i = Int(0, longest); i > 0; --i)
            text += static_cast<char>(Chance(10) ? Int(0x80, 0xFF) : Int(0x20, 0x7E));
        return script::Quoted(text);
    }

    std::mt19937& rng() { return rng_; }

  private:
    std::mt19937 rng_;
};

// Each value brings its own leading space, so the result can follow an operation's name directly:
// {3, -4} gives " 3 -4", and no values give an empty string.
std::string Join(const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += ' ' + std::to_string(v);
    return text;
}

// What a rule must know about the script's opening: SetScale stays within the scale that
// OpenGraphics was given.
struct Context {
    int maxScale = 1;
};

using Rule = std::function<std::string(Maker&, const Context&)>;

// The arguments of each operation, as a script writes them (host output left out).
const std::map<std::string, Rule>& Rules() {
    // Keys must match the operation table's names exactly. A misspelt key raises no error: the
    // lookup misses and the operation gets its default arguments.
    static const std::map<std::string, Rule> rules = {
        {"SetColour", [](Maker& m, const Context&) { return Join({m.Int(0, 17)}); }},
        {"SetScale", [](Maker& m, const Context& c) { return Join({m.Int(1, c.maxScale)}); }},
        {"SetClipWindow",
         [](Maker& m, const Context&) {
             // The right and bottom edges may fall up to 10 short of the left and top, so inverted
             // windows occur too: left 50 can come with right 40.
             int left = m.Int(-100, 500), top = m.Int(-60, 150);
             return Join({left, top, left + m.Int(-10, 700), top + m.Int(-10, 300)});
         }},
        {"SetOrigin",
         [](Maker& m, const Context&) {
             return Join({m.Int(-20, 400), m.Int(-20, 150)});
         }},
        {"PlaceCursor",
         [](Maker& m, const Context&) {
             return Join({m.Int(0, 1), m.Int(0, 639), m.Int(0, 199)});
         }},
        {"SetCursorStyle",
         [](Maker& m, const Context&) {
             return Join({m.Int(0, 1), m.Int(2, 30)});
         }},
        {"DrawThickArc",
         [](Maker& m, const Context&) {
             // Start and end points are drawn independently around the centre, so some arcs have
             // them on opposite sides of the vertical, a case that draws nothing.
             int cx = m.Int(40, 600), cy = m.Int(20, 180);
             return Join({cx, cy, cx + m.Int(-100, 100), cy + m.Int(-60, 60), cx + m.Int(-100, 100),
                          cy + m.Int(-60, 60), m.Int(4, 80), m.Int(1, 16)});
         }},
        {"Reserved18",
         [](Maker& m, const Context&) {
             return Join({m.Int(-9, 9), m.Int(0, 999), m.Int(-1, 1)});
         }},
        {"DrawOval",
         [](Maker& m, const Context&) {
             return Join({m.X(), m.Y(), m.Int(0, 120), m.Int(0, 90), m.Int(0, 1)});
         }},
        {"DrawOvalRel",
         [](Maker& m, const Context&) {
             return Join({m.Dx(), m.Dy(), m.Int(0, 120), m.Int(0, 90), m.Int(0, 1)});
         }},
        {"DrawGrid", [](Maker& m, const Context&) { return Join({m.Int(4, 40)}); }},
        {"DrawGridOffset",
         [](Maker& m, const Context&) {
             int spacing = m.Int(4, 40);
             return Join({spacing, m.Int(0, spacing - 1), m.Int(0, spacing - 1)});
         }},
        {"DrawDots",
         [](Maker& m, const Context&) {
             // The first pair is a position and later ones are small steps. The count written must
             // equal the number of pairs: 2 goes with four numbers, as in " 2 [ 5 6 -3 4 ]".
             int count = m.Int(1, 12);
             std::vector<int> points = {m.X(), m.Y()};
             for (int i = 1; i < count; ++i) points.insert(points.end(), {m.Int(-30, 30), m.Int(-20, 20)});
             return ' ' + std::to_string(count) + " [" + Join(points) + " ]";
         }},
        {"DrawBitmap",
         [](Maker& m, const Context&) {
             // The list holds exactly rows * bytesPerRow bytes. The later arguments are derived
             // from the same two numbers: 2 bytes per row give 15, the last bit's index.
             int rows = m.Int(1, 16), bytesPerRow = m.Int(1, 4);
             std::vector<int> bits;
             for (int i = 0; i < rows * bytesPerRow; ++i) bits.push_back(m.Int(0, 255));
             return " [" + Join(bits) + " ]" +
                    Join({rows, bytesPerRow, m.Int(-20, 620), m.Int(-20, 190), bytesPerRow * 8 - 1, rows - 1,
                          m.Int(0, 7)});
         }},
        {"DrawTextC",
         [](Maker& m, const Context&) {
             return Join({m.Int(0, 30)}) + " " + m.Text(20) + Join({m.X(), m.Y()});
         }},
        {"DrawTextCRel",
         [](Maker& m, const Context&) {
             return Join({m.Int(0, 30)}) + " " + m.Text(20) + Join({m.Dx(), m.Dy()});
         }},
        {"DrawStrokeTextC",
         [](Maker& m, const Context&) {
             return Join({m.Int(0, 30)}) + " " + m.Text(16) + Join({m.X(), m.Y(), m.Int(1, 6)});
         }},
        {"DrawStrokeTextCRel",
         [](Maker& m, const Context&) {
             return Join({m.Int(0, 30)}) + " " + m.Text(16) + Join({m.Dx(), m.Dy(), m.Int(1, 6)});
         }},
        {"DrawText",
         [](Maker& m, const Context&) {
             return ' ' + m.Text(20) + Join({m.X(), m.Y()});
         }},
        {"DrawTextRel",
         [](Maker& m, const Context&) {
             return ' ' + m.Text(20) + Join({m.Dx(), m.Dy()});
         }},
        {"DrawStrokeText",
         [](Maker& m, const Context&) {
             return ' ' + m.Text(16) + Join({m.X(), m.Y(), m.Int(1, 6)});
         }},
        {"DrawStrokeTextRel",
         [](Maker& m, const Context&) {
             return ' ' + m.Text(16) + Join({m.Dx(), m.Dy(), m.Int(1, 6)});
         }},
        {"DrawWideLine",
         [](Maker& m, const Context&) {
             return Join({m.X(), m.Y(), m.X(), m.Y(), m.Int(1, 24), m.Int(0, 2)});
         }},
        {"DrawWideLineRel",
         [](Maker& m, const Context&) {
             return Join({m.Dx(), m.Dy(), m.Int(1, 24), m.Int(0, 2)});
         }},
        // Device rectangles that fit the ScratchBuffer with all four planes.
        {"SaveScreenArea",
         [](Maker& m, const Context&) {
             // The largest corner is still on the screen: 520 + 119 = 639 and 140 + 59 = 199.
             int x = m.Int(0, 520), y = m.Int(0, 140);
             return Join({x, y, x + m.Int(0, 119), y + m.Int(0, 59)});
         }},
        {"CaptureScanlines",
         [](Maker& m, const Context&) {
             // The count never runs past row 199: y = 150 allows at most 50 rows, and y = 199
             // leaves exactly 1, so the range is never empty.
             int y = m.Int(0, 199);
             return Join({y, m.Int(1, std::min(200 - y, 100))});
         }},
    };
    return rules;
}

// Operations whose arguments are pen offsets, points or rectangles.
std::string DefaultArguments(Maker& m, const egadrv::Operation& op) {
    std::string name = op.name;
    bool relative = name.ends_with("Rel");
    std::vector<int> values;
    // Only 'b' and 'w' produce an argument; other signature characters are passed over.
    for (const char* s = op.signature; *s; ++s) {
        if (*s == 'b') values.push_back(m.Int(0, 2));
        if (*s == 'w') {
            // Words alternate between x and y by the number of values so far, so "wwww" gives x y
            // x y. A 'b' counts as well and shifts the words after it.
            bool horizontal = values.size() % 2 == 0;
            values.push_back(relative ? (horizontal ? m.Dx() : m.Dy()) : (horizontal ? m.X() : m.Y()));
        }
    }
    return Join(values);
}

// Calls that change the buffers or end graphics come at the end of a script;
// with little memory the ScratchBuffer may be missing, and its users stay out.
bool ChosenAtRandom(const egadrv::Operation& op, bool scratchMayBeMissing) {
    static const std::string fixed[] = {"OpenGraphics", "CloseGraphics", "AllocateBuffers", "ReleaseBuffers"};
    // A new operation that needs the ScratchBuffer belongs in this list, or seeds with little
    // memory may call it without one.
    static const std::string scratchUsers[] = {"DrawThickArc",   "DrawWideLine",      "DrawWideLineRel",
                                               "DrawOval",       "DrawOvalRel",       "DrawBitmap",
                                               "SaveScreenArea", "RestoreScreenArea", "CaptureScanlines"};
    for (const std::string& name : fixed)
        if (name == op.name) return false;
    for (const std::string& name : scratchUsers)
        if (scratchMayBeMissing && name == op.name) return false;
    return true;
}

}  // namespace

std::string GeneratedScript(uint32_t seed) {
    // The product wraps at 32 bits, and since the multiplier is odd, different seeds still start
    // the engine differently.
    Maker m(seed * 2654435761u + 1);
    Context context;
    std::string script = "# generated from seed " + std::to_string(seed) + "\n";
    // The load variants: silent, with the notice, and the default path.
    if (seed % 3 == 1) script += "load 0xA55B\n";
    if (seed % 3 == 2) script += "load 0\n";
    // Little memory left: around the ScratchBuffer's and the ScaleTable's needs.
    bool littleMemory = seed % 4 == 3;
    // The limit is written in decimal, from 1008 to 1696.
    if (littleMemory) script += "dos-leave " + std::to_string(m.Int(0x3F0, 0x6A0)) + "\n";
    const int scales[] = {1, 2, 4, 8};
    // Little memory always comes with scale 8, as both follow from seed % 4 being 3. Twelve
    // consecutive seeds pair each scale with each load variant.
    context.maxScale = scales[seed % 4];
    // Before graphics there is no screen to speak of: every pixel is 0.
    if (seed % 5 == 0) script += "expect pixel 100 100 0\n";
    script += "OpenGraphics " + std::to_string(context.maxScale) + "\nSetClipWindow 0 0 639 199\n";

    std::vector<const egadrv::Operation*> choice;
    // Drawing three times as often as the rest, which mostly reads or sets state.
    for (const egadrv::Operation& op : egadrv::operationTable) {
        if (!ChosenAtRandom(op, littleMemory)) continue;
        std::string name = op.name;
        bool draws = name.starts_with("Draw") || name.ends_with("Rect") || name.ends_with("ScreenArea");
        // Weight is given by repetition: a drawing operation's pointer is stored three times, so a
        // uniform index finds it three times as often.
        choice.insert(choice.end(), draws ? 3 : 1, &op);
    }
    for (int i = 0; i < 90; ++i) {
        if (m.Chance(8)) {
            // The 0 is no prediction. A probe on a coloured pixel fails, and the conformance test
            // asks only that both targets fail alike.
            script += "expect pixel " + std::to_string(m.Int(0, 639)) + " " + std::to_string(m.Int(0, 199)) + " 0\n";
            continue;
        }
        // The list must not be empty here, or the upper bound would be -1.
        const egadrv::Operation& op = *choice[static_cast<size_t>(m.Int(0, static_cast<int>(choice.size()) - 1))];
        auto rule = Rules().find(op.name);
        script += op.name + (rule != Rules().end() ? rule->second(m, context) : DefaultArguments(m, op)) + "\n";
    }

    // The same remainder chose the load line, so each ending always goes with one load variant:
    // the buffer calls with 0xA55B, CloseGraphics with 0.
    switch (seed % 3) {
        case 0:
            break;
        case 1:
            // GetScratchBuffer runs both before and after the new allocation, so the compared
            // output covers both states.
            script +=
                "ReleaseBuffers\nGetScratchBuffer\nAllocateBuffers 2\nGetScratchBuffer\nSetScale 2\n"
                "FillRect 10 10 300 150\n";
            break;
        case 2:
            // The screen after graphics ends is the last graphics screen.
            script += "CloseGraphics\nGetScratchBuffer\nexpect pixel 320 100 0\nexpect pixel 0 0 0\n";
            break;
    }
    return script;
}

}  // namespace testing_egadrv
