// The dosbox target: a script carried out by the real egadrv.drv under DOSBox's
// own EGA, BIOS and DOS, through the DOS host program dos/egahost.com.
//
// A run has three steps. The script becomes a call list (host/call_list.h),
// written to the run's folder a statement at a time; DOSBox runs egahost.com
// on it headless, in that folder, with a fixed cycle count and a bounded time;
// the dump it leaves is read through once against the script, then the runner
// replays the script over it, taking each reply from the file as a statement
// asks for it (DumpSession), so the lines and the exit code are those of the
// other targets. Neither the list nor the replies are ever held whole, so the
// tool's memory does not grow with the script. The in-memory forms
// (CompileCallList, ParseDump, Dump) serve the tests and the demo.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/call_list.h"
#include "host/script/runner.h"
#include "host/script/script.h"
#include "host/script/script_file.h"

namespace tool {

// DOSBox could not be run, hung, or left no usable dump.
struct DosboxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DosboxOptions {
    std::string dosbox = "dosbox";  // the emulator, looked up on PATH
    std::string driverFile;         // default: the egadrv.drv of this build
    std::string hostProgram;        // default: the egahost.com of this build
    int timeoutSeconds = 60;
};

// One record of a call list and what its reply holds.
struct RecordShape {
    calls::Kind kind = calls::end;
    std::vector<uint16_t> outputSizes;  // call: each host output window
    bool captures = false;              // call: one window is a capture record
};

struct CallList {
    std::vector<uint8_t> bytes;
    std::vector<RecordShape> records;  // the implicit or written load first
};

// Writes a call list to a stream as the statements come, each record as its
// statement is added: the load first (the script's own or the one the runner
// makes), then one record for each statement that reaches the driver or DOS.
// Add throws std::runtime_error for a call whose data the host's data area
// cannot hold.
class CallListWriter {
  public:
    explicit CallListWriter(std::ostream& out);
    void Add(const script::Statement& statement);
    // The implicit load of a script of no statements, then the end record.
    void End();

  private:
    void Record(const script::Statement& statement);

    std::ostream& out_;
    bool loaded_ = false;
    std::vector<uint8_t> record_;  // the bytes of one record
};

// The whole list in memory. Throws as CallListWriter does.
CallList CompileCallList(const script::Script& script);

// A pass over the script file that writes its call list to `path`; throws
// DosboxError when the file cannot be written.
void WriteCallList(script::ScriptFile& script, const std::filesystem::path& path);

// One record's reply from the dump.
struct Reply {
    bool failed = false;
    std::string message;  // failed: what went wrong
    uint16_t ax = 0;      // load, call
    uint16_t dx = 0;
    std::vector<std::vector<uint8_t>> outputs;  // call
    std::vector<uint8_t> image;                 // call: what its capture record points at
    uint8_t pixel = 0;
    bool granted = false;  // dosTake
    uint16_t largest = 0;  // dosTake, dosLeave
    std::string console;
};

struct Dump {
    std::vector<Reply> replies;  // up to the first failure
    bool graphics = false;       // the planes were taken
    std::array<std::vector<uint8_t>, calls::planeCount> planes;
    // 640 x 200 bytes, row 0 first, as ScreenPixels gives them.
    std::vector<uint8_t> Pixels() const;
};

// Reads a dump in order, counting its bytes; a short dump is a DosboxError
// that names the byte where it ends and the part it was in.
class DumpReader {
  public:
    explicit DumpReader(std::istream& in) : in_(in) {}

    uint8_t Byte();
    uint16_t Word();
    std::vector<uint8_t> Bytes(size_t n);
    std::string Text(size_t n);
    bool AtEnd();
    // Reads on from byte `at`, of a stream that can go back.
    void Seek(size_t at);
    void Where(const std::string& where) { where_ = where; }
    size_t at() const { return at_; }

  private:
    [[noreturn]] void Short() const;

    std::istream& in_;
    size_t at_ = 0;
    std::string where_;
};

// Throws DosboxError naming where the dump breaks off or disagrees with the list.
Dump ParseDump(const CallList& list, const std::vector<uint8_t>& bytes);

// Runs DOSBox on the call list that `writeList` writes to the path it is
// given, in the run's folder, and returns the dump opened for reading; the
// folder is gone by then, the open file is not. Throws DosboxError, or
// std::runtime_error when it has no directory to run in. The DOS host checks
// the driver file only as far as loading it needs. A SIGINT or SIGTERM
// meanwhile kills DOSBox and removes the run's folder, and the tool then dies
// of the signal; so for RunDosboxDemo.
std::ifstream RunDosbox(const std::function<void(const std::filesystem::path& list)>& writeList,
                        const DosboxOptions& options);
// The same for a list in memory, returning the dump's bytes.
std::vector<uint8_t> RunDosbox(const CallList& list, const DosboxOptions& options);

// Where a DumpSession takes its replies, one per record in order.
class ReplySource {
  public:
    virtual ~ReplySource() = default;
    // The reply to the next record, which has `shape`; null when there is none.
    // It stays valid until the next call.
    virtual const Reply* Next(const RecordShape& shape) = 0;
};

// A dump file read a reply at a time. The constructor reads it through once
// against the script's records, so that a dump that breaks off or disagrees
// is refused (DosboxError, as from ParseDump) before anything is printed, and
// finds its planes; then Next reads the replies again from the first.
class DumpFile : public ReplySource {
  public:
    DumpFile(std::istream& in, script::ScriptFile& script);
    const Reply* Next(const RecordShape& shape) override;
    // The screen the dump ends with, as Dump::Pixels gives it.
    std::vector<uint8_t> Pixels();

  private:
    DumpReader in_;
    size_t replies_ = 0;  // the dump holds, a failed one included
    size_t next_ = 0;
    Reply reply_;
    size_t planesAt_ = 0;
};

// The runner's session over a dump: each statement takes the next reply.
class DumpSession : public script::Session {
  public:
    explicit DumpSession(const Dump& dump);
    explicit DumpSession(ReplySource& replies) : replies_(replies) {}

    uint16_t Load(uint16_t magic) override;
    host::CallResult Call(const script::Statement& call, std::vector<std::vector<uint8_t>>& outputs) override;
    int Pixel(int x, int y) override;
    const std::string& Console() override { return console_; }
    bool DosTake(uint16_t paragraphs, uint16_t& largest) override;
    uint16_t DosLeave(uint16_t paragraphs) override;
    const std::vector<std::string>& GuardRecords() override { return noRecords_; }
    // Only the image the last call's capture record points at is kept.
    std::vector<uint8_t> HostBytes(uint16_t segment, uint16_t offset, uint16_t count) override;

  private:
    const Reply& Next(const RecordShape& shape);

    std::unique_ptr<ReplySource> held_;  // over a Dump
    ReplySource& replies_;
    const Reply* last_ = nullptr;
    std::string console_;
    const std::vector<std::string> noRecords_;
};

// The demo for a person: egademo.com in a DOSBox window playing the pictures,
// one per key press. `automatic` runs it headless with the keys pressed by the
// demo itself, to the end. Throws DosboxError when DOSBox fails, when a window
// has no display, or for an automatic run that outlives `seconds`.
struct DemoOptions {
    std::string dosbox = "dosbox";
    int startPicture = 1;
    int seconds = 0;  // stops DOSBox after so long; 0: when its window closes
    bool automatic = false;
};
struct DemoOutcome {
    bool stopped = false;  // stopped after `seconds`
    std::string said;      // automatic: what egademo.com printed
};
DemoOutcome RunDosboxDemo(const std::vector<script::Script>& pictures, const DemoOptions& options);

// The egahost.com of this build.
std::string DefaultHostProgram();

}  // namespace tool
