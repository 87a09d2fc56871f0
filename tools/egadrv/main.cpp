// egadrv: runs call scripts on the driver, renders the example gallery and
// shows what a driver file holds.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/egadrv/commands.h"
#include "tools/egadrv/output.h"

namespace {

const char usage[] =
    "usage: egadrv run SCRIPT [--target native|realmode|dosbox] [--driver FILE] [--png FILE] [--aspect FILE]\n"
    "                         [--pixels FILE] [--capture FILE] [--dosbox PROGRAM] [--timeout SECONDS]\n"
    "       egadrv run --list\n"
    "       egadrv demo [EXAMPLES_DIR OUT_DIR]\n"
    "       egadrv dosbox-demo [EXAMPLES_DIR] [--start N] [--seconds N] [--dosbox PROGRAM]\n"
    "       egadrv info [FILE] [--cost [SCRIPT] | --sizes [MAP]]\n";

int Command(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << usage;
        return 2;
    }
    std::string_view command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "run") return tool::RunCommand(args);
    if (command == "demo") return tool::DemoCommand(args);
    if (command == "dosbox-demo") return tool::DosboxDemoCommand(args);
    if (command == "info") return tool::InfoCommand(args);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << usage;
        return 0;
    }
    std::cerr << "egadrv: unknown command '" << command << "'\n" << usage;
    return 2;
}

}  // namespace

// A failed write to stdout fails the command, whichever it is.
int main(int argc, char** argv) { return tool::FinishStdout(Command(argc, argv)); }
