// egadrv run: one call script, its output lines, and the screen it leaves.
#include <fstream>
#include <iostream>

#include "tools/egadrv/commands.h"
#include "tools/egadrv/png.h"
#include "tools/egadrv/runner.h"
#include "tools/egadrv/script.h"

namespace tool {
namespace {

struct RunOptions {
    std::string script;
    host::Target target = host::Target::native;
    std::string driverFile;
    std::string pngFile;
    std::string pixelsFile;
    bool list = false;
};

// Returns false after naming what is wrong.
bool ParseOptions(const std::vector<std::string>& args, RunOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool takesValue = arg == "--target" || arg == "--driver" || arg == "--png" || arg == "--pixels";
        if (takesValue && i + 1 == args.size()) {
            std::cerr << "egadrv run: " << arg << " needs a value\n";
            return false;
        }
        if (arg == "--list") {
            options.list = true;
        } else if (arg == "--target") {
            const std::string& name = args[++i];
            if (name != "native" && name != "realmode") {
                std::cerr << "egadrv run: unknown target '" << name << "' (native or realmode)\n";
                return false;
            }
            options.target = name == "native" ? host::Target::native : host::Target::realmode;
        } else if (arg == "--driver") {
            options.driverFile = args[++i];
        } else if (arg == "--png") {
            options.pngFile = args[++i];
        } else if (arg == "--pixels") {
            options.pixelsFile = args[++i];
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
        std::cerr << "usage: egadrv run SCRIPT [--target native|realmode] [--driver FILE] [--png FILE] [--pixels FILE]\n"
                     "       egadrv run --list\n";
        return false;
    }
    return true;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error(path + ": cannot write");
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
    RunOptions options;
    if (!ParseOptions(args, options)) return exitScriptError;
    if (options.list) {
        std::cout << OperationListing();
        if (options.script.empty()) return exitOk;
    }

    Script script;
    try {
        script = ReadScript(options.script);
    } catch (const ScriptError& e) {
        std::cerr << options.script << ":" << e.line << ":" << e.column << ": " << e.what() << "\n";
        return exitScriptError;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return exitScriptError;
    }

    int code = exitOk;
    try {
        host::Host host(options.target, options.driverFile);
        code = RunScript(script, host, std::cout, std::cerr);
        std::cout.flush();
        if (!options.pixelsFile.empty() || !options.pngFile.empty()) {
            std::vector<uint8_t> pixels = ScreenPixels(host.machine().ega);
            if (!options.pixelsFile.empty()) WriteFile(options.pixelsFile, pixels);
            if (!options.pngFile.empty()) WritePng(options.pngFile, pixels, 640, 200);
        }
    } catch (const std::exception& e) {
        std::cerr << "egadrv run: " << e.what() << "\n";
        return exitCallFailed;
    }
    return code;
}

}  // namespace tool
