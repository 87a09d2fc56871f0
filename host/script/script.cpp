#include "host/script/script.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "driver/frame/operations.h"
#include "host/hex.h"
#include "host/script/escapes.h"
#include "host/script/nearest_name.h"

namespace script {
namespace {

using egadrv::Operation;
using egadrv::ResultKind;
using host::HexDigit;
using host::Piece;

// A word is a view into the script's text, and so is a list: its items are
// read from the text again when the list is turned into data. Only a string's
// decoded bytes are held apart, so a line of words allocates nothing and a line
// of any length costs its kept tokens alone.
struct Token {
    enum class Kind : uint8_t { word, string, list };
    Kind kind = Kind::word;
    int column = 0;
    std::string_view text;  // word: as written; list: what lies between the brackets
    std::string decoded;    // string: its bytes, escapes decoded
};

// A line's tokens: the first of them kept, all of them counted.
struct Tokens {
    std::span<const Token> kept;
    size_t count = 0;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Token& operator[](size_t i) const { return kept[i]; }
    // All but the first.
    Tokens Rest() const { return {kept.subspan(1), count - 1}; }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The characters that end a word, as a table: the tokenizer's inner loop is
// one look-up a character.
constexpr auto wordEnds = [] {
    std::array<bool, 256> ends{};
    for (unsigned char c : {' ', '\t', '#', '"', '[', ']'}) ends[c] = true;
    return ends;
}();

// A token quoted for a message, anything outside printable ASCII as \xHH. A
// long one is cut: a script of one huge token would otherwise make a message as
// large as itself.
constexpr size_t shownLimit = 40;

std::string Shown(std::string_view text) {
    if (text.size() <= shownLimit) return '\'' + Escaped(text, false) + '\'';
    return '\'' + Escaped(text.substr(0, shownLimit), false) + "...' (" + std::to_string(text.size()) + " characters)";
}

// Decimal with an optional sign, or 0x hex. Values far out of range stop
// growing at 0x10001 so that the range check still sees them as too large.
std::optional<int32_t> ParseInteger(std::string_view text) {
    size_t i = 0;
    int base = 10;
    bool negative = false;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    int32_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * base + digit;
        if (value > 0x10000) value = 0x10001;
    }
    return negative ? -value : value;
}

// Splits one line (without its line end) into tokens.
class LineReader {
public:
    LineReader(std::string_view line, int number) : line_(line), number_(number) {}

    // Fills the first `keep` of `tokens`, whose tokens and their storage are
    // kept from line to line: a script's lines mostly have the same shape. The
    // tokens after them are read into `spare` and only counted.
    size_t Tokens(std::vector<Token>& tokens, size_t keep, Token& spare) {
        size_t count = 0;
        for (;;) {
            while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
            if (at_ == line_.size() || line_[at_] == '#') break;
            if (count < keep && count == tokens.size()) tokens.emplace_back();
            Token& token = count < keep ? tokens[count] : spare;
            ++count;
            char c = line_[at_];
            if (c == '"') {
                String(token);
            } else if (c == '[') {
                List(token);
            } else if (c == ']') {
                Fail(at_, "']' without '['");
            } else {
                Word(token);
            }
            EndOfToken(false);
        }
        return count;
    }

private:
    [[noreturn]] void Fail(size_t at, const std::string& message) const {
        throw ScriptError(number_, static_cast<int>(at) + 1, message);
    }

    // Arguments are separated by blanks; a comment may follow right away.
    void EndOfToken(bool inList) const {
        if (at_ == line_.size()) return;
        char c = line_[at_];
        if (IsBlank(c) || c == '#' || (inList && c == ']')) return;
        Fail(at_, "expected a blank before " + Shown(std::string_view(&c, 1)));
    }

    static void Begin(Token& token, Token::Kind kind, size_t start) {
        token.kind = kind;
        token.column = static_cast<int>(start) + 1;
        token.text = {};
        token.decoded.clear();
    }

    void SkipWord() {
        while (at_ < line_.size() && !wordEnds[static_cast<unsigned char>(line_[at_])]) ++at_;
    }

    void Word(Token& token) {
        const size_t start = at_;
        SkipWord();
        Begin(token, Token::Kind::word, start);
        token.text = line_.substr(start, at_ - start);
    }

    void String(Token& token) {
        size_t start = at_++;
        Begin(token, Token::Kind::string, start);
        std::string& text = token.decoded;
        for (;;) {
            if (at_ == line_.size()) Fail(start, "unterminated string");
            char c = line_[at_];
            if (c == '"') {
                ++at_;
                return;
            }
            if (c != '\\') {
                text += c;
                ++at_;
                continue;
            }
            size_t escape = at_;
            char e = at_ + 1 < line_.size() ? line_[at_ + 1] : '\0';
            at_ += 2;
            if (std::optional<char> byte = EscapedByte(e)) {
                text += *byte;
            } else if (e == 'x') {
                int high = at_ < line_.size() ? HexDigit(line_[at_]) : -1;
                int low = at_ + 1 < line_.size() ? HexDigit(line_[at_ + 1]) : -1;
                if (high < 0 || low < 0) Fail(escape, "bad escape: \\x needs two hex digits");
                text += static_cast<char>(high * 16 + low);
                at_ += 2;
            } else {
                if (escape + 1 == line_.size()) Fail(start, "unterminated string");
                Fail(escape, "bad escape '\\" + Escaped(std::string_view(&e, 1), false) + "'");
            }
        }
    }

    // Checks the items; EachItem reads them again.
    void List(Token& token) {
        size_t start = at_++;
        Begin(token, Token::Kind::list, start);
        for (;;) {
            while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
            if (at_ == line_.size() || line_[at_] == '#') Fail(start, "unterminated list");
            char c = line_[at_];
            if (c == ']') {
                token.text = line_.substr(start + 1, at_ - start - 1);
                ++at_;
                return;
            }
            if (c == '"' || c == '[') Fail(at_, "a list holds integers only");
            SkipWord();
            EndOfToken(true);
        }
    }

    std::string_view line_;
    int number_;
    size_t at_ = 0;
};

// Hands each item of a list LineReader checked to `each` as a word token.
template <typename Each>
void EachItem(const Token& list, Each each) {
    const std::string_view text = list.text;
    Token item;
    for (size_t at = 0;;) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (at == text.size()) return;
        const size_t start = at;
        while (at < text.size() && !IsBlank(text[at])) ++at;
        item.column = list.column + 1 + static_cast<int>(start);
        item.text = text.substr(start, at - start);
        each(item);
    }
}

const char* KindName(Token::Kind kind) {
    switch (kind) {
    case Token::Kind::word: return "an integer";
    case Token::Kind::string: return "a string";
    case Token::Kind::list: return "a list";
    }
    return "";
}

// The script form of one signature letter; null for host output.
constexpr const char* LetterForm(char letter) {
    switch (letter) {
    case 'w': return "word";
    case 'b': return "byte";
    case 'S': return "string";
    case 'Z': return "string";
    case 'D': return "[words]";
    case 'M': return "[bytes]";
    default: return nullptr;
    }
}

// What a script writes for each slot: how many arguments, and whether all of
// them are words (w, b), which a line of plain integers gives.
struct ScriptShape {
    uint8_t arguments = 0;
    bool wordsOnly = true;
    uint8_t pieces = 0;  // the signature's letters
};

constexpr auto scriptShapes = [] {
    std::array<ScriptShape, egadrv::operationCount> shapes{};
    for (const Operation& op : egadrv::operationTable) {
        for (const char* s = op.signature; *s; ++s) {
            ++shapes[op.slot].pieces;
            if (!LetterForm(*s)) continue;
            ++shapes[op.slot].arguments;
            shapes[op.slot].wordsOnly = shapes[op.slot].wordsOnly && (*s == 'w' || *s == 'b');
        }
    }
    return shapes;
}();

// The operations' names measured once, and their slots in a table hashed on
// a name's length and its first and last characters: a look-up is one or two
// comparisons, whichever operation a script calls next.
constexpr auto operationNames = [] {
    std::array<std::string_view, egadrv::operationCount> names;
    for (const Operation& op : egadrv::operationTable) names[op.slot] = op.name;
    return names;
}();

constexpr size_t nameBuckets = 128;
constexpr uint8_t noSlot = 0xFF;

constexpr size_t NameHash(std::string_view name) {
    return (name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 + static_cast<unsigned char>(name.back())) %
           nameBuckets;
}

constexpr auto slotsByName = [] {
    std::array<uint8_t, nameBuckets> slots;
    slots.fill(noSlot);
    for (const Operation& op : egadrv::operationTable) {
        size_t at = NameHash(op.name);
        while (slots[at] != noSlot) at = (at + 1) % nameBuckets;
        slots[at] = op.slot;
    }
    return slots;
}();

// Eight bytes at a time: a call of memcmp costs more than the few words of a name.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) return false;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Inline: a plain call's line may look one up.
[[gnu::always_inline]] inline const Operation* OperationByName(std::string_view name) {
    if (name.empty()) return nullptr;
    for (size_t at = NameHash(name); slotsByName[at] != noSlot; at = (at + 1) % nameBuckets)
        if (SameName(operationNames[slotsByName[at]], name)) return &egadrv::operationTable[slotsByName[at]];
    return nullptr;
}

// What an unknown name may have meant: the operations and the directives.
std::string Suggestion(std::string_view name) {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const Operation& op : egadrv::operationTable) all.push_back(op.name);
        for (std::string_view directive : {"load", "dos-take", "dos-leave", "expect"}) all.push_back(directive);
        return all;
    }();
    return DidYouMean(name, names);
}

struct Range {
    int32_t low;
    int32_t high;
    const char* what;
};
constexpr Range wordRange{-32768, 65535, "a 16-bit word"};
constexpr Range byteRange{0, 255, "a byte"};

class Parser {
public:
    explicit Parser(int line) : line_(line) {}

    [[noreturn]] void Fail(int column, const std::string& message) const { throw ScriptError(line_, column, message); }

    int32_t Integer(const Token& token, Range range) const {
        if (token.kind != Token::Kind::word)
            Fail(token.column, std::string("expected an integer, got ") + KindName(token.kind));
        std::optional<int32_t> value = ParseInteger(token.text);
        if (!value) Fail(token.column, "expected an integer, got " + Shown(token.text));
        if (*value < range.low || *value > range.high)
            Fail(token.column, "integer " + std::string(token.text) + " out of range for " + range.what + " (" +
                                   std::to_string(range.low) + ".." + std::to_string(range.high) + ")");
        return *value;
    }

    std::vector<uint8_t> ByteList(const Token& token) const {
        std::vector<uint8_t> bytes;
        EachItem(token, [&](const Token& item) { bytes.push_back(static_cast<uint8_t>(Integer(item, byteRange))); });
        return bytes;
    }

    std::vector<uint8_t> WordList(const Token& token) const {
        std::vector<uint8_t> bytes;
        EachItem(token, [&](const Token& item) { host::PutWord(bytes, static_cast<uint16_t>(Integer(item, wordRange))); });
        return bytes;
    }

    void Expect(const Token& token, Token::Kind kind, const char* wanted) const {
        if (token.kind != kind) Fail(token.column, std::string("expected ") + wanted + ", got " + KindName(token.kind));
    }

    // Fills `piece`, a new one.
    void Argument(char letter, const Token& token, Piece& piece) const {
        piece.letter = letter;
        switch (letter) {
        case 'w':
        case 'b':
            piece.kind = Piece::Kind::word;
            piece.word = static_cast<uint16_t>(Integer(token, wordRange));
            return;
        case 'D':
            Expect(token, Token::Kind::list, "a list of words");
            piece.kind = Piece::Kind::data;
            piece.bytes = WordList(token);
            return;
        case 'M':
            Expect(token, Token::Kind::list, "a list of bytes");
            piece.kind = Piece::Kind::data;
            piece.bytes = ByteList(token);
            return;
        default:
            break;
        }
        // 'S' and 'Z': a string, or a byte list placed as it stands.
        piece.kind = Piece::Kind::data;
        if (token.kind == Token::Kind::list) {
            piece.bytes = ByteList(token);
            return;
        }
        Expect(token, Token::Kind::string, "a string or a list of bytes");
        if (letter == 'S' && token.decoded.size() > 255) Fail(token.column, "a counted string holds at most 255 bytes");
        piece.bytes = host::StringBytes(letter, token.decoded);
    }

    // tokens[0] is the name, the rest its arguments.
    void Count(std::string_view name, const Tokens& tokens, size_t wanted, std::string_view forms) const {
        size_t given = tokens.size() - 1;
        if (given == wanted) return;
        std::string message = std::string(name) + " takes " +
                              (wanted == 0 ? std::string("no arguments")
                                           : std::to_string(wanted) + (wanted == 1 ? " argument" : " arguments") +
                                                 " (" + std::string(forms) + ")") +
                              ", got " + std::to_string(given);
        Fail(given > wanted ? tokens[wanted + 1].column : tokens[0].column, message);
    }

    // `statement` comes with its line, column and empty lists.
    void Call(const Operation& op, const Tokens& tokens, Statement& statement) const {
        statement.slot = op.slot;
        const size_t wanted = scriptShapes[op.slot].arguments;
        if (tokens.size() - 1 != wanted) Count(op.name, tokens, wanted, ScriptArguments(op.slot));
        size_t next = 1;
        int dataColumn = 0;  // the first data argument's
        for (const char* s = op.signature; *s; ++s) {
            if (LetterForm(*s)) {
                const Token& token = tokens[next++];
                Argument(*s, token, statement.pieces.emplace_back());
                if (statement.pieces.back().kind == Piece::Kind::data && dataColumn == 0) dataColumn = token.column;
            } else {
                statement.pieces.push_back(host::PieceOf(*s));
            }
        }
        // Known before the call, so a script that no host could place is refused whole.
        if (const size_t bytes = host::DataBytes(statement.pieces); bytes > host::Host::dataRoom)
            Fail(dataColumn, std::string(op.name) + ": the data take " + std::to_string(bytes) +
                                 " bytes; the host's data area holds " + std::to_string(host::Host::dataRoom));
    }

    int line() const { return line_; }

private:
    int line_;
};

// What the statement before an `expect result` left to check.
struct LastCall {
    std::string_view name;  // empty before the first call
    ResultKind result = ResultKind::none;
    int slot = -1;  // -1: no operation (none yet, or load)
};

// The most arguments a statement takes as a script writes them (`expect`
// takes four: pixel X Y V). Every token a statement reads, and the first one
// too many, whose column its message gives, lie within the first keptTokens.
constexpr size_t MostArguments() {
    size_t most = 4;
    for (const ScriptShape& shape : scriptShapes) most = std::max<size_t>(most, shape.arguments);
    return most;
}
constexpr size_t keptTokens = MostArguments() + 2;

}  // namespace

// Kept between lines: the tokens' storage, and what later statements check
// of earlier ones.
class ScriptParser {
public:
    // One Statement, refilled line by line, so that its lists keep their storage.
    // `plainWords` is set before a statement is handed on (StatementParser::PlainWords).
    void Line(std::string_view line, int number, const StatementSink& each, std::span<const uint16_t>& plainWords) {
        // A line PlainCall takes has been read through to its comment, so
        // that the faults below need no look of their own.
        if (line.size() <= maxLineBytes && number != std::numeric_limits<int>::max()) {
            if (const Statement* statement = PlainCall(line, number)) {
                ++statements_;
                plainWords = std::span(words_.data(), scriptShapes[statement->slot].arguments);
                each(*statement);
                return;
            }
        }
        const std::string_view head = line.substr(0, maxLineBytes + 1);
        if (const size_t nul = head.find('\0'); nul != std::string_view::npos)
            throw ScriptError(number, static_cast<int>(nul) + 1, "a NUL byte: a script is text (\\0 in a string)");
        if (line.size() > maxLineBytes)
            throw ScriptError(number, static_cast<int>(maxLineBytes) + 1,
                              "line longer than " + std::to_string(maxLineBytes) + " bytes");
        if (number == std::numeric_limits<int>::max())
            throw ScriptError(number, 1, "more than " + std::to_string(number - 1) + " lines");
        const size_t count = LineReader(line, number).Tokens(tokens_, keptTokens, spare_);
        if (count == 0) return;
        ParseStatement({std::span<const Token>(tokens_).first(std::min(count, keptTokens)), count}, Parser(number),
                       statement_);
        ++statements_;
        plainWords = {};
        each(statement_);
    }

private:
    // A line of an operation and plain decimal words, most lines of a long
    // script, read in one pass over its characters into the statement.
    // Anything else (hex, strings, lists, directives, any fault, a NUL in
    // the comment) is left to the tokens, which give every message: null
    // then, and nothing changed.
    const Statement* PlainCall(std::string_view line, int number) {
        size_t at = 0;
        SkipBlanks(line, at);
        const size_t start = at;
        const Operation* op = RecentOperation(line, at);
        if (!op) {
            while (at < line.size() && !wordEnds[static_cast<unsigned char>(line[at])]) ++at;
            if (!EndsPlainWord(line, at)) return nullptr;
            op = OperationByName(line.substr(start, at - start));
            if (!op || !scriptShapes[op->slot].wordsOnly) return nullptr;
            recent_ = {op->slot, recent_[0]};
        }
        const std::span words(words_.data(), scriptShapes[op->slot].arguments);
        for (uint16_t& word : words) {
            SkipBlanks(line, at);
            if (!PlainInteger(line, at, word)) return nullptr;
        }
        SkipBlanks(line, at);
        if (at < line.size() && (line[at] != '#' || line.find('\0', at) != std::string_view::npos)) return nullptr;

        const Statement& statement = wordCalls_.Make(op->slot, number, static_cast<int>(start) + 1, words);
        last_ = {operationNames[op->slot], op->result, op->slot};
        return &statement;
    }

    // One of the last two plain calls' operations, when the line at `at`
    // names it, with `at` moved past the name: a script mostly repeats one
    // operation or alternates two, and a name compared costs less than one
    // read a character and looked up.
    const Operation* RecentOperation(std::string_view line, size_t& at) const {
        for (const uint8_t slot : recent_) {
            if (slot == noSlot) continue;
            const std::string_view name = operationNames[slot];
            if (line.size() - at < name.size() || !SameName(line.substr(at, name.size()), name) ||
                !EndsPlainWord(line, at + name.size()))
                continue;
            at += name.size();
            return &egadrv::operationTable[slot];
        }
        return nullptr;
    }

    static void SkipBlanks(std::string_view line, size_t& at) {
        while (at < line.size() && IsBlank(line[at])) ++at;
    }

    // A word may end the line or be followed by a blank or a comment.
    static bool EndsPlainWord(std::string_view line, size_t at) {
        return at == line.size() || IsBlank(line[at]) || line[at] == '#';
    }

    // Decimal with an optional sign, in the range of a word; what ParseInteger
    // would read as the same value, or false.
    static bool PlainInteger(std::string_view line, size_t& at, uint16_t& word) {
        bool negative = false;
        if (at < line.size() && (line[at] == '-' || line[at] == '+')) negative = line[at++] == '-';
        const size_t first = at;
        int32_t value = 0;
        if (line.size() - at < 8 || !FewDigits(line.data() + at, at, value)) {
            for (; at < line.size() && at - first < 6; ++at) {
                const unsigned digit = static_cast<unsigned char>(line[at]) - unsigned{'0'};
                if (digit > 9) break;
                value = value * 10 + static_cast<int32_t>(digit);
            }
        }
        if (at == first || !EndsPlainWord(line, at)) return false;
        if (negative) value = -value;
        if (value < wordRange.low || value > wordRange.high) return false;
        word = static_cast<uint16_t>(value);
        return true;
    }

    // Up to five digits among the eight bytes at `text`, read at once: a
    // script's numbers have few digits and no fixed count, and a loop a digit
    // costs a mispredicted branch at its end. False when they start with no
    // digit or have six or more (the loop reads those).
    static bool FewDigits(const char* text, size_t& at, int32_t& value) {
        uint64_t x;
        std::memcpy(&x, text, 8);
        constexpr uint64_t ones = 0x0101010101010101;
        const uint64_t digits = x - ones * '0';
        // A byte's top bit set where it is not '0' to '9': at or above 0x80,
        // above '9' (0x46 added carries it past 0x7F), below '0' (borrowed).
        const uint64_t others = (x | (x + ones * 0x46) | digits) & ones * 0x80;
        const int count = others ? std::countr_zero(others) / 8 : 8;
        if (count == 0 || count > 5) return false;
        uint64_t d = digits << (8 - count) * 8;  // the digits at the top, zeros before them
        d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FF;
        d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFF;
        d = d * 10000 + (d >> 32);
        value = static_cast<int32_t>(d & 0xFFFFFFFF);
        at += static_cast<size_t>(count);
        return true;
    }

    void ParseStatement(const Tokens& tokens, const Parser& parser, Statement& statement) {
        const Token& name = tokens[0];
        if (name.kind != Token::Kind::word)
            parser.Fail(name.column, std::string("expected an operation or directive, got ") + KindName(name.kind));
        statement.kind = Statement::Kind::call;
        statement.line = parser.line();
        statement.column = name.column;
        statement.slot = 0;
        statement.pieces.clear();
        statement.numbers.clear();
        statement.text.clear();
        if (const Operation* op = OperationByName(name.text)) {
            parser.Call(*op, tokens, statement);
            last_ = {operationNames[op->slot], op->result, op->slot};
        } else if (name.text == "load") {
            if (statements_ != 0) parser.Fail(name.column, "load must be the first statement");
            parser.Count("load", tokens, 1, "magic");
            statement.kind = Statement::Kind::load;
            statement.numbers = {parser.Integer(tokens[1], wordRange)};
            last_ = {"load", ResultKind::word};
        } else if (name.text == "dos-take" || name.text == "dos-leave") {
            parser.Count(name.text, tokens, 1, "paragraphs");
            statement.kind = name.text == "dos-take" ? Statement::Kind::dosTake : Statement::Kind::dosLeave;
            statement.numbers = {parser.Integer(tokens[1], {0, 0xFFFF, "a paragraph count"})};
        } else if (name.text == "expect") {
            Expectation(tokens, parser, statement);
        } else {
            parser.Fail(name.column,
                        "unknown operation or directive " + Shown(name.text) + Suggestion(name.text));
        }
    }

    void Expectation(const Tokens& tokens, const Parser& parser, Statement& statement) const {
        const Token& name = tokens[0];
        if (tokens.size() < 2 || tokens[1].kind != Token::Kind::word)
            parser.Fail(tokens.size() < 2 ? name.column : tokens[1].column,
                        "expect needs pixel, result, output or console");
        const Token& what = tokens[1];
        const Tokens rest = tokens.Rest();
        if (what.text == "pixel") {
            parser.Count("expect pixel", rest, 3, "X Y V");
            statement.kind = Statement::Kind::expectPixel;
            statement.numbers = {parser.Integer(rest[1], {0, 639, "a device column"}),
                                 parser.Integer(rest[2], {0, 199, "a device row"}),
                                 parser.Integer(rest[3], {0, 15, "a pixel value"})};
        } else if (what.text == "result") {
            statement.kind = Statement::Kind::expectResult;
            if (last_.name.empty()) parser.Fail(what.column, "expect result: no call before it");
            switch (last_.result) {
            case ResultKind::none:
                parser.Fail(what.column, "expect result: " + std::string(last_.name) + " returns nothing");
            case ResultKind::farPointer:
                parser.Count("expect result", rest, 2, "SEGMENT OFFSET");
                statement.numbers = {parser.Integer(rest[1], wordRange), parser.Integer(rest[2], wordRange)};
                break;
            case ResultKind::byte:
                parser.Count("expect result", rest, 1, "V");
                statement.numbers = {parser.Integer(rest[1], byteRange)};
                break;
            case ResultKind::word:
                parser.Count("expect result", rest, 1, "V");
                statement.numbers = {parser.Integer(rest[1], wordRange)};
                break;
            }
        } else if (what.text == "console") {
            parser.Count("expect console", rest, 1, "\"text\"");
            parser.Expect(rest[1], Token::Kind::string, "a string");
            statement.kind = Statement::Kind::expectConsole;
            statement.text = rest[1].decoded;
        } else if (what.text == "output") {
            OutputExpectation(rest, parser, statement);
        } else {
            parser.Fail(what.column, "unknown expectation " + Shown(what.text) + " (pixel, result, output or console)");
        }
    }

    // `expect output LABEL V`: a field of the last call's host output by the
    // label its line prints; a capture record's `image` takes SEGMENT OFFSET.
    void OutputExpectation(const Tokens& rest, const Parser& parser, Statement& statement) const {
        if (rest.size() < 2 || rest[1].kind != Token::Kind::word)
            parser.Fail(rest.size() < 2 ? rest[0].column : rest[1].column, "expect output needs a field name");
        const Token& label = rest[1];
        std::string labels;
        int window = 0;
        for (const char* s = last_.slot < 0 ? "" : egadrv::operationTable[last_.slot].signature; *s; ++s) {
            if (!host::OutputBytes(*s)) continue;
            const host::OutputField field = host::FieldOf(static_cast<uint8_t>(last_.slot), window);
            const bool record = field.format == host::Format::captureRecord;
            for (std::string_view name : {std::string_view(field.label), std::string_view(record ? "rowBytes" : "")}) {
                if (name.empty()) continue;
                labels += (labels.empty() ? "" : ", ") + std::string(name);
                if (label.text != name) continue;
                const Tokens values = rest.Rest();
                statement.kind = Statement::Kind::expectOutput;
                if (record && name == field.label) {
                    parser.Count("expect output image", values, 2, "SEGMENT OFFSET");
                    statement.numbers = {window, static_cast<int>(OutputPart::image),
                                         parser.Integer(values[1], wordRange), parser.Integer(values[2], wordRange)};
                } else {
                    parser.Count("expect output " + std::string(name), values, 1, "V");
                    statement.numbers = {window, static_cast<int>(record ? OutputPart::rowBytes : OutputPart::value),
                                         parser.Integer(values[1], *s == 'B' ? byteRange : wordRange)};
                }
                return;
            }
            ++window;
        }
        if (last_.name.empty()) parser.Fail(label.column, "expect output: no call before it");
        if (labels.empty()) parser.Fail(label.column, "expect output: " + std::string(last_.name) + " writes no host output");
        parser.Fail(label.column, "expect output: " + std::string(last_.name) + " writes no " + Shown(label.text) +
                                      " (" + labels + ")");
    }

    std::array<uint16_t, keptTokens> words_;  // a plain call's
    LastCall last_;
    std::array<uint8_t, 2> recent_ = {noSlot, noSlot};  // the last plain calls' slots, the latest first
    WordCalls wordCalls_;
    std::vector<Token> tokens_;
    Token spare_;
    Statement statement_;
    size_t statements_ = 0;
};

void WordCalls::MakePieces(Statement& statement, uint8_t slot) {
    for (const char* s = egadrv::operationTable[slot].signature; *s; ++s) statement.pieces.push_back(host::PieceOf(*s));
}

StatementParser::StatementParser() : parser_(std::make_unique<ScriptParser>()) {}
StatementParser::~StatementParser() = default;

void StatementParser::Line(std::string_view line, int number, const StatementSink& each) {
    parser_->Line(line, number, each, plainWords_);
}

Script ParseScript(std::string_view text, const std::string& file) {
    Script script;
    script.file = file;
    // Room for a statement a line: a long script's statements are not moved
    // as the list grows.
    script.statements.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    StatementParser parser;
    const StatementSink keep = [&](const Statement& statement) { script.statements.push_back(statement); };
    for (int number = 1; !text.empty() || number == 1; ++number) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        parser.Line(line, number, keep);
    }
    return script;
}

namespace {

std::string Arguments(uint8_t slot, bool named) {
    const std::vector<std::string_view> names = host::ArgumentNames(slot);
    std::string text;
    size_t index = 0;
    for (const char* s = egadrv::operationTable[slot].signature; *s; ++s, ++index) {
        const char* form = LetterForm(*s);
        if (!form) continue;
        if (!text.empty()) text += ' ';
        if (named) {
            text += names[index];
            if (*s == 'w') continue;
            text += ':';
        }
        text += form;
    }
    return text;
}

}  // namespace

std::string ScriptArguments(uint8_t slot) { return Arguments(slot, false); }
std::string NamedScriptArguments(uint8_t slot) { return Arguments(slot, true); }

}  // namespace script
