#include "host/script/script_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace script {
namespace {

[[noreturn]] void CannotRead(const std::string& path, int error) {
    throw std::runtime_error(path + ": cannot read the script: " + std::strerror(error));
}

// Of a line that does not end, no more is kept than one byte past the longest
// a script may have (a CR of its line end may be that byte): the parser then
// refuses it, and a file of no line ends costs no more than that.
constexpr size_t keptLineBytes = maxLineBytes + 1;

constexpr size_t chunkBytes = 0x10000;

// The lines of a stream of chunks, each handed to the parser as it ends.
class LineSplitter {
public:
    LineSplitter(StatementParser& parser, const StatementSink& each) : each_(each), parser_(parser) {}

    void Chunk(std::string_view bytes) {
        for (;;) {
            const size_t end = bytes.find('\n');
            if (end == std::string_view::npos) {
                Append(bytes);
                return;
            }
            // A line that lies in one chunk is parsed where it lies.
            if (line_.empty()) {
                Finish(bytes.substr(0, end));
            } else {
                Append(bytes.substr(0, end));
                Finish(line_);
                line_.clear();
            }
            bytes.remove_prefix(end + 1);
        }
    }

    // The last line, when the file does not end with a line end.
    void End() {
        if (!line_.empty() || number_ == 1) Finish(line_);
    }

private:
    void Append(std::string_view bytes) {
        if (line_.size() + bytes.size() <= keptLineBytes) {
            line_.append(bytes);
            return;
        }
        line_.append(bytes.substr(0, keptLineBytes - line_.size()));
        parser_.Line(line_, number_, each_);  // refused: too long, or a NUL in it
    }

    void Finish(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        parser_.Line(line, number_, each_);
        ++number_;
    }

    const StatementSink& each_;
    StatementParser& parser_;
    std::string line_;  // a line begun in an earlier chunk
    int number_ = 1;
};

}  // namespace

ScriptFile::ScriptFile(const std::string& path) : path_(path) {
    const bool standardInput = path == "-";
    file_ = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file_) CannotRead(path, errno);
    struct stat status {};
    if (!standardInput && fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode)) {
        // Room for the calls of a script of word calls, whose lines take some
        // eight bytes or more a kept word: grown, the copy would be made and
        // its pages touched twice over. Made whole, so that a call is written
        // in place with one look at the room.
        kept_.resize(std::min(keptWordsBound, static_cast<size_t>(status.st_size) / 8 + 64));
        return;
    }
    copy_ = std::tmpfile();  // removed by the system when it is closed, or the process ends
    if (!copy_) {
        const int reason = errno;
        if (!standardInput) std::fclose(file_);
        throw std::runtime_error(path + ": cannot keep a copy of the script: " + std::strerror(reason));
    }
}

ScriptFile::~ScriptFile() {
    if (file_ != stdin) std::fclose(file_);
    if (copy_) std::fclose(copy_);
}

// A kept call's first word: its slot, the count of its words, and whether
// its line and column follow (two words each); without them it lies at
// column 1 of the line after the call before.
constexpr uint16_t placedCall = 0x8000;

void ScriptFile::Keep(const Statement& statement, std::span<const uint16_t> plainWords) {
    if (!keeping_) return;
    if (statement.kind != Statement::Kind::call || keptSize_ + 5 + statement.pieces.size() > keptWordsBound)
        return StopKeeping();
    if (keptSize_ + 5 + statement.pieces.size() > kept_.size())
        kept_.resize(std::min(keptWordsBound, 2 * kept_.size() + 64));
    uint16_t* const call = kept_.data() + keptSize_;
    uint16_t* at = call + 1;
    const bool next = statement.line == keptLine_ + 1 && statement.column == 1;
    if (!next) {
        const auto line = static_cast<uint32_t>(statement.line), column = static_cast<uint32_t>(statement.column);
        *at++ = static_cast<uint16_t>(line);
        *at++ = static_cast<uint16_t>(line >> 16);
        *at++ = static_cast<uint16_t>(column);
        *at++ = static_cast<uint16_t>(column >> 16);
    }
    // A call of words and host output alone, made again from its slot, place
    // and words; those the plain path read are its word pieces' as they stand.
    uint16_t* const words = at;
    if (plainWords.data()) {
        for (const uint16_t word : plainWords) *at++ = word;  // a few: a loop, not a call of memcpy
    } else {
        for (const host::Piece& piece : statement.pieces) {
            if (piece.kind == host::Piece::Kind::data) return StopKeeping();
            if (piece.kind == host::Piece::Kind::word) *at++ = piece.word;
        }
    }
    *call = static_cast<uint16_t>(statement.slot | (at - words) << 8 | (next ? 0 : placedCall));
    keptSize_ = static_cast<size_t>(at - kept_.data());
    keptLine_ = statement.line;
}

void ScriptFile::StopKeeping() {
    keeping_ = false;
    keptSize_ = 0;
    std::vector<uint16_t>().swap(kept_);
}

void ScriptFile::Replay(const StatementSink& each) const {
    WordCalls calls;
    int line = 0, column = 1;
    for (size_t at = 0; at < keptSize_;) {
        const uint16_t* call = kept_.data() + at;
        const auto slot = static_cast<uint8_t>(call[0]);
        const size_t words = call[0] >> 8 & 0x1F;
        ++at;
        if (call[0] & placedCall) {
            line = static_cast<int>(call[1] | uint32_t{call[2]} << 16);
            column = static_cast<int>(call[3] | uint32_t{call[4]} << 16);
            at += 4;
        } else {
            ++line;
            column = 1;
        }
        each(calls.Make(slot, line, column, std::span(kept_.data() + at, words)));
        at += words;
    }
}

void ScriptFile::Each(const StatementSink& each) {
    if (started_ && !read_) throw std::logic_error(path_ + ": the script was not read to its end");
    if (read_ && keeping_) return Replay(each);
    std::FILE* from = read_ && copy_ ? copy_ : file_;
    if (read_ && std::fseek(from, 0, SEEK_SET) != 0) CannotRead(path_, errno);
    const bool first = !started_;
    const bool keep = first && copy_;
    started_ = true;
    StatementParser parser;
    const StatementSink keepEach = [&](const Statement& statement) {
        Keep(statement, parser.PlainWords());
        each(statement);
    };
    LineSplitter lines(parser, first ? keepEach : each);
    const std::unique_ptr<char[]> chunk(new char[chunkBytes]);  // not cleared: fread fills what is read
    for (;;) {
        const size_t got = std::fread(chunk.get(), 1, chunkBytes, from);
        if (got == 0) {
            if (std::ferror(from)) CannotRead(path_, errno);
            break;
        }
        if (keep && std::fwrite(chunk.get(), 1, got, copy_) != got)
            throw std::runtime_error(path_ + ": cannot keep a copy of the script: " + std::strerror(errno));
        lines.Chunk({chunk.get(), got});
    }
    lines.End();
    read_ = true;
}

Script ReadScript(const std::string& path) {
    Script script;
    script.file = path;
    ScriptFile(path).Each([&](const Statement& statement) { script.statements.push_back(statement); });
    return script;
}

}  // namespace script
