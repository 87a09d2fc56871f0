/*
 * Checks how a call script's text becomes statements, and what error it gives when it cannot; no
 * statement is carried out here. Tables pair a text with its expected statements, built by small
 * helpers in the form the parser gives, or with its error as LINE:COL and message. The first tests
 * parse text in memory. The later ones write the text to a temporary file and read it through
 * ScriptFile, whose results must equal those of ParseScript for the same text. The temporary files
 * are removed by the tests that make them, after the last read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/script/escapes.h"
#include "host/script/script.h"
#include "host/script/script_file.h"

namespace {

using host::Piece;
using script::ParseScript;
using script::ScriptError;
using script::Statement;

// "LINE:COL: message" of the error a script raises, or "" when it parses.
std::string ErrorOf(const std::string& text) {
    // The parser reports by throwing, so a text gives one error at most, and a bad script in a
    // table should hold a single fault.
    try {
        ParseScript(text, "t.calls");
    } catch (const ScriptError& e) {
        // The exception's text is the message alone, without the file name, so line and column are
        // put before it here to let one comparison check all three.
        return std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.what();
    }
    return "";
}

// One script the parser must refuse. The error is compared whole, so a change to the wording of a
// message has to be made in these rows too.
struct BadScript {
    const char* text;
    const char* error;
};

// Lines and columns count from 1, and a tab is one column: "\t Bad" on the third line is reported
// at 3:3. Too few arguments are reported at the name, too many at the first one left over: in
// "DrawLine 1 2 3 4 5" the name fills columns 1 to 8, the arguments stand at 10, 12, 14, 16 and
// 18, and the fifth gives 1:18. For expect, a wrong count is reported at the word after it, as in
// 2:8 for "expect result 5".
const BadScript badScripts[] = {
    {"Foo 1", "1:1: unknown operation or directive 'Foo'"},
    {"drawline 0 0 1 1", "1:1: unknown operation or directive 'drawline' (did you mean DrawLine?)"},
    {"DrawLin 0 0 1 1", "1:1: unknown operation or directive 'DrawLin' (did you mean DrawLine?)"},
    {"  setxormod", "1:3: unknown operation or directive 'setxormod' (did you mean SetXorMode?)"},
    {"dos-tak 4", "1:1: unknown operation or directive 'dos-tak' (did you mean dos-take?)"},
    {"expcet pixel 0 0 0", "1:1: unknown operation or directive 'expcet' (did you mean expect?)"},
    {"DrawLine 1 2 3", "1:1: DrawLine takes 4 arguments (word word word word), got 3"},
    {"DrawLine 1 2 3 4 5", "1:18: DrawLine takes 4 arguments (word word word word), got 5"},
    {"SetOrMode 1", "1:11: SetOrMode takes no arguments, got 1"},
    {"OpenGraphics 4 0 0", "1:16: OpenGraphics takes 1 argument (word), got 3"},
    {"SetColour 65536", "1:11: integer 65536 out of range for a 16-bit word (-32768..65535)"},
    {"SetColour -32769", "1:11: integer -32769 out of range for a 16-bit word (-32768..65535)"},
    {"SetColour 0x10000", "1:11: integer 0x10000 out of range for a 16-bit word (-32768..65535)"},
    {"SetColour 99999999999999999999", "1:11: integer 99999999999999999999 out of range for a 16-bit word (-32768..65535)"},
    {"SetColour \"x\"", "1:11: expected an integer, got a string"},
    {"SetColour [1]", "1:11: expected an integer, got a list"},
    {"SetColour 12abc", "1:11: expected an integer, got '12abc'"},
    {"SetColour 0x", "1:11: expected an integer, got '0x'"},
    {"SetColour -0x5", "1:11: expected an integer, got '-0x5'"},
    {"SetColour 1\"x\"", "1:12: expected a blank before '\"'"},
    {"SetColour 1[2]", "1:12: expected a blank before '['"},
    {"DrawLine 1 2 3 4]", "1:17: expected a blank before ']'"},
    {"DrawLine 1 2 3#4", "1:1: DrawLine takes 4 arguments (word word word word), got 3"},
    {"DrawLine 1 2 3 -", "1:16: expected an integer, got '-'"},
    {"DrawLine 1 2 3 1234567", "1:16: integer 1234567 out of range for a 16-bit word (-32768..65535)"},
    {"DrawLine 1 2 3 4\r5", "1:16: expected an integer, got '4\\x0D5'"},
    {"SetOrMode\nload 0xA55A", "2:1: load must be the first statement"},
    {"SetColour 1\nSetColours 1", "2:1: unknown operation or directive 'SetColours' (did you mean SetColour?)"},
    {"load", "1:1: load takes 1 argument (magic), got 0"},
    {"DrawText \"abc 0 0", "1:10: unterminated string"},
    {"DrawText \"abc\\", "1:10: unterminated string"},
    {"DrawText \"a\\q\" 0 0", "1:12: bad escape '\\q'"},
    {"DrawText \"\\x4\" 0 0", "1:11: bad escape: \\x needs two hex digits"},
    {"DrawText \"\\xG0\" 0 0", "1:11: bad escape: \\x needs two hex digits"},
    {"DrawText \"ab\"0 0", "1:14: expected a blank before '0'"},
    {"DrawDots 2 [0 0 1 1", "1:12: unterminated list"},
    {"DrawDots 2 [0 0 # 1 1]", "1:12: unterminated list"},
    {"DrawDots 2 [0 0] ]", "1:18: ']' without '['"},
    {"DrawDots 2 [0 70000]", "1:15: integer 70000 out of range for a 16-bit word (-32768..65535)"},
    {"DrawDots 2 \"ab\"", "1:12: expected a list of words, got a string"},
    {"DrawText [1 [2]] 0 0", "1:13: a list holds integers only"},
    {"DrawText [1 \"a\"] 0 0", "1:13: a list holds integers only"},
    {"DrawText [3 -1] 0 0", "1:13: integer -1 out of range for a byte (0..255)"},
    {"DrawText 7 0 0", "1:10: expected a string or a list of bytes, got an integer"},
    {"DrawBitmap [1 256] 1 1 0 0 7 0 0", "1:15: integer 256 out of range for a byte (0..255)"},
    {"DrawBitmap \"a\" 1 1 0 0 7 0 0", "1:12: expected a list of bytes, got a string"},
    {"[1 2] 3", "1:1: expected an operation or directive, got a list"},
    {"expect result 3", "1:8: expect result: no call before it"},
    {"DrawLine 0 0 1 1\nexpect result 0", "2:8: expect result: DrawLine returns nothing"},
    {"GetColour\nexpect result 256", "2:15: integer 256 out of range for a byte (0..255)"},
    {"GetScratchBuffer\nexpect result 5", "2:8: expect result takes 2 arguments (SEGMENT OFFSET), got 1"},
    {"expect pixel 640 0 1", "1:14: integer 640 out of range for a device column (0..639)"},
    {"expect pixel 0 200 1", "1:16: integer 200 out of range for a device row (0..199)"},
    {"expect pixel 0 0 16", "1:18: integer 16 out of range for a pixel value (0..15)"},
    {"expect pixel 0 0", "1:8: expect pixel takes 3 arguments (X Y V), got 2"},
    {"expect colour 1", "1:8: unknown expectation 'colour' (pixel, result, output or console)"},
    {"expect", "1:1: expect needs pixel, result, output or console"},
    {"expect output x 1", "1:15: expect output: no call before it"},
    {"expect output", "1:8: expect output needs a field name"},
    {"DrawLine 0 0 1 1\nexpect output x 1", "2:15: expect output: DrawLine writes no host output"},
    {"load 0xA55A\nexpect output x 1", "2:15: expect output: load writes no host output"},
    {"GetScreenExtent\nexpect output z 1", "2:15: expect output: GetScreenExtent writes no 'z' (x, y)"},
    {"CaptureScanlines 0 1\nexpect output status 0", "2:15: expect output: CaptureScanlines writes no 'status' (image, rowBytes)"},
    {"OpenGraphics 1\nexpect output status 256", "2:22: integer 256 out of range for a byte (0..255)"},
    {"OpenGraphics 1\nexpect output segment 1 2", "2:25: expect output segment takes 1 argument (V), got 2"},
    {"CaptureScanlines 0 1\nexpect output image 5", "2:15: expect output image takes 2 arguments (SEGMENT OFFSET), got 1"},
    {"expect console 5", "1:16: expected a string, got an integer"},
    {"dos-take -1", "1:10: integer -1 out of range for a paragraph count (0..65535)"},
    {"dos-leave", "1:1: dos-leave takes 1 argument (paragraphs), got 0"},
    // Comments and blank lines still count as lines; tabs are blanks.
    {"SetColour 1 # fine\n\n\t Bad", "3:3: unknown operation or directive 'Bad'"},
    {"SetColour 1\r\nSetColour x\r\n", "2:11: expected an integer, got 'x'"},
};

TEST(ScriptParser, rejects_bad_scripts_with_line_and_column) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows all the rows that differ,
    // each with its script.
    for (const BadScript& bad : badScripts) EXPECT_EQ(ErrorOf(bad.text), bad.error) << "script: " << bad.text;
}

// A counted string starts with its length in one byte, as "Hi" becomes 2, 'H', 'i', so 255 is the
// largest length it can state. The error points at the opening quote, column 10. The NUL-ended
// text of DrawTextC has no such count and may be far longer.
TEST(ScriptParser, rejects_a_counted_string_longer_than_255_bytes) {
    EXPECT_EQ(ErrorOf("DrawText \"" + std::string(255, 'a') + "\" 0 0"), "");
    EXPECT_EQ(ErrorOf("DrawText \"" + std::string(256, 'a') + "\" 0 0"),
              "1:10: a counted string holds at most 255 bytes");
}

TEST(ScriptParser, quotes_a_long_bad_token_cut_short) {
    // The leading x makes this no integer at all; digits alone would be reported as out of range.
    // The token has 1,000,001 characters, of which the message quotes 40, the x and 39 nines. With
    // "SetColour " before it the line has 1,000,011 bytes, still below the line bound of
    // 1,048,576, so the error is the token's and not the line's.
    const std::string token = 'x' + std::string(1'000'000, '9');
    EXPECT_EQ(ErrorOf("SetColour " + token), "1:11: expected an integer, got 'x" + std::string(39, '9') +
                                                 "...' (1000001 characters)");
}

// An argument as the 16-bit word the call receives. Negative numbers are given in two's
// complement: -1 is expected as 0xFFFF and -5 as 0xFFFB, so -1 and 65535 in a script make the same
// piece.
Piece Word(uint16_t value) { return {Piece::Kind::word, value, 'w', {}}; }
// The value stays 16 bits wide although the letter is 'b': SetColour 0x0105 must keep 0x105 in its
// piece, and a script's integer for such an argument is held to the range of a word, not of a
// byte.
Piece Byte(uint16_t value) { return {Piece::Kind::word, value, 'b', {}}; }
// Room for what a call writes, which takes no argument in the script. The size follows the letter
// in the rows below: 2 for 'W', 1 for 'B' and 6 for 'R'.
Piece Output(char letter, size_t bytes) {
    return {Piece::Kind::output, 0, letter, std::vector<uint8_t>(bytes, 0xFF)};
}
// Bytes the host places for a call, just as they should lie in memory. Words from a list go in low
// byte first, so 0x102 becomes 2, 1 and -1 becomes 0xFF, 0xFF.
Piece Data(char letter, std::vector<uint8_t> bytes) { return {Piece::Kind::data, 0, letter, std::move(bytes)}; }

// Builds the expected statement of an operation, with no numbers or text. The column is fixed at
// 1, so the scripts compared with it start their statements at the beginning of a line. The pieces
// stand in the order of the call's parameters, output among them.
Statement Call(int line, uint8_t slot, std::vector<Piece> pieces) {
    return {Statement::Kind::call, line, 1, slot, std::move(pieces), {}, {}};
}
// Builds the expected statement of a directive, with slot 0 and no pieces. Its numbers are 32 bits
// wide and keep the value as the script gives it, so -1 and 0xFFFF stay different here, unlike in
// a call's words.
Statement Directive(Statement::Kind kind, int line, std::vector<int32_t> numbers, std::string text = "") {
    return {kind, line, 1, 0, {}, std::move(numbers), std::move(text)};
}

struct GoodScript {
    const char* text;
    std::vector<Statement> statements;
};

// For expect output the numbers are the window's place among the call's outputs, the part of it,
// then the values. OpenGraphics has segment as window 0 and status as window 1, so "status 0"
// gives {1, 0, 0}. CaptureScanlines has one window with two fields, so image is part 1 and
// rowBytes part 2, and "rowBytes 80" gives {0, 2, 80}. Image takes two values, segment and offset.
TEST(ScriptParser, turns_arguments_into_the_words_and_data_the_host_passes) {
    const GoodScript goodScripts[] = {
        // Host output is not written in the script; it gets room filled with 0xFF.
        {"OpenGraphics 4", {Call(1, 0, {Output('W', 2), Word(4), Output('B', 1)})}},
        {"GetScreenExtent", {Call(1, 6, {Output('W', 2), Output('W', 2)})}},
        {"CaptureScanlines 0 3", {Call(1, 51, {Word(0), Word(3), Output('R', 6)})}},
        {"SetClipWindow -1 0x10 +639 65535", {Call(1, 11, {Word(0xFFFF), Word(16), Word(639), Word(0xFFFF)})}},
        {"SetColour 0x0105", {Call(1, 8, {Byte(0x105)})}},
        {"DrawText \"Hi\" 10 -5", {Call(1, 37, {Data('S', {2, 'H', 'i'}), Word(10), Word(0xFFFB)})}},
        {"DrawTextC 5 \"ab\" 0 0", {Call(1, 33, {Word(5), Data('Z', {'a', 'b', 0}), Word(0), Word(0)})}},
        // A byte list goes in as it stands, count or NUL included by the writer.
        {"DrawStrokeText [0 0xFF] 0 0 1", {Call(1, 39, {Data('S', {0, 0xFF}), Word(0), Word(0), Word(1)})}},
        {"DrawStrokeTextC 2 [65 66] 1 2 3",
         {Call(1, 35, {Word(2), Data('Z', {65, 66}), Word(1), Word(2), Word(3)})}},
        {"DrawDots 2 [0 0x102 -1 2]", {Call(1, 27, {Word(2), Data('D', {0, 0, 2, 1, 0xFF, 0xFF, 2, 0})})}},
        {"DrawBitmap [0x80 1] 2 1 0 0 7 1 0",
         {Call(1, 32, {Data('M', {0x80, 1}), Word(2), Word(1), Word(0), Word(0), Word(7), Word(1), Byte(0)})}},
        {"DrawText \"\\\\\\\"\\n\\r\\t\\0\\x41\\xfe\" 0 0",
         {Call(1, 37, {Data('S', {8, '\\', '"', '\n', '\r', '\t', 0, 'A', 0xFE}), Word(0), Word(0)})}},
        {"DrawText [] 0 0", {Call(1, 37, {Data('S', {}), Word(0), Word(0)})}},
        {"# comment only\n\n   \n", {}},
        {"load 0xA55B # loud\n\nexpect console \"x\\n\"\nexpect result 1095",
         {Directive(Statement::Kind::load, 1, {0xA55B}), Directive(Statement::Kind::expectConsole, 3, {}, "x\n"),
          Directive(Statement::Kind::expectResult, 4, {1095})}},
        {"GetScratchBuffer\nexpect result 0x9BFF 0\nGetColour\nexpect result 15",
         {Call(1, 4, {}), Directive(Statement::Kind::expectResult, 2, {0x9BFF, 0}), Call(3, 7, {}),
          Directive(Statement::Kind::expectResult, 4, {15})}},
        // expect result looks back past other directives to the last call.
        {"GetScale\nexpect pixel 639 199 15\nexpect result -1",
         {Call(1, 9, {}), Directive(Statement::Kind::expectPixel, 2, {639, 199, 15}),
          Directive(Statement::Kind::expectResult, 3, {-1})}},
        // expect output: the window by its printed label, what of it, the values.
        {"OpenGraphics 1\nexpect output status 0\nexpect output segment 0x9BFF",
         {Call(1, 0, {Output('W', 2), Word(1), Output('B', 1)}), Directive(Statement::Kind::expectOutput, 2, {1, 0, 0}),
          Directive(Statement::Kind::expectOutput, 3, {0, 0, 0x9BFF})}},
        {"CaptureScanlines 0 3\nexpect output rowBytes 80\nexpect output image 0x9BFF 0",
         {Call(1, 51, {Word(0), Word(3), Output('R', 6)}), Directive(Statement::Kind::expectOutput, 2, {0, 2, 80}),
          Directive(Statement::Kind::expectOutput, 3, {0, 1, 0x9BFF, 0})}},
        {"dos-take 0x100\ndos-leave 0", {Directive(Statement::Kind::dosTake, 1, {0x100}),
                                         Directive(Statement::Kind::dosLeave, 2, {0})}},
    };
    for (const GoodScript& good : goodScripts) {
        SCOPED_TRACE(good.text);
        script::Script script = ParseScript(good.text, "t.calls");
        EXPECT_EQ(script.file, "t.calls");
        // The sizes must agree before the loop below indexes both lists; ASSERT leaves the test
        // here rather than read past the end of the shorter one.
        ASSERT_EQ(script.statements.size(), good.statements.size());
        for (size_t i = 0; i < good.statements.size(); ++i) EXPECT_TRUE(script.statements[i] == good.statements[i]) << i;
    }
}

// A string the runner prints pastes back into a script as the same bytes:
// every byte, named escape or not, and none that ends the line.
// A line of an operation and decimal words is read by a quicker way than
// the rest; the same calls written with a hex word or a comment take the
// other, and both make the same statements, in a script whose slots change
// from line to line.
TEST(ScriptParser, reads_a_line_of_decimal_words_as_any_other) {
    // The lines on the right each hold a hex word or a comment; without one, both sides would be
    // read the same way and the comparison would show nothing. The numbers must still be equal:
    // 0x3039 is 12345, and 007 and -0 are 7 and 0. Leading blanks are the same on both sides, as a
    // statement records its column.
    const std::pair<const char*, const char*> scripts[] = {
        {"SetColour 7\nDrawLine 1 -2 +3 65535\nSetColour 8\nDrawLine -32768 0 007 -0",
         "SetColour 0x7\nDrawLine 0x1 -2 3 0xFFFF\nSetColour 0x8\nDrawLine -32768 0x0 7 0"},
        {"\t OpenGraphics 1\t\nGetScreenExtent\nSetOrMode\nFillRect 000001 2 3 4",
         "\t OpenGraphics 0x1\t\nGetScreenExtent # c\nSetOrMode #c\nFillRect 1 2 3 0x4"},
        {"DrawLine 1 2 3 4#c\nDrawLine 1 2 3 4 # c\nCaptureScanlines 0 3",
         "DrawLine 1 2 3 0x4#c\nDrawLine 1 2 3 0x4 # c\nCaptureScanlines 0 0x3"},
        // Words of one to six digits, ended by a blank, a comment or the line.
        {"DrawLine 5 65535 000042 12\nDrawLine 0 99\t1000 1#c\nDrawLine 12345 -6789 +0 00000 # c",
         "DrawLine 0x5 0xFFFF 42 12\nDrawLine 0x0 99 1000 1\nDrawLine 0x3039 -6789 0 0x0"},
        // A name that begins with the one before is another operation.
        {"DrawLine 1 2 3 4\nDrawLineRel 5 6\nDrawLine 1 2 3 4\nDrawLineRel 5 6",
         "DrawLine 0x1 2 3 4\nDrawLineRel 0x5 6\nDrawLine 0x1 2 3 4\nDrawLineRel 0x5 6"},
    };
    for (const auto& [decimal, other] : scripts) {
        SCOPED_TRACE(decimal);
        // This shows that the two ways agree, not that either is right; the values themselves are
        // checked against pieces written by hand in the test above.
        EXPECT_TRUE(ParseScript(decimal, "t.calls").statements == ParseScript(other, "t.calls").statements);
    }
}

TEST(ScriptParser, reads_back_every_byte_a_quoted_string_writes) {
    std::string every;
    // The counter is an int because an 8-bit type would wrap before 256 and the loop would not
    // end.
    for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
    // The string holds a quote, a backslash, line ends and a NUL, which would end the string,
    // begin an escape, end the line or be refused if they stood in the script as they are. Quoted
    // has to write them as escapes the parser knows.
    const script::Script script = ParseScript("expect console " + script::Quoted(every), "t.calls");
    ASSERT_EQ(script.statements.size(), 1u);
    EXPECT_EQ(script.statements[0].text, every);
}

// The lines have the number of arguments their operations take, from none for ShowBanner to eight
// for DrawThickArc, as a wrong count would be an error of its own.
TEST(ScriptParser, accepts_every_operation_of_the_table) {
    // A null entry is still a slot the script may call.
    for (const char* line : {"ShowBanner", "PlaceCursor 1 10 10", "DrawThickArc 0 0 1 1 2 2 3 4",
                             "DrawWideLine 0 0 9 9 3 2", "SaveScreenArea 0 0 7 7", "RestoreScreenArea"})
        EXPECT_EQ(ErrorOf(line), "") << line;
}

// The listing names what a script writes, not what the call receives. Slot 0, OpenGraphics, passes
// two output windows around its word but lists "word", and slot 6, GetScreenExtent, has outputs
// alone and lists nothing. The same words appear in brackets in the messages about a wrong number
// of arguments.
TEST(ScriptParser, lists_the_script_arguments_of_a_slot) {
    EXPECT_EQ(script::ScriptArguments(0), "word");
    EXPECT_EQ(script::ScriptArguments(6), "");
    EXPECT_EQ(script::ScriptArguments(27), "word [words]");
    EXPECT_EQ(script::ScriptArguments(32), "[bytes] word word word word word word byte");
    EXPECT_EQ(script::ScriptArguments(33), "word string word word");
}

// Statements with their lines and columns, and what their pieces hold.
std::vector<Statement> Statements(script::ScriptFile& file) {
    std::vector<Statement> statements;
    // One call of Each is one pass over the script. The statement comes by reference and is copied
    // into the list, so the list stays good after the callback returns.
    file.Each([&](const Statement& statement) { statements.push_back(statement); });
    return statements;
}

// "LINE:COL: message" of the error a script file raises, or "" when it parses.
std::string FileErrorOf(const std::string& path) {
    try {
        script::ScriptFile file(path);
        // The list is dropped; the pass is made for the errors it raises, since making the
        // ScriptFile alone need not read all of the script. Both stand in the try, so it does not
        // matter which of them throws.
        Statements(file);
    } catch (const ScriptError& e) {
        return std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.what();
    }
    return "";
}

// Writes the text to a file in the temporary directory and returns its path. The process id in the
// name keeps test programs that run at the same time apart, but a second call with the same name
// overwrites the first file. The caller removes it.
std::string TempScript(const std::string& name, const std::string& text) {
    const std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string();
    // Binary mode keeps CR LF and NUL bytes as they are. The stream is a temporary, closed at the
    // end of this statement, so the whole text is in the file before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct Unreadable {
    std::string path;
    // The system's own words for the failure, which the message must end with.
    const char* reason;
};

TEST(ScriptFile, says_why_it_cannot_be_read) {
    const std::filesystem::path directory = std::filesystem::temp_directory_path();
    // The first path fails because its directory does not exist. The second exists and, on Linux,
    // can be opened for reading but not read, so a check of the open alone would miss it.
    const Unreadable cases[] = {
        {(directory / "egadrv-no-such-dir" / "x.calls").string(), "No such file or directory"},
        {directory.string(), "Is a directory"},
    };
    for (const Unreadable& c : cases) {
        try {
            script::ScriptFile file(c.path);
            Statements(file);
            // Reached when neither the constructor nor the pass threw; without it a path read as
            // an empty script would pass unnoticed.
            ADD_FAILURE() << c.path << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.path + ": cannot read the script: " + c.reason);
        }
    }
}

// Read in chunks, a line at a time: every pass gives the statements of the
// whole text, also of lines that run across chunks, end in CR LF or in
// nothing; a script of word calls the later passes take from what the first
// kept, up to its bound, and any other from the file again.
TEST(ScriptFile, every_pass_reads_the_statements_of_the_whole_text) {
    const auto lines = [](int count, int dataEvery) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // The remainder by 60000 keeps the argument within a 16-bit word: with 90000 lines, i
            // itself would pass 65535 and the script would be refused.
            text += (i % 3 ? "DrawLine " : "SetColour ") + std::to_string(i % 3 ? i % 60000 : i % 16) + (i % 3 ? " 0 9 9" : "") +
                    (i % 5 ? "\r\n" : " # c\n");
            // Such a line is over 80,000 bytes long, data and comment together, yet well below the
            // line bound. The data must also fit the host's data area of 57,088 bytes: the longest
            // here, 52,800 characters and a NUL, does.
            if (dataEvery && i % dataEvery == 0)
                text += "DrawTextC 1 \"" + std::string(50000 + i, 'A') + "\" 0 0 #" + std::string(30000, 'c') + "\n";
        }
        // The last line has no line end, so a reader that gives out a line on meeting its end
        // would lose this statement.
        return text + "GetScreenExtent";
    };
    const std::pair<const char*, std::string> cases[] = {
        {"word calls, kept", lines(3000, 0)},
        {"data among them, read again", lines(3000, 700)},
        {"word calls past the bound, read again", lines(90000, 0)},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        const std::string path = TempScript("egadrv_script_file.calls", text);
        const script::Script parsed = ParseScript(text, path);
        script::ScriptFile file(path);
        // The passes share one ScriptFile, as what the first keeps matters only to those after it.
        // The third shows that the second left the script readable again.
        for (int pass = 0; pass < 3; ++pass) EXPECT_TRUE(Statements(file) == parsed.statements) << "pass " << pass;
        EXPECT_TRUE(script::ReadScript(path).statements == parsed.statements);
        std::filesystem::remove(path);
    }
}

struct LineCase {
    const char* what;
    // A std::string made with an explicit length where the text holds a NUL; a plain C string
    // would end there, and the case would test a shorter script without it.
    std::string text;
    std::string error;
};

// A script is text of bounded lines: a NUL byte or a line past the bound is
// refused where it is, the same from a file as from a text, so that reading
// /dev/zero or one endless line ends at the bound.
TEST(ScriptFile, refuses_a_nul_byte_and_a_line_past_the_bound) {
    const std::string longest(script::maxLineBytes - 1, 'x');
    // Column 1,048,577 is the first byte past the bound. If that byte is itself a NUL, the NUL is
    // reported; if the NUL comes later, as after "xx", the length is.
    const std::string past = "2:1048577: line longer than 1048576 bytes";
    const LineCase cases[] = {
        {"NUL in a comment", std::string("GetColour # a\0b", 15), "1:14: a NUL byte: a script is text (\\0 in a string)"},
        {"NUL after words", std::string("SetColour 12#\0", 14), "1:14: a NUL byte: a script is text (\\0 in a string)"},
        {"NUL in a word", std::string("SetColour 1\0", 12), "1:12: a NUL byte: a script is text (\\0 in a string)"},
        {"NUL in a string", std::string("DrawText \"a\0\" 0 0", 17), "1:12: a NUL byte: a script is text (\\0 in a string)"},
        {"longest line", "GetColour\n#" + longest + "\nBad", "3:1: unknown operation or directive 'Bad'"},
        {"longest line, CR LF", "GetColour\r\n#" + longest + "\r\nBad", "3:1: unknown operation or directive 'Bad'"},
        {"a byte more", "GetColour\n#" + longest + "x\nGetColour", past},
        {"a byte more, no line end", "GetColour\n#" + longest + "x", past},
        {"NUL past the bound", "GetColour\n#" + longest + "xx" + std::string(1, '\0'), past},
        {"NUL at the bound", "GetColour\n#" + longest + std::string(1, '\0'), "2:1048577: a NUL byte: a script is text (\\0 in a string)"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.text), c.error);
        const std::string path = TempScript("egadrv_script_line.calls", c.text);
        EXPECT_EQ(FileErrorOf(path), c.error);
        std::filesystem::remove(path);
    }
    // The device has no end, so this returns only if the bytes are checked as they come, not after
    // the whole file is read. Its first byte is already a NUL, hence 1:1.
    EXPECT_EQ(FileErrorOf("/dev/zero"), "1:1: a NUL byte: a script is text (\\0 in a string)");
}

}  // namespace
