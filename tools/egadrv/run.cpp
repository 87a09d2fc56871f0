// egadrv run: one call script, its output lines, and the screen it leaves.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "host/script/runner.h"
#include "host/script/script.h"
#include "mz/mz_file.h"
#include "tools/egadrv/commands.h"
#include "tools/egadrv/data_path.h"
#include "tools/egadrv/dosbox.h"
#include "tools/egadrv/output.h"
#include "tools/egadrv/png.h"

namespace tool {

using script::CaptureImage;
using script::CheckedScript;
using script::CheckScript;
using script::exitCallFailed;
using script::exitOk;
using script::exitScriptError;
using script::OperationListing;
using script::RunScript;
using script::ScreenPixels;
using script::ScriptError;
using script::ScriptFile;

namespace {

// What ParseOptions gathers and the rest of the run reads. An empty file name means that the
// output was not asked for. With `dosbox` set, `target` holds realmode, but RunCommand tests
// `dosbox` first and builds no Host.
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
    // A pointer to member, so that one table serves to store the name, to find who takes stdout
    // and to compare the outputs with each other.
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
    // DistinctOutputs has already refused a second "-", so at most one output matches here. The
    // --list text takes the same route.
    for (const Output& output : outputs)
        if (options.*output.file == "-") return std::cerr;
    return std::cout;
}

// One file for each output: a second would silently replace the first.
bool DistinctOutputs(const RunOptions& options) {
    // Starting at &a + 1 visits each pair once: the four outputs make six pairs. Outputs not asked
    // for have empty names and must be skipped, or two of them would count as the same file.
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

// Each row needs a branch in ParseOptions, and an output file also a row in `outputs`:
// ReadArguments accepts whatever stands here, and an option without a branch would be dropped
// without a message.
const Option runOptions[] = {
    {"--target", "native|realmode|hle|dosbox",
     "the driver compiled in (default), egadrv.drv on the emulated CPU, the same with its calls run natively, or "
     "under DOSBox"},
    {"--driver", "FILE", "another driver file for realmode, hle and dosbox"},
    {"--png", "FILE", "the screen as a PNG, 640 x 200"},
    {"--aspect", "FILE", "the screen as a 4:3 monitor shows it, 640 x 480"},
    {"--pixels", "FILE", "the screen as 128,000 bytes, one 4-bit value a pixel"},
    {"--capture", "FILE", "the last CaptureScanlines image as a 1-bit PNG"},
    {"--dos-host", "FILE", "another DOS host program for dosbox"},
    {"--dosbox", "PROGRAM", "the emulator that runs the dosbox target"},
    {"--timeout", "SECONDS", "how long the dosbox target may take (default 60)"},
    {"--list", "", "every operation with the arguments a script writes, by name; alone, or before running SCRIPT"},
};

bool WholeSeconds(const std::string& text, int& seconds) {
    seconds = 0;
    // The limit is tested before each digit is added: 999999 passes, because 99999 is below it
    // when the last 9 arrives, while 1000000 meets 100000 there and turns negative. "12x" goes 1,
    // 12, -1 and is refused, as is "0". `seconds` is overwritten even on failure.
    for (char c : text) seconds = c >= '0' && c <= '9' && seconds < 100000 ? seconds * 10 + (c - '0') : -1;
    return !text.empty() && seconds > 0;
}

// An option that would change nothing on the target chosen is an error, not
// ignored: the run would not be the one asked for.
bool FitsTarget(const std::vector<Argument>& arguments, const RunOptions& options) {
    // Looks at the arguments as typed, because `options` cannot tell a default from a value the
    // user gave. It runs after the whole parse, so --driver may come before the --target that
    // allows it.
    for (const Argument& argument : arguments) {
        if (!argument.option) continue;
        const std::string_view name = argument.option->name;
        if (name == "--driver" && !options.dosbox && options.target == host::Target::native) {
            std::cerr << "egadrv run: --driver is for --target realmode, hle or dosbox: the native target runs the "
                         "driver compiled into the tool\n";
            return false;
        }
        if ((name == "--dosbox" || name == "--dos-host" || name == "--timeout") && !options.dosbox) {
            std::cerr << "egadrv run: " << name << " is for --target dosbox\n";
            return false;
        }
    }
    return true;
}

// Null for an operand or an option that names no output. The result points into the constant
// table, so it stays valid.
const Output* OutputOf(const Argument& argument) {
    for (const Output& output : outputs)
        if (argument.Is(output.option)) return &output;
    return nullptr;
}

// Returns false after naming what is wrong.
bool ParseOptions(const std::vector<Argument>& arguments, RunOptions& options) {
    // Options may come in any order, and a repeated one overwrites the earlier value; only a
    // second script is refused.
    for (const Argument& argument : arguments) {
        const std::string& value = argument.value;
        if (!argument.option) {
            if (!options.script.empty()) {
                std::cerr << "egadrv run: one script at a time\n";
                return false;
            }
            options.script = value;
        } else if (argument.Is("--list")) {
            options.list = true;
        } else if (argument.Is("--target")) {
            if (value == "native")
                options.target = host::Target::native;
            else if (value == "realmode" || value == "dosbox")
                options.target = host::Target::realmode;
            else if (value == "hle")
                options.target = host::Target::hle;
            else {
                std::cerr << "egadrv run: unknown target '" << value << "' (native, realmode, hle or dosbox)\n";
                return false;
            }
            // Set anew by each --target, so that `--target dosbox --target hle` ends with hle on
            // the emulated CPU and not under DOSBox.
            options.dosbox = value == "dosbox";
        } else if (argument.Is("--driver")) {
            // An empty value counts as not given: the default path is filled in after the loop.
            options.driverFile = value;
        } else if (const Output* output = OutputOf(argument)) {
            // ReadArguments only makes sure that an argument follows. An empty name has to stop
            // here, since later code would take it for an output not asked for.
            if (value.empty()) {
                std::cerr << "egadrv run: " << output->option << " needs a file name, or - for stdout\n";
                return false;
            }
            options.*output->file = value;
        } else if (argument.Is("--dos-host")) {
            options.dosboxOptions.hostProgram = value;
        } else if (argument.Is("--dosbox")) {
            options.dosboxOptions.dosbox = value;
        } else if (argument.Is("--timeout")) {
            if (!WholeSeconds(value, options.dosboxOptions.timeoutSeconds)) {
                std::cerr << "egadrv run: --timeout takes a whole number of seconds, not '" << value << "'\n";
                return false;
            }
        }
    }
    if (options.script.empty() && !options.list) {
        std::cerr << "usage: egadrv " << runCommand.name << " " << runCommand.synopsis << "\n";
        return false;
    }
    // The native target runs the driver compiled in: no file to look for.
    if (options.driverFile.empty() && (options.dosbox || options.target != host::Target::native))
        options.driverFile = DataPath(Data::driver);
    // These need the final values, so they come after the loop and the default. The first that
    // fails prints its message and the other is not run.
    return DistinctOutputs(options) && FitsTarget(arguments, options);
}

// Each file is written on its own: if the PNG fails, the pixel file before it is already in place.
// The pixels must be 640 x 200 = 128,000 bytes, or the PNG writer throws.
void WritePictures(const RunOptions& options, const std::vector<uint8_t>& pixels) {
    if (!options.pixelsFile.empty()) WriteOutput(options.pixelsFile, pixels);
    if (!options.pngFile.empty()) WritePng(options.pngFile, pixels, 640, 200);
    if (!options.aspectFile.empty()) WriteAspectPng(options.aspectFile, pixels);
}

void WriteCapture(const RunOptions& options, const CaptureImage& capture) {
    if (options.captureFile.empty()) return;
    // Asking for a capture the script never made is a failure: RunCommand turns this exception
    // into exitCallFailed, even when every call went well.
    if (capture.rows == 0) throw std::runtime_error(options.captureFile + ": the script captured no scanlines");
    WriteOneBitPng(options.captureFile, capture.bits, capture.width, capture.rows);
}

bool WantsPictures(const RunOptions& options) {
    return !options.pixelsFile.empty() || !options.pngFile.empty() || !options.aspectFile.empty();
}

// The script under DOSBox: its call list written in one more pass over the
// file, and the run replayed over the dump as the file is read again.
int RunOnDosbox(const CheckedScript& script, RunOptions& options) {
    options.dosboxOptions.driverFile = options.driverFile;
    // Checked as the realmode target checks it, so that a bad file gets the same message.
    mz::ReadFile(options.driverFile);
    std::ifstream bytes =
        RunDosbox([&](const std::filesystem::path& list) { WriteCallList(script.file, list); }, options.dosboxOptions);
    // Locals are destroyed in reverse order, so the session goes before the dump it was built on,
    // and the dump before its stream.
    DumpFile dump(bytes, script.file);
    DumpSession session(dump);
    CaptureImage capture;
    // Without --capture the runner gets null, and WriteCapture returns before it looks at the
    // unfilled image. The pictures below are written whatever code comes back, so a run with
    // failed expectations still leaves its screen.
    int code = RunScript(script, session, Lines(options), std::cerr, options.captureFile.empty() ? nullptr : &capture);
    std::cout.flush();
    if (WantsPictures(options)) WritePictures(options, dump.Pixels());
    WriteCapture(options, capture);
    return code;
}

}  // namespace

int RunCommand(const std::vector<Argument>& arguments) {
    RunOptions options;
    if (!ParseOptions(arguments, options)) return exitScriptError;
    // The options have been checked in full by now, even for a bare --list. With a script as well,
    // the listing comes first and the run follows.
    if (options.list) {
        Lines(options) << OperationListing();
        if (options.script.empty()) return exitOk;
    }

    // The whole script is parsed before the first call, and read again as it runs.
    std::optional<ScriptFile> file;
    bool warns = false;
    try {
        // Built inside the try but held in the optional outside it, because the run below reads
        // the file again.
        file.emplace(options.script);
        warns = CheckScript(*file).warns;
    } catch (const ScriptError& e) {
        // Only this exception gives a position, so it has its own handler; the line reads like
        // "demo:12:5: message".
        std::cerr << options.script << ":" << e.line << ":" << e.column << ": " << e.what() << "\n";
        return exitScriptError;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return exitScriptError;
    }

    // An exception in the block below, such as a picture that cannot be written, discards this
    // code and the command returns exitCallFailed.
    int code = exitOk;
    try {
        // Returning from inside the try lets the handler below also report what RunOnDosbox
        // throws.
        if (options.dosbox) return RunOnDosbox(CheckedScript{*file, warns}, options);
        // On the native target the driver file is empty here: no default is filled in, and
        // FitsTarget has refused --driver.
        host::Host host(options.target, options.driverFile);
        CaptureImage capture;
        code = RunScript(CheckedScript{*file, warns}, host, Lines(options), std::cerr,
                         options.captureFile.empty() ? nullptr : &capture);
        std::cout.flush();
        // The screen is turned into pixels only when a picture is asked for.
        if (WantsPictures(options)) WritePictures(options, ScreenPixels(host.machine().ega));
        WriteCapture(options, capture);
    } catch (const std::exception& e) {
        std::cerr << "egadrv run: " << e.what() << "\n";
        return exitCallFailed;
    }
    return code;
}

// ParseOptions prints its usage line from this name and synopsis. The option table is static, so
// the pointers that parsed arguments keep into it stay valid while the command runs.
const Command runCommand{"run", "SCRIPT [OPTION...] | --list",
                         "runs a call script (SCRIPT - reads standard input) on a fresh machine and prints a line\n"
                         "for each call that returns a value or writes host output",
                         runOptions, RunCommand};

}  // namespace tool
