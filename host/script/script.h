// Call scripts: the text a person writes to drive the driver one call at a time.
//
// A script is parsed whole before anything runs, so a bad line stops it before
// the first call; it is parsed a line at a time, so that nothing grows with its
// length but what the caller keeps. Each operation statement is resolved
// against the operation table into the pieces the host pushes: plain words,
// host output the runner provides, and data (strings, lists) the runner places
// in host memory. The language is described in docs/call-scripts.md.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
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
    enum class Kind : uint8_t { call, load, expectPixel, expectResult, expectConsole, expectOutput, dosTake, dosLeave };
    Kind kind = Kind::call;
    int line = 0;
    int column = 0;
    uint8_t slot = 0;                 // call
    std::vector<host::Piece> pieces;  // call
    std::vector<int32_t> numbers;     // load: magic; expectPixel: x y v; expectResult: v; dos-*: paragraphs
                                      // expectOutput: window, part (OutputPart), then its values
    std::string text;                 // expectConsole
    bool operator==(const Statement&) const = default;
};

// What an `expect output` compares of the last call's host output window.
enum class OutputPart : uint8_t { value, image, rowBytes };

struct Script {
    std::string file;  // as named in messages
    std::vector<Statement> statements;
};

// The longest line a script may have, its line end not counted. The largest
// data the host can place, written out in full, take some 300,000 characters.
constexpr size_t maxLineBytes = size_t{1} << 20;

// Throws ScriptError at the first fault.
Script ParseScript(std::string_view text, const std::string& file);

// Calls whose arguments are all words (w, b), besides host output, made from
// their slot, place and words: one statement a slot is kept, its pieces made
// once, as a script's lines mostly call a few operations over and over.
class WordCalls {
public:
    // Valid until the next call of the same slot.
    const Statement& Make(uint8_t slot, int line, int column, std::span<const uint16_t> words) {
        Statement& statement = calls_[slot];
        if (statement.pieces.empty()) MakePieces(statement, slot);
        statement.slot = slot;
        statement.line = line;
        statement.column = column;
        size_t next = 0;
        for (host::Piece& piece : statement.pieces)
            if (piece.kind == host::Piece::Kind::word) piece.word = words[next++];
        return statement;
    }

private:
    static void MakePieces(Statement& statement, uint8_t slot);

    std::array<Statement, egadrv::operationCount> calls_;
};

// Takes statements one by one, in one Statement refilled for the next (copy
// what is kept).
using StatementSink = std::function<void(const Statement&)>;

class ScriptParser;

// Parses a script a line at a time. What a statement needs of the lines before
// it (load only first, the call an `expect result` checks) is kept between them.
class StatementParser {
public:
    StatementParser();
    ~StatementParser();
    // Line `number` without its line end: hands on its statement, if it has
    // one. Throws ScriptError.
    void Line(std::string_view line, int number, const StatementSink& each);
    // While a statement is handed on: its words, when it is a call read by
    // the plain path (an operation and decimal words), else null. A caller
    // that keeps calls takes them from here rather than from the pieces.
    std::span<const uint16_t> PlainWords() const { return plainWords_; }

private:
    std::unique_ptr<ScriptParser> parser_;
    std::span<const uint16_t> plainWords_;
};

// Reads and parses a script file, "-" standard input (host/script/script_file.h
// reads it as a stream); a file that cannot be read is a std::runtime_error
// that gives the system's reason, a bad script a ScriptError.
Script ReadScript(const std::string& path);

// The argument forms of a slot as a script writes them ("word word [bytes]"),
// for the message of a wrong argument count.
std::string ScriptArguments(uint8_t slot);
// The same arguments by name, with the form of each that is not a word
// ("count points:[words]"), for `egadrv run --list`.
std::string NamedScriptArguments(uint8_t slot);

}  // namespace script
