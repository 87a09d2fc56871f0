// Call scripts: the text a person writes to drive the driver one call at a time.
//
// A script is parsed whole before anything runs, so a bad line stops it before
// the first call. Each operation statement is resolved against the operation
// table into the pieces the host pushes: plain words, host output the runner
// provides, and data (strings, lists) the runner places in host memory. The
// language is described in docs/call-scripts.md.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/call.h"

namespace script {

// A script error at a place in the script; line and column count from 1.
struct ScriptError : std::runtime_error {
    ScriptError(int line, int column, const std::string& message)
        : std::runtime_error(message), line(line), column(column) {}
    int line;
    int column;
};

struct Statement {
    enum class Kind : uint8_t { call, load, expectPixel, expectResult, expectConsole, dosTake, dosLeave };
    Kind kind = Kind::call;
    int line = 0;
    int column = 0;
    uint8_t slot = 0;                 // call
    std::vector<host::Piece> pieces;  // call
    std::vector<int32_t> numbers;     // load: magic; expectPixel: x y v; expectResult: v; dos-*: paragraphs
    std::string text;                 // expectConsole
    bool operator==(const Statement&) const = default;
};

struct Script {
    std::string file;  // as named in messages
    std::vector<Statement> statements;
};

// Throws ScriptError at the first fault.
Script ParseScript(std::string_view text, const std::string& file);

// Takes statements one by one, in one Statement refilled for the next (copy
// what is kept).
using StatementSink = std::function<void(const Statement&)>;

// A parsed script held small for running: a call whose arguments are all
// words (most drawing) keeps its line, slot and words, any other statement
// itself. 20,000 lines of drawing take some 500 KB, where their Statements
// would take 5 MB, and the pages of those cost more than parsing the script.
class PackedScript {
public:
    // Throws ScriptError as ParseScript does.
    static PackedScript Parse(std::string_view text);
    // Hands each statement on in order.
    void Each(const StatementSink& each) const;

private:
    void Add(const Statement& statement);

    struct Entry {
        int32_t line;
        int32_t column;
        uint32_t at;  // packed: its first word in words_; otherwise its index in others_
        uint8_t slot;
        bool packed;
    };
    std::vector<Entry> entries_;
    std::vector<uint16_t> words_;
    std::vector<Statement> others_;
};

// Reads and parses a script file, "-" standard input; a file that cannot be
// read is a std::runtime_error that gives the system's reason, a bad script a
// ScriptError.
Script ReadScript(const std::string& path);
// The file's text alone, with the same error.
std::string ReadScriptText(const std::string& path);

// The argument forms of a slot as a script writes them ("word word [bytes]"),
// for the message of a wrong argument count.
std::string ScriptArguments(uint8_t slot);
// The same arguments by name, with the form of each that is not a word
// ("count points:[words]"), for `egadrv run --list`.
std::string NamedScriptArguments(uint8_t slot);

}  // namespace script
