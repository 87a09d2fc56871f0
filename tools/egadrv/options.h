// The command line of `egadrv`: each command's options as one table, read by
// its parser and printed as its help, so the two cannot drift apart.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

struct Option {
    std::string_view name;   // "--png"
    std::string_view value;  // what follows it ("FILE"); empty for a flag
    std::string_view help;
};

// One argument as the table reads it: an option with its value, or an
// operand (no option).
struct Argument {
    const Option* option = nullptr;
    std::string value;
    bool Is(std::string_view name) const { return option && option->name == name; }
};

struct Command {
    std::string_view name;
    std::string_view synopsis;  // what follows the name on the usage line
    std::string_view summary;
    std::span<const Option> options;
    int (*run)(const std::vector<Argument>& arguments);
};

enum class Reading { ok, help, bad };

// Splits a command's arguments by its table; `--help` (or -h) in an option's
// place asks for help, and "-" alone is an operand. A bad argument is named
// on stderr, with the option it may have meant.
Reading ReadArguments(const Command& command, const std::vector<std::string>& args, std::vector<Argument>& out);

// The usage line, the summary and the option table.
void PrintHelp(const Command& command, std::ostream& out);

}  // namespace tool
