// A script file read as a stream, a line at a time, as often as it is wanted:
// a check before the run and the run itself each take it from the start. The
// first pass parses it holding no more of it than a line; a script of word
// calls alone (most long scripts: an operation and integers a line) it also
// keeps, a few words a call up to a bound, and a later pass hands those calls
// on again without reading the file. Anything else, or more, is parsed again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "host/script/script.h"

namespace script {

class ScriptFile {
public:
    // Opens the file, "-" standard input; one that cannot be opened is a
    // std::runtime_error that gives the system's reason.
    explicit ScriptFile(const std::string& path);
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // Parses the script from its first line, handing on each statement.
    // Throws ScriptError at the first fault, after the statements before it,
    // and std::runtime_error when a read fails; after either, the file is not
    // read again. What cannot be read twice (standard input, a pipe, a device)
    // the first pass copies to a temporary file, which goes with this object.
    void Each(const StatementSink& each);

    const std::string& path() const { return path_; }

private:
    // The first pass's word calls, a word for the slot (and a few for its
    // place, unless it lies on the next line) and then its words.
    static constexpr size_t keptWordsBound = size_t{1} << 19;

    void Keep(const Statement& statement, std::span<const uint16_t> plainWords);
    void StopKeeping();
    void Replay(const StatementSink& each) const;

    std::string path_;
    std::vector<uint16_t> kept_;  // room made ahead, its first keptSize_ written
    size_t keptSize_ = 0;
    bool keeping_ = true;        // every statement so far was kept
    int keptLine_ = 0;           // the line of the last call kept
    std::FILE* file_ = nullptr;  // the script, or standard input
    std::FILE* copy_ = nullptr;  // what the first pass read, when the script cannot be read again
    bool started_ = false;       // a pass has begun
    bool read_ = false;          // a pass has read the whole script
};

}  // namespace script
