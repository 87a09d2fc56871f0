#include "tools/egadrv/dosbox.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

#include "driver/frame/operations.h"
#include "host/call.h"
#include "tools/egadrv/data_path.h"
#include "tools/egadrv/temp_directory.h"

namespace tool {

using host::Piece;
using host::PutWord;
using script::Script;
using script::ScriptFile;
using script::Statement;

namespace {

namespace fs = std::filesystem;

// How DOSBox runs: headless with a time bound for a script, or in a window
// for as long as a person likes.
struct Emulation {
    std::string dosbox;
    std::string command;  // the DOS command line
    bool headless = true;
    int timeoutSeconds = 0;  // 0: no bound
};

// The machine DOSBox plays: an EGA, a 386 at a fixed speed, DOS memory without
// UMBs, XMS or EMS (so that blocks come from conventional memory as on the
// model), no sound. The DOS directory is drive C:. The window shows the screen
// as a 4:3 monitor would. DOSBox runs in the run folder and mounts it as ".",
// so that the configuration holds no path: DOSBox's shell cannot quote a '"'.
std::string Config(const Emulation& emulation) {
    return "[sdl]\noutput=surface\nautolock=false\n"
           "[dosbox]\nmachine=ega\nmemsize=16\n"
           "[render]\nframeskip=0\naspect=true\n"
           "[cpu]\ncore=normal\ncputype=386\ncycles=fixed 100000\n"
           "[mixer]\nnosound=true\n"
           "[midi]\nmpu401=none\nmididevice=none\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[sblaster]\nsbtype=none\noplmode=none\n"
           "[gus]\ngus=false\n"
           "[joystick]\njoysticktype=none\n"
           "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
           "[dos]\nxms=false\nems=false\numb=false\n"
           "[ipx]\nipx=false\n"
           "[autoexec]\nmount c .\nc:\n" +
           emulation.command + "\nexit\n";
}

// SIGINT or SIGTERM during a run. The handler only notes the signal; the wait
// for DOSBox sees it, kills DOSBox and unwinds, the run folder goes, and then
// the tool dies of the signal as it would have without the handler.
volatile std::sig_atomic_t stopSignal = 0;

void NoteStop(int signal) { stopSignal = signal; }

class StopOnSignal {
  public:
    StopOnSignal() {
        struct sigaction note = {};
        note.sa_handler = NoteStop;
        sigemptyset(&note.sa_mask);
        note.sa_flags = SA_RESTART;
        for (size_t i = 0; i < 2; ++i) {
            sigaction(signals_[i], nullptr, &before_[i]);
            // One the shell has the tool ignore (SIGINT in a background job) stays ignored.
            if (before_[i].sa_handler != SIG_IGN) sigaction(signals_[i], &note, nullptr);
        }
    }
    ~StopOnSignal() {
        for (size_t i = 0; i < 2; ++i) sigaction(signals_[i], &before_[i], nullptr);
        if (stopSignal) raise(stopSignal);
    }
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

  private:
    const int signals_[2] = {SIGINT, SIGTERM};
    struct sigaction before_[2];
};

// The folder one run of DOSBox works in; a signal is raised again only once
// the folder is gone.
struct RunFolder {
    StopOnSignal stop;
    TempDirectory dir{"egadrv-dosbox"};
};

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Buffered output may fail only when flushed; a file that never opened also fails here.
    if (!out.flush()) throw DosboxError(path.string() + ": cannot write");
}

void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts the emulator in `dir` with its output in dosbox.log and its errors in
// dosbox.err; the exit status, or throws when it cannot start, outlives the
// time bound or is stopped by a signal (it is killed then).
int RunEmulator(const Emulation& options, const fs::path& dir) {
    std::string conf = "dosbox.conf";
    // A home of its own keeps DOSBox's settings file out of the user's.
    std::vector<std::string> environment = {"HOME=" + dir.string(), "SDL_AUDIODRIVER=dummy"};
    if (options.headless) environment.push_back("SDL_VIDEODRIVER=dummy");
    for (char** e = environ; *e; ++e) {
        std::string_view entry = *e;
        bool replaced = false;
        for (const std::string& ours : environment)
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == ours.substr(0, ours.find('=') + 1);
        if (!replaced) environment.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = options.dosbox;
    std::string confFlag = "-conf";
    char* argv[] = {program.data(), confFlag.data(), conf.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "dosbox.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "dosbox.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw DosboxError("cannot start " + options.dosbox + " (scripts/setup installs the dosbox package)");

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) throw DosboxError("lost DOSBox: waitpid failed");
        if (stopSignal) {
            Kill(pid);
            throw DosboxError(options.dosbox + " stopped by signal " + std::to_string(stopSignal));
        }
        if (options.timeoutSeconds > 0 && std::chrono::steady_clock::now() > deadline) {
            Kill(pid);
            throw DosboxError(options.dosbox + " did not finish within " + std::to_string(options.timeoutSeconds) +
                              " s; killed");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// A failed run's error, with what DOSBox wrote to stderr: the loader's word on
// a library it could not load, or SDL's on a video driver it could not start.
std::string Failure(const Emulation& emulation, const fs::path& dir, int status, const std::string& what) {
    std::string errors = ReadText(dir / "dosbox.err");
    return emulation.dosbox + " (exit status " + std::to_string(status) + ") " + what +
           (errors.empty() ? "" : "; it said: " + errors);
}

// The load the runner makes when the script does not start with one.
const Statement implicitLoad = [] {
    Statement load;
    load.kind = Statement::Kind::load;
    load.numbers = {0xA55A};
    return load;
}();

// The statements that reach the driver or DOS, or probe the screen; the other
// expectations are checked on the replies.
bool MakesRecord(const Statement& statement) {
    switch (statement.kind) {
        case Statement::Kind::load:
        case Statement::Kind::call:
        case Statement::Kind::expectPixel:
        case Statement::Kind::dosTake:
        case Statement::Kind::dosLeave:
            return true;
        default:
            return false;
    }
}

// Hands `each` the statements that make records as `statement` comes: the
// load first, then each statement that reaches the driver or DOS. `loaded`
// says whether the load was handed on.
template <typename Each>
void RecordsOf(const Statement& statement, bool& loaded, Each each) {
    if (!loaded && statement.kind != Statement::Kind::load) each(implicitLoad);
    loaded = true;
    if (MakesRecord(statement)) each(statement);
}

// After the last statement: the load of a script of none.
template <typename Each>
void EndOfRecords(bool& loaded, Each each) {
    if (!loaded) each(implicitLoad);
    loaded = true;
}

calls::PieceKind KindOf(const Piece& piece) {
    return piece.kind == Piece::Kind::data ? calls::data : piece.letter == 'R' ? calls::capture : calls::output;
}

void AppendRecord(std::vector<uint8_t>& bytes, const Statement& s) {
    switch (s.kind) {
        case Statement::Kind::load:
            bytes.push_back(calls::load);
            PutWord(bytes, static_cast<uint16_t>(s.numbers[0]));
            break;
        case Statement::Kind::call:
            // The parser refuses these already; the list's sizes are words.
            if (host::DataBytes(s.pieces) > host::Host::dataRoom)
                throw std::runtime_error("line " + std::to_string(s.line) +
                                         ": the call's data are more than the host's data area holds");
            bytes.push_back(calls::call);
            bytes.push_back(s.slot);
            bytes.push_back(static_cast<uint8_t>(egadrv::operationTable[s.slot].bytesRemoved()));
            bytes.push_back(static_cast<uint8_t>(s.pieces.size()));
            for (const Piece& piece : s.pieces) {
                if (piece.kind == Piece::Kind::word) {
                    bytes.push_back(calls::word);
                    PutWord(bytes, piece.word);
                    continue;
                }
                bytes.push_back(KindOf(piece));
                PutWord(bytes, static_cast<uint16_t>(piece.bytes.size()));
                bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
            }
            break;
        case Statement::Kind::expectPixel:
            bytes.push_back(calls::pixel);
            PutWord(bytes, static_cast<uint16_t>(s.numbers[0]));
            PutWord(bytes, static_cast<uint16_t>(s.numbers[1]));
            break;
        case Statement::Kind::dosTake:
        case Statement::Kind::dosLeave:
            bytes.push_back(s.kind == Statement::Kind::dosTake ? calls::dosTake : calls::dosLeave);
            PutWord(bytes, static_cast<uint16_t>(s.numbers[0]));
            break;
        default:
            break;  // expectations are checked on the replies
    }
}

// The shape of the record a statement makes.
RecordShape ShapeOf(const Statement& statement) {
    switch (statement.kind) {
        case Statement::Kind::load:
            return {calls::load, {}};
        case Statement::Kind::call: {
            RecordShape shape{calls::call, {}};
            for (const Piece& piece : statement.pieces) {
                if (piece.kind == Piece::Kind::word || piece.kind == Piece::Kind::data) continue;
                shape.outputSizes.push_back(static_cast<uint16_t>(piece.bytes.size()));
                shape.captures = shape.captures || KindOf(piece) == calls::capture;
            }
            return shape;
        }
        case Statement::Kind::expectPixel:
            return {calls::pixel, {}};
        case Statement::Kind::dosTake:
            return {calls::dosTake, {}};
        case Statement::Kind::dosLeave:
            return {calls::dosLeave, {}};
        default:
            return {};
    }
}

void ReadMagic(DumpReader& in) {
    in.Where("in its magic");
    if (in.Text(4) != std::string(calls::dumpMagic, 4)) throw DosboxError("the dump does not start with EGAD");
}

// The reply to record `index`, which has `shape`.
void ReadReply(DumpReader& in, const RecordShape& shape, size_t index, Reply& reply) {
    in.Where("in the reply to record " + std::to_string(index));
    reply = Reply{};
    reply.failed = in.Byte() == calls::failed;
    if (reply.failed) {
        reply.message = in.Text(in.Byte());
        return;
    }
    switch (shape.kind) {
        case calls::load:
            reply.ax = in.Word();
            break;
        case calls::call:
            reply.ax = in.Word();
            reply.dx = in.Word();
            for (uint16_t size : shape.outputSizes) reply.outputs.push_back(in.Bytes(size));
            if (shape.captures) reply.image = in.Bytes(in.Word());
            break;
        case calls::pixel:
            reply.pixel = in.Byte();
            break;
        case calls::dosTake:
            reply.granted = in.Byte() != 0;
            reply.largest = in.Word();
            break;
        case calls::dosLeave:
            reply.largest = in.Word();
            break;
        default:
            break;
    }
    reply.console = in.Text(in.Word());
}

using Planes = std::array<std::vector<uint8_t>, calls::planeCount>;

// Whether graphics ran, and then the planes.
bool ReadPlanes(DumpReader& in, Planes& planes) {
    in.Where("in the planes");
    const bool graphics = in.Byte() != 0;
    if (graphics)
        for (std::vector<uint8_t>& plane : planes) plane = in.Bytes(calls::planeBytes);
    if (!in.AtEnd()) throw DosboxError("the dump has bytes after its planes");
    return graphics;
}

std::vector<uint8_t> PixelsOf(bool graphics, const Planes& planes) {
    std::vector<uint8_t> pixels(640 * 200, 0);
    if (!graphics) return pixels;
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (i % 8));
        for (size_t plane = 0; plane < planes.size(); ++plane)
            if (planes[plane][i / 8] & bit) pixels[i] = static_cast<uint8_t>(pixels[i] | 1 << plane);
    }
    return pixels;
}

// The replies of a Dump in memory.
class HeldReplies : public ReplySource {
  public:
    explicit HeldReplies(const Dump& dump) : dump_(dump) {}
    const Reply* Next(const RecordShape&) override {
        return next_ < dump_.replies.size() ? &dump_.replies[next_++] : nullptr;
    }

  private:
    const Dump& dump_;
    size_t next_ = 0;
};

}  // namespace

CallListWriter::CallListWriter(std::ostream& out) : out_(out) { out_.write(calls::listMagic, 4); }

void CallListWriter::Add(const Statement& statement) {
    RecordsOf(statement, loaded_, [this](const Statement& record) { Record(record); });
}

void CallListWriter::End() {
    EndOfRecords(loaded_, [this](const Statement& record) { Record(record); });
    out_.put(static_cast<char>(calls::end));
}

void CallListWriter::Record(const Statement& statement) {
    record_.clear();
    AppendRecord(record_, statement);
    out_.write(reinterpret_cast<const char*>(record_.data()), static_cast<std::streamsize>(record_.size()));
}

CallList CompileCallList(const Script& script) {
    CallList list;
    std::ostringstream bytes;
    CallListWriter writer(bytes);
    bool loaded = false;
    auto shape = [&](const Statement& record) { list.records.push_back(ShapeOf(record)); };
    for (const Statement& statement : script.statements) {
        writer.Add(statement);
        RecordsOf(statement, loaded, shape);
    }
    writer.End();
    EndOfRecords(loaded, shape);
    const std::string text = bytes.str();
    list.bytes.assign(text.begin(), text.end());
    return list;
}

void WriteCallList(ScriptFile& script, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    CallListWriter list(out);
    script.Each([&](const Statement& statement) { list.Add(statement); });
    list.End();
    if (!out.flush()) throw DosboxError(path.string() + ": cannot write");
}

uint8_t DumpReader::Byte() {
    const int byte = in_.get();
    if (byte == std::char_traits<char>::eof()) Short();
    ++at_;
    return static_cast<uint8_t>(byte);
}

uint16_t DumpReader::Word() {
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
}

std::vector<uint8_t> DumpReader::Bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
    at_ += static_cast<size_t>(in_.gcount());
    if (static_cast<size_t>(in_.gcount()) < n) Short();
    return bytes;
}

std::string DumpReader::Text(size_t n) {
    std::vector<uint8_t> bytes = Bytes(n);
    return {bytes.begin(), bytes.end()};
}

bool DumpReader::AtEnd() { return in_.peek() == std::char_traits<char>::eof(); }

void DumpReader::Seek(size_t at) {
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(at));
    at_ = at;
}

void DumpReader::Short() const { throw DosboxError("the dump ends at byte " + std::to_string(at_) + ", " + where_); }

Dump ParseDump(const CallList& list, const std::vector<uint8_t>& bytes) {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    DumpReader in(stream);
    Dump dump;
    ReadMagic(in);
    for (size_t i = 0; i < list.records.size(); ++i) {
        Reply& reply = dump.replies.emplace_back();
        ReadReply(in, list.records[i], i, reply);
        if (reply.failed) break;
    }
    dump.graphics = ReadPlanes(in, dump.planes);
    return dump;
}

std::vector<uint8_t> Dump::Pixels() const { return PixelsOf(graphics, planes); }

DumpFile::DumpFile(std::istream& in, ScriptFile& script) : in_(in) {
    ReadMagic(in_);
    const size_t first = in_.at();
    bool loaded = false;
    auto reply = [&](const Statement& record) {
        if (replies_ > 0 && reply_.failed) return;  // no replies after a failure
        ReadReply(in_, ShapeOf(record), replies_++, reply_);
    };
    script.Each([&](const Statement& statement) { RecordsOf(statement, loaded, reply); });
    EndOfRecords(loaded, reply);
    // Only where the planes start is kept; they are read again when the screen is asked for.
    Planes planes;
    planesAt_ = in_.at();
    ReadPlanes(in_, planes);
    in_.Seek(first);
}

const Reply* DumpFile::Next(const RecordShape& shape) {
    if (next_ >= replies_) return nullptr;
    ReadReply(in_, shape, next_++, reply_);
    return &reply_;
}

std::vector<uint8_t> DumpFile::Pixels() {
    Planes planes;
    in_.Seek(planesAt_);
    const bool graphics = ReadPlanes(in_, planes);
    return PixelsOf(graphics, planes);
}

std::ifstream RunDosbox(const std::function<void(const fs::path& list)>& writeList, const DosboxOptions& options) {
    std::string driver = options.driverFile.empty() ? DataPath(Data::driver) : options.driverFile;
    std::string program = options.hostProgram.empty() ? DefaultHostProgram() : options.hostProgram;
    RunFolder run;
    const TempDirectory& dir = run.dir;
    std::error_code error;
    fs::copy_file(driver, dir.path() / calls::driverFile, error);
    if (error) throw DosboxError(driver + ": " + error.message());
    fs::copy_file(program, dir.path() / calls::hostProgram, error);
    if (error) throw DosboxError(program + ": " + error.message());
    writeList(dir.path() / calls::listFile);
    Emulation emulation{options.dosbox, std::string(calls::hostProgram) + " > HOST.TXT", true, options.timeoutSeconds};
    std::string config = Config(emulation);
    WriteBytes(dir.path() / "dosbox.conf", std::vector<uint8_t>(config.begin(), config.end()));

    int status = RunEmulator(emulation, dir.path());
    fs::path dump = dir.path() / calls::dumpFile;
    if (!fs::exists(dump)) {
        std::string said = ReadText(dir.path() / "HOST.TXT");
        throw DosboxError(Failure(emulation, dir.path(), status, "wrote no dump") +
                          (said.empty() ? "" : "; egahost said: " + said));
    }
    // The system keeps an open file's bytes after the folder goes.
    std::ifstream in(dump, std::ios::binary);
    if (!in) throw DosboxError(dump.string() + ": cannot read");
    return in;
}

std::vector<uint8_t> RunDosbox(const CallList& list, const DosboxOptions& options) {
    std::ifstream dump = RunDosbox([&](const fs::path& path) { WriteBytes(path, list.bytes); }, options);
    return {std::istreambuf_iterator<char>(dump), std::istreambuf_iterator<char>()};
}

DumpSession::DumpSession(const Dump& dump) : held_(std::make_unique<HeldReplies>(dump)), replies_(*held_) {}

const Reply& DumpSession::Next(const RecordShape& shape) {
    const Reply* reply = replies_.Next(shape);
    if (!reply) throw std::runtime_error("the DOS host stopped before this statement");
    last_ = reply;
    console_ += reply->console;
    if (reply->failed) throw std::runtime_error(reply->message);
    return *reply;
}

uint16_t DumpSession::Load(uint16_t) { return Next({calls::load, {}}).ax; }

host::CallResult DumpSession::Call(const Statement& call, std::vector<std::vector<uint8_t>>& outputs) {
    const Reply& reply = Next(ShapeOf(call));
    outputs = reply.outputs;
    return {reply.ax, reply.dx, egadrv::operationTable[call.slot].bytesRemoved()};
}

int DumpSession::Pixel(int, int) { return Next({calls::pixel, {}}).pixel; }

bool DumpSession::DosTake(uint16_t, uint16_t& largest) {
    const Reply& reply = Next({calls::dosTake, {}});
    largest = reply.largest;
    return reply.granted;
}

uint16_t DumpSession::DosLeave(uint16_t) { return Next({calls::dosLeave, {}}).largest; }

// The image starts where the record points, so the bytes asked for are its first.
std::vector<uint8_t> DumpSession::HostBytes(uint16_t segment, uint16_t offset, uint16_t count) {
    if (!last_ || count > last_->image.size()) return Session::HostBytes(segment, offset, count);
    return {last_->image.begin(), last_->image.begin() + count};
}

DemoOutcome RunDosboxDemo(const std::vector<Script>& pictures, const DemoOptions& options) {
    // Without a display DOSBox shows nothing and never ends.
    const char* display = getenv("DISPLAY");
    const char* video = getenv("SDL_VIDEODRIVER");
    if (!options.automatic && (!display || !*display) && (!video || !*video))
        throw DosboxError("no display for the DOSBox window: DISPLAY is not set");
    RunFolder run;
    const TempDirectory& dir = run.dir;
    std::error_code error;
    fs::copy_file(DataPath(Data::driver), dir.path() / calls::driverFile, error);
    if (!error) fs::copy_file(DataPath(Data::demoProgram), dir.path() / "EGADEMO.COM", error);
    if (error) throw DosboxError(std::string("cannot set up the demo: ") + error.message());
    for (size_t i = 0; i < pictures.size(); ++i)
        WriteBytes(dir.path() / ("PIC" + std::to_string(i + 1) + ".BIN"), CompileCallList(pictures[i]).bytes);
    std::string command = "EGADEMO.COM " + std::to_string(options.startPicture);
    if (options.automatic) command += " A > DEMO.TXT";
    Emulation emulation{options.dosbox, command, options.automatic, options.seconds};
    std::string config = Config(emulation);
    WriteBytes(dir.path() / "dosbox.conf", std::vector<uint8_t>(config.begin(), config.end()));
    DemoOutcome outcome;
    int status = 0;
    try {
        status = RunEmulator(emulation, dir.path());
    } catch (const DosboxError& e) {
        // A person's time bound is no failure; an automatic run's is.
        if (options.automatic || std::string(e.what()).find("did not finish") == std::string::npos) throw;
        outcome.stopped = true;
    }
    if (status != 0) throw DosboxError(Failure(emulation, dir.path(), status, "failed"));
    outcome.said = ReadText(dir.path() / "DEMO.TXT");
    return outcome;
}

std::string DefaultHostProgram() { return DataPath(Data::hostProgram); }

}  // namespace tool
