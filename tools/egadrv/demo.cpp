// egadrv demo: every example script rendered to a PNG of the same name, 640 x 200
// as the adapter holds it and NAME-aspect.png, 640 x 480 as a monitor shows it.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "tools/egadrv/commands.h"
#include "tools/egadrv/png.h"
#include "tools/egadrv/runner.h"
#include "tools/egadrv/script.h"

namespace tool {
namespace {

namespace fs = std::filesystem;

// Runs one example on the native target and writes its picture; returns the
// exit code `egadrv run` would give it.
int RenderExample(const fs::path& scriptPath, const fs::path& pngPath) {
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
        int code = RunScript(script, host, lines, std::cerr);
        std::vector<uint8_t> pixels = ScreenPixels(host.machine().ega);
        WritePng(pngPath.string(), pixels, 640, 200);
        fs::path aspectPath = pngPath;
        aspectPath.replace_filename(pngPath.stem().string() + "-aspect.png");
        WriteAspectPng(aspectPath.string(), pixels);
        return code;
    } catch (const std::exception& e) {
        std::cerr << scriptPath.string() << ": " << e.what() << "\n";
        return exitCallFailed;
    }
}

}  // namespace

int DemoCommand(const std::vector<std::string>& args) {
    if (args.size() != 0 && args.size() != 2) {
        std::cerr << "usage: egadrv demo [EXAMPLES_DIR OUT_DIR]\n";
        return exitScriptError;
    }
    fs::path examples = args.empty() ? fs::path(EGADRV_SOURCE_DIR) / "examples" : fs::path(args[0]);
    fs::path outDir = args.empty() ? fs::path("demo") : fs::path(args[1]);

    std::vector<fs::path> scripts;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(examples, error))
        if (entry.is_regular_file() && entry.path().extension() == ".calls") scripts.push_back(entry.path());
    if (error || scripts.empty()) {
        std::cerr << "egadrv demo: no .calls scripts in " << examples.string() << "\n";
        return exitScriptError;
    }
    std::sort(scripts.begin(), scripts.end());
    fs::create_directories(outDir, error);
    if (error) {
        std::cerr << "egadrv demo: cannot make " << outDir.string() << ": " << error.message() << "\n";
        return exitCallFailed;
    }

    int worst = exitOk;
    for (const fs::path& script : scripts) {
        fs::path png = outDir / script.stem();
        png += ".png";
        int code = RenderExample(script, png);
        worst = std::max(worst, code);
        if (code == exitOk) std::cout << png.string() << "\n";
        else std::cout << png.string() << " (" << script.filename().string() << " failed)\n";
    }
    return worst;
}

}  // namespace tool
