// egadrv: runs call scripts on the driver, renders the example gallery and
// shows what a driver file holds.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/nearest_name.h"
#include "tools/egadrv/commands.h"
#include "tools/egadrv/output.h"

namespace {

using tool::Command;

// The lookup, the usage list and the suggestions for a mistyped name all walk this array, so a
// command is added by one entry. Its order is the order in the usage text.
const Command* const commands[] = {&tool::runCommand, &tool::demoCommand, &tool::dosboxDemoCommand,
                                   &tool::infoCommand};

// Matches the whole name exactly, without abbreviations. The result is nullptr for an unknown
// name, which callers must test before use.
const Command* Find(std::string_view name) {
    for (const Command* command : commands)
        if (command->name == name) return command;
    return nullptr;
}

// The stream is the caller's choice: stdout when help was asked for, stderr when it follows a
// mistake.
void PrintUsage(std::ostream& out) {
    out << "usage: egadrv COMMAND [ARGUMENT...]\n";
    for (const Command* command : commands)
        out << "       egadrv " << command->name << " " << command->synopsis << "\n";
    out << "       egadrv help COMMAND    the command's options (or egadrv COMMAND --help)\n"
           "       egadrv --version\n";
}

int Unknown(std::string_view name) {
    // These words are handled outside the commands array, so they are added by hand to be offered
    // as suggestions too.
    std::vector<std::string_view> names{"help", "--help", "--version"};
    for (const Command* command : commands) names.push_back(command->name);
    std::cerr << "egadrv: unknown command '" << name << "'" << script::DidYouMean(name, names) << "\n";
    PrintUsage(std::cerr);
    return 2;
}

// `egadrv help [COMMAND]`.
int Help(const std::vector<std::string>& args) {
    // A bare `help` is a valid request and returns 0, unlike a command line with no command at
    // all, which returns 2.
    if (args.empty()) {
        PrintUsage(std::cout);
        return 0;
    }
    if (args.size() != 1) {
        std::cerr << "usage: egadrv help COMMAND\n";
        return 2;
    }
    const Command* command = Find(args[0]);
    if (!command) return Unknown(args[0]);
    PrintHelp(*command, std::cout);
    return 0;
}

// Returns the exit status: 0 for help and version, 2 for a command line it cannot use, otherwise
// the command's own. The built-in words are tested before Find, so a command given one of those
// names could not be reached.
int RunCommandLine(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(std::cerr);
        return 2;
    }
    std::string_view name = argv[1];
    // The check on argc above makes both argv[1] and this range valid; with argc 2 the range is
    // empty.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (name == "--help" || name == "-h" || name == "help") return Help(args);
    if (name == "--version") {
        std::cout << "egadrv " EGADRV_VERSION "\n";
        return 0;
    }
    const Command* command = Find(name);
    if (!command) return Unknown(name);
    std::vector<tool::Argument> arguments;
    // ReadArguments and PrintHelp need no tool:: prefix, because their tool::Command argument
    // brings that namespace into the lookup.
    switch (ReadArguments(*command, args, arguments)) {
    case tool::Reading::help: PrintHelp(*command, std::cout); return 0;
    case tool::Reading::bad: return 2;
    case tool::Reading::ok: break;
    }
    return command->run(arguments);
}

}  // namespace

// A failed write to stdout fails the command, whichever it is.
int main(int argc, char** argv) { return tool::FinishStdout(RunCommandLine(argc, argv)); }
