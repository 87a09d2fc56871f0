// egadrv demo: every example script rendered to a PNG of the same name, 640 x 200
// as the adapter holds it and NAME-aspect.png, 640 x 480 as a monitor shows it.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/script/runner.h"
#include "host/script/script.h"
#include "tools/egadrv/commands.h"
#include "tools/egadrv/data_path.h"
#include "tools/egadrv/dosbox.h"
#include "tools/egadrv/png.h"

namespace tool {

using script::exitCallFailed;
using script::exitOk;
using script::exitScriptError;
using script::ReadScript;
using script::RunScript;
using script::ScreenPixels;
using script::Script;
using script::ScriptError;

namespace {

namespace fs = std::filesystem;

// Runs one example on the native target and writes its picture; returns the
// exit code `egadrv run` would give it. `written` tells whether NAME.png is there.
int RenderExample(const fs::path& scriptPath, const fs::path& pngPath, bool& written) {
    written = false;
    Script script;
    try {
        script = ReadScript(scriptPath.string());
    } catch (const ScriptError& e) {
        std::cerr << scriptPath.string() << ":" << e.line << ":" << e.column << ": " << e.what() << "\n";
        return exitScriptError;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return exitScriptError;
    }
    try {
        host::Host host(host::Target::native);
        std::ostringstream lines;  // the gallery is the pictures; call lines are for `egadrv run`
        // A failing code does not stop here: the screen is still written as the script left it,
        // and the code is returned after both pictures.
        int code = RunScript(script, host, lines, std::cerr);
        std::vector<uint8_t> pixels = ScreenPixels(host.machine().ega);
        WritePng(pngPath.string(), pixels, 640, 200);
        // Set between the two writes on purpose of its meaning: if only the aspect picture fails,
        // NAME.png exists and the caller still names it, marked as failed.
        written = true;
        fs::path aspectPath = pngPath;
        aspectPath.replace_filename(pngPath.stem().string() + "-aspect.png");
        WriteAspectPng(aspectPath.string(), pixels);
        return code;
    } catch (const std::exception& e) {
        std::cerr << scriptPath.string() << ": " << e.what() << "\n";
        return exitCallFailed;
    }
}

// The .calls scripts of a directory, in name order; empty after naming the problem.
std::vector<fs::path> Examples(const fs::path& examples, const char* command) {
    std::vector<fs::path> scripts;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty loop instead of an
    // exception, and the test below reports it together with a folder that has no scripts.
    for (const fs::directory_entry& entry : fs::directory_iterator(examples, error))
        if (entry.is_regular_file() && entry.path().extension() == ".calls") scripts.push_back(entry.path());
    if (error || scripts.empty()) {
        std::cerr << "egadrv " << command << ": no .calls scripts in " << examples.string() << "\n";
        scripts.clear();
    }
    // Directory iteration has no specified order; sorting keeps the output, and the numbering of
    // the DOSBox pictures, the same from run to run.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// Reads an unsigned decimal number; a sign, a space or an empty text is refused. On failure value
// may hold the digits read so far, so callers must not use it.
bool Count(const std::string& text, int& value) {
    value = 0;
    for (char c : text) {
        // The limit is tested before the next digit is added, so value cannot overflow an int:
        // 100000 may still take one more digit, giving at most 1000009, while 1000010 is refused
        // at its last digit.
        if (c < '0' || c > '9' || value > 100000) return false;
        value = value * 10 + (c - '0');
    }
    return !text.empty();
}

}  // namespace

const Option dosboxDemoOptions[] = {
    {"--start", "N", "the picture shown first (default 1)"},
    {"--seconds", "N", "stops DOSBox after so long (default: when its window closes)"},
    {"--dosbox", "PROGRAM", "the emulator to run (default dosbox)"},
};

// Reads all scripts before DOSBox is started, so one with a script error ends the command with no
// window opened. If several folders are given, the last one counts.
int DosboxDemoCommand(const std::vector<Argument>& arguments) {
    DemoOptions options;
    fs::path examples = DataPath(Data::examples);
    for (const Argument& argument : arguments) {
        if (!argument.option) {
            examples = argument.value;
        } else if (argument.Is("--dosbox")) {
            options.dosbox = argument.value;
        } else {
            // Whatever is not --dosbox or --start lands in seconds, so a new entry in
            // dosboxDemoOptions needs its own branch above.
            int& value = argument.Is("--start") ? options.startPicture : options.seconds;
            if (!Count(argument.value, value)) {
                std::cerr << "egadrv dosbox-demo: " << argument.option->name << " takes a whole number, not '"
                          << argument.value << "'\n";
                return exitScriptError;
            }
        }
    }
    std::vector<Script> pictures;
    for (const fs::path& path : Examples(examples, "dosbox-demo")) {
        try {
            pictures.push_back(ReadScript(path.string()));
        } catch (const ScriptError& e) {
            std::cerr << path.string() << ":" << e.line << ":" << e.column << ": " << e.what() << "\n";
            return exitScriptError;
        }
    }
    // Examples has already printed why the list is empty.
    if (pictures.empty()) return exitScriptError;
    try {
        RunDosboxDemo(pictures, options);
        return exitOk;
    } catch (const std::exception& e) {
        std::cerr << "egadrv dosbox-demo: " << e.what() << "\n";
        return exitCallFailed;
    }
}

// Takes both folders or neither; a single operand gets the usage line. One failing example does
// not stop the others, and the exit code reports the worst of them.
int DemoCommand(const std::vector<Argument>& operands) {
    if (operands.size() != 0 && operands.size() != 2) {
        std::cerr << "usage: egadrv " << demoCommand.name << " " << demoCommand.synopsis << "\n";
        return exitScriptError;
    }
    fs::path examples = operands.empty() ? fs::path(DataPath(Data::examples)) : fs::path(operands[0].value);
    fs::path outDir = operands.empty() ? fs::path("demo") : fs::path(operands[1].value);

    std::vector<fs::path> scripts = Examples(examples, "demo");
    if (scripts.empty()) return exitScriptError;
    std::error_code error;
    // A folder that already exists is no error, so a second run writes into the same place.
    fs::create_directories(outDir, error);
    if (error) {
        std::cerr << "egadrv demo: cannot make " << outDir.string() << ": " << error.message() << "\n";
        return exitCallFailed;
    }

    int worst = exitOk;
    for (const fs::path& script : scripts) {
        // The extension is appended, not replaced, so a dot inside a name survives: a.b.calls
        // gives a.b.png, where replace_extension on the stem would give a.png.
        fs::path png = outDir / script.stem();
        png += ".png";
        bool written = false;
        int code = RenderExample(script, png, written);
        // The highest code wins, so this relies on the exit codes growing with severity.
        worst = std::max(worst, code);
        // A script that never ran has its message on stderr and no picture to name.
        if (!written) continue;
        if (code == exitOk)
            std::cout << png.string() << "\n";
        else
            std::cout << png.string() << " (" << script.filename().string() << " failed)\n";
    }
    return worst;
}

// A const at namespace scope is local to its source file by default; the extern declaration in
// commands.h is what makes this one visible to others, so that include must stay.
const Command demoCommand{"demo",
                          "[EXAMPLES_DIR OUT_DIR]",
                          "renders every example script to OUT_DIR/NAME.png, 640 x 200, and NAME-aspect.png,\n"
                          "640 x 480 as a monitor shows it (default: the source tree's examples/ into demo/)",
                          {},
                          DemoCommand};

const Command dosboxDemoCommand{"dosbox-demo", "[EXAMPLES_DIR] [OPTION...]",
                                "shows the example scripts in a DOSBox window through egademo.com and the driver\n"
                                "file: a key for the next picture, Esc to end",
                                dosboxDemoOptions, DosboxDemoCommand};

}  // namespace tool
