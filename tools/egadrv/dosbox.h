// The dosbox target: a script carried out by the real egadrv.drv under DOSBox's
// own EGA, BIOS and DOS, through the DOS host program dos/egahost.com.
//
// A run has three steps. The script becomes a call list (host/call_list.h);
// DOSBox runs egahost.com on it headless, in a directory of its own, with a
// fixed cycle count and a bounded time; the dump it leaves is parsed against
// the call list. The runner then replays the script over the dump's replies
// (DumpSession), so the lines and the exit code are those of the other targets.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/call_list.h"
#include "host/script/runner.h"
#include "host/script/script.h"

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

// Throws std::runtime_error for a call whose data the host's data area cannot
// hold.
CallList CompileCallList(const script::Script& script);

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

// Throws DosboxError naming where the dump breaks off or disagrees with the list.
Dump ParseDump(const CallList& list, const std::vector<uint8_t>& bytes);

// Runs DOSBox on the list and returns the dump's bytes; throws DosboxError, or
// std::runtime_error when it has no directory to run in. The DOS host checks
// the driver file only as far as loading it needs. A SIGINT or SIGTERM
// meanwhile kills DOSBox and removes the run's folder, and the tool then dies
// of the signal; so for RunDosboxDemo.
std::vector<uint8_t> RunDosbox(const CallList& list, const DosboxOptions& options);

// The runner's session over a dump: each statement takes the next reply.
class DumpSession : public script::Session {
  public:
    explicit DumpSession(const Dump& dump) : dump_(dump) {}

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
    const Reply& Next();

    const Dump& dump_;
    size_t next_ = 0;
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
