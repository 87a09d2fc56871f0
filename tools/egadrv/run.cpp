// egadrv run: one call script, its output lines, and the screen it leaves.
#include <iostream>

#include "host/script/runner.h"
#include "host/script/script.h"
#include "tools/egadrv/commands.h"
#include "tools/egadrv/dosbox.h"
#include "tools/egadrv/output.h"
#include "tools/egadrv/png.h"

namespace tool {

using script::CaptureImage;
using script::exitCallFailed;
using script::exitOk;
using script::exitScriptError;
using script::OperationListing;
using script::PackedScript;
using script::ParseScript;
using script::ReadScriptText;
using script::RunScript;
using script::ScreenPixels;
using script::Script;
using script::ScriptError;

namespace {

struct RunOptions {
    std::string script;
    host::Target target = host::Target::native;
    bool dosbox = false;  // the third target: the driver file under DOSBox
    DosboxOptions dosboxOptions;
    std::string driverFile;
    std::string pngFile;
    std::string aspectFile;
    std::string pixelsFile;
    std::string captureFile;
    bool list = false;
};

// The options that name an output file.
struct Output {
    const char* option;
    std::string RunOptions::*file;
};
constexpr Output outputs[] = {
    {"--png", &RunOptions::pngFile},
    {"--aspect", &RunOptions::aspectFile},
    {"--pixels", &RunOptions::pixelsFile},
    {"--capture", &RunOptions::captureFile},
};

// Where the call lines go: stderr when a picture takes stdout.
std::ostream& Lines(const RunOptions& options) {
    for (const Output& output : outputs)
        if (options.*output.file == "-") return std::cerr;
    return std::cout;
}

const char usage[] =
    "usage: egadrv run SCRIPT [--target native|realmode|dosbox] [--driver FILE] [--png FILE] [--aspect FILE]\n"
    "                         [--pixels FILE] [--capture FILE] [--dosbox PROGRAM] [--timeout SECONDS]\n"
    "       egadrv run --list\n";

const Output* FindOutput(const std::string& option) {
    for (const Output& output : outputs)
        if (option == output.option) return &output;
    return nullptr;
}

// One file for each output: a second would silently replace the first.
bool DistinctOutputs(const RunOptions& options) {
    for (const Output& a : outputs)
        for (const Output* b = &a + 1; b != std::end(outputs); ++b) {
            const std::string& file = options.*a.file;
            const std::string& other = options.*b->file;
            if (!file.empty() && !other.empty() && SameOutput(file, other)) {
                std::cerr << "egadrv run: " << a.option << " and " << b->option << " both name " << file << "\n";
                return false;
            }
        }
    return true;
}

// Returns false after naming what is wrong.
bool ParseOptions(const std::vector<std::string>& args, RunOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool takesValue =
            arg == "--target" || arg == "--driver" || FindOutput(arg) || arg == "--dosbox" || arg == "--timeout";
        if (takesValue && i + 1 == args.size()) {
            std::cerr << "egadrv run: " << arg << " needs a value\n";
            return false;
        }
        if (arg == "--list") {
            options.list = true;
        } else if (arg == "--target") {
            const std::string& name = args[++i];
            if (name != "native" && name != "realmode" && name != "dosbox") {
                std::cerr << "egadrv run: unknown target '" << name << "' (native, realmode or dosbox)\n";
                return false;
            }
            options.target = name == "native" ? host::Target::native : host::Target::realmode;
            options.dosbox = name == "dosbox";
        } else if (arg == "--driver") {
            options.driverFile = args[++i];
        } else if (const Output* output = FindOutput(arg)) {
            options.*output->file = args[++i];
            if (args[i].empty()) {
                std::cerr << "egadrv run: " << arg << " needs a file name, or - for stdout\n";
                return false;
            }
        } else if (arg == "--dosbox") {
            options.dosboxOptions.dosbox = args[++i];
        } else if (arg == "--timeout") {
            const std::string& text = args[++i];
            int seconds = 0;
            for (char c : text) seconds = c >= '0' && c <= '9' && seconds < 100000 ? seconds * 10 + (c - '0') : -1;
            if (text.empty() || seconds <= 0) {
                std::cerr << "egadrv run: --timeout takes a whole number of seconds, not '" << text << "'\n";
                return false;
            }
            options.dosboxOptions.timeoutSeconds = seconds;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "egadrv run: unknown option '" << arg << "'\n";
            return false;
        } else if (options.script.empty()) {
            options.script = arg;
        } else {
            std::cerr << "egadrv run: one script at a time\n";
            return false;
        }
    }
    if (options.script.empty() && !options.list) {
        std::cerr << usage;
        return false;
    }
    if (!DistinctOutputs(options)) return false;
    if (options.dosbox && !options.captureFile.empty()) {
        std::cerr << "egadrv run: --capture needs host memory after the run: use --target native or realmode\n";
        return false;
    }
    return true;
}

void WritePictures(const RunOptions& options, const std::vector<uint8_t>& pixels) {
    if (!options.pixelsFile.empty()) WriteOutput(options.pixelsFile, pixels);
    if (!options.pngFile.empty()) WritePng(options.pngFile, pixels, 640, 200);
    if (!options.aspectFile.empty()) WriteAspectPng(options.aspectFile, pixels);
}

// The script under DOSBox, replayed over the dump.
int RunOnDosbox(const Script& script, RunOptions& options) {
    options.dosboxOptions.driverFile = options.driverFile;
    CallList list = CompileCallList(script);
    Dump dump = ParseDump(list, RunDosbox(list, options.dosboxOptions));
    DumpSession session(dump);
    int code = RunScript(script, session, Lines(options), std::cerr);
    std::cout.flush();
    WritePictures(options, dump.Pixels());
    return code;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
    RunOptions options;
    if (!ParseOptions(args, options)) return exitScriptError;
    if (options.list) {
        Lines(options) << OperationListing();
        if (options.script.empty()) return exitOk;
    }

    // The whole script is parsed before the first call: DOSBox takes it as one
    // call list, the model as a packed script.
    Script script;
    PackedScript packed;
    try {
        const std::string text = ReadScriptText(options.script);
        if (options.dosbox)
            script = ParseScript(text, options.script);
        else
            packed = PackedScript::Parse(text);
    } catch (const ScriptError& e) {
        std::cerr << options.script << ":" << e.line << ":" << e.column << ": " << e.what() << "\n";
        return exitScriptError;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return exitScriptError;
    }

    int code = exitOk;
    try {
        if (options.dosbox) return RunOnDosbox(script, options);
        host::Host host(options.target, options.driverFile);
        CaptureImage capture;
        code = RunScript(packed, options.script, host, Lines(options), std::cerr,
                         options.captureFile.empty() ? nullptr : &capture);
        std::cout.flush();
        // The screen is turned into pixels only when a picture is asked for.
        if (!options.pixelsFile.empty() || !options.pngFile.empty() || !options.aspectFile.empty())
            WritePictures(options, ScreenPixels(host.machine().ega));
        if (!options.captureFile.empty()) {
            if (capture.rows == 0) throw std::runtime_error(options.captureFile + ": the script captured no scanlines");
            WriteOneBitPng(options.captureFile, capture.bits, capture.width, capture.rows);
        }
    } catch (const std::exception& e) {
        std::cerr << "egadrv run: " << e.what() << "\n";
        return exitCallFailed;
    }
    return code;
}

}  // namespace tool
