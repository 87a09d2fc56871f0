// Runs a parsed call script on a session, one statement at a time: a host on
// the PC model, or a DOSBox run replayed from its dump.
//
// The runner loads the driver (with the script's `load` magic or 0xA55A), then
// carries out each statement: a call pushes its pieces (host output filled with
// 0xFF first, so that a value the driver left alone shows as such), prints a line
// when the call returns a value or wrote host output, and checks the guard after
// it. Failed expectations are reported and the run goes on; a failed call or a
// guard record stops it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/script/script.h"
#include "host/script/script_file.h"

namespace script {

// Exit codes of `egadrv run`.
constexpr int exitOk = 0;
constexpr int exitExpectFailed = 1;
constexpr int exitScriptError = 2;
constexpr int exitCallFailed = 3;

// What a script runs on: a Host on the PC model, or a finished run elsewhere
// replayed (the tool's dosbox target). Each method is one statement; a call or a
// load that cannot complete throws std::exception with the reason.
class Session {
public:
    virtual ~Session() = default;
    virtual uint16_t Load(uint16_t magic) = 0;
    // The call's statement; `outputs` receives the bytes of each host output
    // piece after the call, in the order of the pieces.
    virtual host::CallResult Call(const Statement& call, std::vector<std::vector<uint8_t>>& outputs) = 0;
    virtual int Pixel(int x, int y) = 0;
    // Everything printed through DOS so far.
    virtual const std::string& Console() = 0;
    // False when DOS refused, with `largest` the largest free block then.
    virtual bool DosTake(uint16_t paragraphs, uint16_t& largest) = 0;
    // The largest free block after taking blocks down to `paragraphs`.
    virtual uint16_t DosLeave(uint16_t paragraphs) = 0;
    // Writes the guard refused, in order, since the start.
    virtual const std::vector<std::string>& GuardRecords() = 0;
    // Refused writes past the records kept, only counted.
    virtual uint64_t GuardRecordsLeftOut() { return 0; }
    // Host memory as it stands now; only the PC model can answer.
    virtual std::vector<uint8_t> HostBytes(uint16_t segment, uint16_t offset, uint16_t count);
};

// The image of the last CaptureScanlines call, read from where its record
// points as the call returned (later calls may reuse the ScratchBuffer).
struct CaptureImage {
    int width = 0;  // pixels: 8 x the record's bytes per row
    int rows = 0;
    std::vector<uint8_t> bits;
};

// Runs the script on a session that has not been loaded yet. Call lines go to
// `out`, failures as FILE:LINE: ... to `err`, after a warning for each call
// that touches the screen outside graphics mode; returns one of the exit codes.
// With `capture`, it receives the last CaptureScanlines image, if any;
// `afterCall`, when given, hears of every call statement's slot once it returned.
int RunScript(const Script& script, Session& session, std::ostream& out, std::ostream& err,
              CaptureImage* capture = nullptr, const std::function<void(uint8_t slot)>& afterCall = {});
// The same on a host of the PC model.
int RunScript(const Script& script, host::Host& host, std::ostream& out, std::ostream& err,
              CaptureImage* capture = nullptr, const std::function<void(uint8_t slot)>& afterCall = {});

// A script file read once through before it runs: every statement parsed, so
// that a bad script runs nothing, and what the run needs of the whole script.
struct CheckedScript {
    ScriptFile& file;
    bool warns = false;  // a call touches the screen outside graphics mode
};

// The first pass; throws ScriptError at the first fault, std::runtime_error
// when the file cannot be read.
CheckedScript CheckScript(ScriptFile& file);
// The run of a checked script file on a session, reading the file again
// (twice when it warns: the warnings come before the run).
int RunScript(const CheckedScript& script, Session& session, std::ostream& out, std::ostream& err,
              CaptureImage* capture = nullptr);
// The same on a host of the PC model.
int RunScript(const CheckedScript& script, host::Host& host, std::ostream& out, std::ostream& err,
              CaptureImage* capture = nullptr);

// The line format a slot prints; empty when it prints nothing.
std::string OutputForm(uint8_t slot);

// `egadrv run --list`: every slot, the arguments a script writes for it and
// the line it prints, one slot a line.
std::string OperationListing();

// 640 x 200 bytes, row 0 first, each pixel's 4-bit value.
std::vector<uint8_t> ScreenPixels(const pc::Ega& ega);

}  // namespace script
