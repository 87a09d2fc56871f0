/*
 * Turns a command's argument strings into Argument entries by looking each option up in the
 * command's table, and prints that same table as help. Parsing stops at the first mistake or help
 * request, so the output list then holds only what came before it. An option's entry points into
 * the command's table, so the table must outlive the list.
 */
#include "tools/egadrv/options.h"

#include <algorithm>
#include <iostream>

#include "host/script/nearest_name.h"

namespace tool {
namespace {

const Option* Find(const Command& command, std::string_view name) {
    for (const Option& option : command.options)
        if (option.name == name) return &option;
    return nullptr;
}

std::string Suggestion(const Command& command, std::string_view name) {
    std::vector<std::string_view> names{"--help"};
    for (const Option& option : command.options) names.push_back(option.name);
    return script::DidYouMean(name, names);
}

std::string Shown(const Option& option) {
    return std::string(option.name) + (option.value.empty() ? "" : " ") + std::string(option.value);
}

}  // namespace

Reading ReadArguments(const Command& command, const std::vector<std::string>& args, std::vector<Argument>& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty string and a lone "-" are under two characters, so both become operands.
        if (arg.size() < 2 || arg[0] != '-') {
            out.push_back({nullptr, arg});
            continue;
        }
        if (arg == "--help" || arg == "-h") return Reading::help;
        const Option* option = Find(command, arg);
        if (!option) {
            std::cerr << "egadrv " << command.name << ": unknown option '" << arg << "'" << Suggestion(command, arg)
                      << "; egadrv help " << command.name << " lists them\n";
            return Reading::bad;
        }
        if (option->value.empty()) {
            out.push_back({option, {}});
            continue;
        }
        if (i + 1 == args.size()) {
            std::cerr << "egadrv " << command.name << ": " << arg << " needs a value (" << option->value << ")\n";
            return Reading::bad;
        }
        // The next argument is taken as it stands, even with a leading dash: `--png -` stores "-",
        // and `--png --help` stores "--help" instead of asking for help.
        out.push_back({option, args[++i]});
    }
    return Reading::ok;
}

void PrintHelp(const Command& command, std::ostream& out) {
    out << "usage: egadrv " << command.name << " " << command.synopsis << "\n" << command.summary << "\n";
    const Option help{"--help", "", "this text"};
    // Starting from the help row, which is not in the table, keeps width at or above each row's
    // size, so the unsigned subtraction in the padding cannot wrap.
    size_t width = Shown(help).size();
    for (const Option& option : command.options) width = std::max(width, Shown(option).size());
    out << "\n";
    auto row = [&](const Option& option) {
        const std::string shown = Shown(option);
        out << "  " << shown << std::string(width - shown.size() + 2, ' ') << option.help << "\n";
    };
    for (const Option& option : command.options) row(option);
    row(help);
}

}  // namespace tool
