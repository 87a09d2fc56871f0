// egarec.drv under DOSBox, loaded by the call-list host (egahost.com) in place
// of egadrv.drv: each example is played once with egarec.drv and once with
// egadrv.drv alone, all in one DOSBox run, and the recordings are checked
// against the examples, against the host's view of the run alone, and by
// replaying them on every target. The drawing program (egadraw.com) plays its
// session both ways in the same run. The same run records one example onto a
// nearly full floppy, and a small host of the library loads egarec.drv where
// it cannot record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "mz/mz_header.h"
#include "tests/fixture.h"
#include "tests/tools/example_scripts.h"
#include "tests/tools/dos_program.h"
#include "tools/egadrv/dosbox.h"
#include "tools/egadrv/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using script::Statement;

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    WriteText(path, std::string(bytes.begin(), bytes.end()));
}

fs::path RecorderFile() { return fs::path(host::DefaultDriverFile()).parent_path() / "egarec.drv"; }

// The memory need a driver file's header states.
uint16_t MemoryNeed(const std::string& file) {
    mz::Header h;
    std::memcpy(&h, file.data(), sizeof h);
    const uint32_t bytes = h.pages * 512u - (h.lastPageBytes ? 512u - h.lastPageBytes : 0u) - mz::headerBytes;
    return static_cast<uint16_t>((bytes + 15) / 16 + h.minAlloc);
}

// A 360 KiB FAT12 floppy, empty: 720 sectors, two of them a cluster, two FATs
// of two sectors, 112 root entries.
std::vector<uint8_t> EmptyFloppy() {
    std::vector<uint8_t> image(720 * 512, 0);
    // clang-format off
    const uint8_t boot[] = {
        0xEB, 0x3C, 0x90, 'E', 'G', 'A', 'R', 'E', 'C', ' ', ' ',  // jump, maker
        0x00, 0x02,  // bytes per sector: 512
        2,           // sectors per cluster
        1, 0,        // reserved sectors: the boot sector
        2,           // FATs
        112, 0,      // root entries
        0xD0, 0x02,  // sectors: 720
        0xFD,        // media: 360 KiB, two sides
        2, 0,        // sectors per FAT
        9, 0,        // sectors per track
        2, 0,        // heads
    };
    // clang-format on
    std::copy(std::begin(boot), std::end(boot), image.begin());
    image[510] = 0x55;
    image[511] = 0xAA;
    for (size_t fat : {1, 3}) {
        image[fat * 512] = 0xFD;
        image[fat * 512 + 1] = image[fat * 512 + 2] = 0xFF;
    }
    return image;
}
constexpr size_t floppyClusters = (720 - 12) / 2;
constexpr size_t floppyFreeClusters = 3;  // what the filler leaves: 3 KiB

// A script as the host plays it: CloseGraphics at its end, which writes the
// rest of the recording, then `dos-take 1`, whose reply is the largest free
// DOS block with the drivers' buffers given back.
script::Script Played(const std::string& text, const std::string& name) {
    return script::ParseScript(text + "\nCloseGraphics\ndos-take 1\n", name);
}

// Every kind of data and host output, where the driver reads less than the
// host placed (the recording holds what it reads), and a second stretch of
// graphics after the first's CloseGraphics.
const char everyKind[] = R"(AllocateBuffers 2
GetScratchBuffer
OpenGraphics 2
SetClipWindow 0 0 639 199
GetScreenExtent
SetColour 12
GetColour
SetScale 2
GetScale
SetScale 1
DrawTextC 4 "Hello world" 10 10
DrawTextC 40 "Hi" 10 30
DrawStrokeTextC -1 "abc" 10 50 1
DrawStrokeText "" 10 70 1
DrawStrokeText [0 0xFF] 0 0 1
DrawStrokeText "A\"\\\x01" 10 90 2
DrawDots 5 [100 100 1 1 0 0 9 9 9 9]
DrawDots 0 [200 100 5 5]
MoveTo 300 100
DrawBitmap [0xF0 0x0F 0xAA 0x55 0xFF 0x81] 16 1 0 0 15 2 3
DrawBitmap [1 2 3 4 5 6 7 8] 2 2 0 40 15 1 0
SaveScreenArea 0 0 63 9
InvertRect 0 0 63 9
RestoreScreenArea
CaptureScanlines 0 2
ReleaseBuffers
GetScratchBuffer
CloseGraphics
OpenGraphics 1
SetColour 9
FillRect 10 10 50 50
)";
// The lines of everyKind that its recording writes otherwise: the data as
// far as the driver reads them.
const std::pair<std::string_view, std::string_view> readLess[] = {
    {R"(DrawTextC 4 "Hello world" 10 10)", "DrawTextC 4 [0x48 0x65 0x6C 0x6C 0x6F] 10 10"},  // maxLen + 1
    {R"(DrawStrokeTextC -1 "abc" 10 50 1)", "DrawStrokeTextC -1 [] 10 50 1"},
    {R"(DrawStrokeText "" 10 70 1)", "DrawStrokeText [0 0] 10 70 1"},  // and the byte after the count
    {R"(DrawStrokeText "A\"\\\x01" 10 90 2)", "DrawStrokeText [4 0x41 0x22 0x5C 0x01] 10 90 2"},
    {"DrawDots 5 [100 100 1 1 0 0 9 9 9 9]", "DrawDots 5 [100 100 1 1 0 0]"},  // to the first later (0, 0)
    {"DrawDots 0 [200 100 5 5]", "DrawDots 0 [200 100]"},                      // pair 0 always
    {"DrawBitmap [1 2 3 4 5 6 7 8] 2 2 0 40 15 1 0", "DrawBitmap [1 2 3 4] 2 2 0 40 15 1 0"},
};

std::string EveryKindRecorded() {
    std::string recorded;
    std::istringstream lines(everyKind);
    for (std::string line; std::getline(lines, line);) {
        for (const auto& [played, written] : readLess)
            if (line == played) line = written;
        recorded += line + "\n";
    }
    return recorded;
}

// The operation statements, one line each by name and pieces: the words the
// host pushed and the bytes it placed.
std::vector<std::string> Calls(const script::Script& script) {
    std::vector<std::string> calls;
    for (const Statement& s : script.statements) {
        if (s.kind != Statement::Kind::call) continue;
        std::string line = egadrv::operationTable[s.slot].name;
        for (const host::Piece& piece : s.pieces) {
            if (piece.kind == host::Piece::Kind::word) {
                (line += ' ') += std::to_string(piece.word);
                continue;
            }
            line += piece.kind == host::Piece::Kind::output ? " out[" : " [";
            for (uint8_t b : piece.bytes) (line += ' ') += std::to_string(b);
            line += " ]";
        }
        calls.push_back(line);
    }
    return calls;
}

// What came back, as the recording of everyKind expects it; the segments DOS
// handed out are comments.
const std::vector<std::string> everyKindExpects = {
    "expect output status 0",    "expect result 0",      // AllocateBuffers
    "expect output status 0",    "expect result 0",      // OpenGraphics
    "expect output x 639",       "expect output y 199",  // GetScreenExtent
    "expect result 12",          "expect result 2",      // GetColour, GetScale
    "expect output rowBytes 80",                         // CaptureScanlines
    "expect result 0 0",                                 // GetScratchBuffer without a buffer
    "expect output status 0",    "expect result 0",      // the second OpenGraphics
};

std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(start)) lines.push_back(line);
    return lines;
}

struct Played1 {
    std::string name;
    script::Script script;    // as the host plays it
    script::Script expected;  // the calls its recording holds
    tool::CallList list;
    tool::Dump recorded;  // the run with egarec.drv
    tool::Dump alone;     // the run with egadrv.drv alone
    std::string recording;
};

// A host that loads EGADRV.DRV with the magic its command line names (S the
// silent one, else 0xA55B) and says what the load routine left.
const char probe[] = R"(#include "egadrv_host.h"

using namespace egadrv_host;

Driver driver;

extern "C" int comMain() {
    const char mode = *reinterpret_cast<const volatile char*>(0x82);  // the command tail
    Error error = Load(driver, "EGADRV.DRV", mode == 'S' ? magicSilent : magicAnnounce);
    Print(ErrorText(error));
    const uint16_t left[] = {driver.memoryNeed, driver.tableSegment, driver.tableOffset};
    for (uint16_t word : left) {
        Print(" ");
        PrintHex(word);
    }
    Print("\r\n");
    return 0;
}
)";

// The probe's loads: the variables set, its command line, what it says.
struct ProbeCase {
    const char* variables;
    const char* mode;
    const char* said;
};
const ProbeCase probeCases[] = {
    {"EGADRV=NONE.DRV", "A", "egarec: cannot open NONE.DRV\r\n"},
    {"EGADRV=NONE.DRV", "S", ""},
    {"EGADRV=BAD.DRV", "A", "egarec: not a driver file: BAD.DRV\r\n"},
    {"EGADRV=BIG.DRV", "A", "egarec: too little memory for BIG.DRV\r\n"},
    {"EGADRV=REAL.DRV\nset EGAREC=Q:\\NONE.CAL", "A", "egarec: cannot make the recording file Q:\\NONE.CAL\r\n"},
};
const char refused[] = "a driver of another interface 0x0000 0x0000 0x0000\r\n";

Played1 Entry(const std::string& name, const script::Script& script, const script::Script& expected) {
    Played1 entry;
    entry.name = name;
    entry.script = script;
    entry.expected = expected;
    return entry;
}

// What egadraw.com leaves after playing its session.
struct DrawFiles {
    std::string said;      // SAID.TXT: its words
    std::string screen;    // SCREEN.BIN: the screen's four planes
    std::string script;    // DRAWING.CAL: its redraw as a call script
    std::string hardcopy;  // HARDCOPY.PBM: the canvas as CaptureScanlines gave it
    std::string drawing;   // DRAWING.EGD: the drawing it saved
};

DrawFiles ReadDrawFiles(const fs::path& dir) {
    return {Text(dir / "SAID.TXT"), Text(dir / "SCREEN.BIN"), Text(dir / "DRAWING.CAL"), Text(dir / "HARDCOPY.PBM"),
            Text(dir / "DRAWING.EGD")};
}

struct DosRun {
    std::string skip;  // why the run could not be made
    std::string recorderFile, driverFile;
    std::vector<Played1> examples;
    size_t fullDiskExample = 0;
    tool::Dump fullDisk;
    std::string fullDiskRecording;
    std::string probeSkip;  // why the probe was not built
    std::vector<std::string> probeSaid;
    tool::Dump announced;  // a load with the notice asked for
    std::string announcedRecording;
    DrawFiles drawRecorded, drawAlone;  // egadraw.com with egarec.drv, with egadrv.drv alone
    std::string drawRecording;
};

std::string Batch(const std::string& dir, const std::string& list, const std::string& dump,
                  const std::string& recording) {
    return "cd \\" + dir + "\ncopy " + list + " CALLS.BIN >NUL\n" +
           (recording.empty() ? "" : "set EGAREC=" + recording + "\n") + "C:\\EGAHOST.COM >>HOST.TXT\nren DUMP.BIN " +
           dump + "\n";
}

DosRun MakeRun() {
    DosRun run;
    if (!host::RealModeBuilt()) return run.skip = testing_egadrv::notBuilt, run;
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0) return run.skip = "dosbox is not installed", run;
    tool::TempDirectory dir("egarec-test");
    const fs::path at = dir.path();
    for (const char* sub : {"REC", "ALONE"}) fs::create_directory(at / sub);
    run.recorderFile = Text(RecorderFile());
    run.driverFile = Text(host::DefaultDriverFile());
    WriteText(at / "REC/EGADRV.DRV", run.recorderFile);
    WriteText(at / "REC/REAL.DRV", run.driverFile);
    std::string damaged = run.driverFile;
    damaged[0] = 'X';
    WriteText(at / "REC/BAD.DRV", damaged);
    std::string big = run.driverFile;
    big[0x0A] = 0;  // minAlloc 0xF000: more than egarec has room for
    big[0x0B] = static_cast<char>(0xF0);
    WriteText(at / "REC/BIG.DRV", big);
    WriteText(at / "ALONE/EGADRV.DRV", run.driverFile);
    fs::copy_file(tool::DefaultHostProgram(), at / "EGAHOST.COM");
    // egadraw.com loads EGADRV.DRV from the current directory: egarec.drv
    // there, the real driver named by EGADRV.
    const fs::path drawProgram = fs::path(host::DefaultDriverFile()).parent_path() / "dos/egadraw.com";
    if (!fs::exists(drawProgram)) return run.skip = "no " + drawProgram.string(), run;
    for (const char* sub : {"DRAWREC", "DRAWONE"}) {
        fs::create_directory(at / sub);
        fs::copy_file(drawProgram, at / sub / "EGADRAW.COM");
        fs::copy_file(testing_egadrv::sourceRoot / "dos/draw/session.evt", at / sub / "SESSION.EVT");
    }
    WriteText(at / "DRAWREC/EGADRV.DRV", run.recorderFile);
    WriteText(at / "DRAWREC/REAL.DRV", run.driverFile);
    WriteText(at / "DRAWONE/EGADRV.DRV", run.driverFile);

    std::string batch = "set EGADRV=REAL.DRV\n";
    // Every kind first, so that the last screen is an example's.
    std::vector<Played1> played;
    played.push_back(Entry("every kind", Played(everyKind, "every kind"),
                           script::ParseScript(EveryKindRecorded() + "CloseGraphics\n", "recorded")));
    for (const fs::path& file : testing_egadrv::ExampleScripts()) {
        const std::string name = file.stem().string();
        played.push_back(Entry(name, Played(Text(file), name), Played(Text(file), name)));
    }
    for (size_t i = 0; i < played.size(); ++i) {
        Played1 example = std::move(played[i]);
        example.list = tool::CompileCallList(example.script);
        const std::string n = std::to_string(i);
        for (const char* sub : {"REC", "ALONE"}) WriteBytes(at / sub / ("L" + n + ".BIN"), example.list.bytes);
        batch += Batch("REC", "L" + n + ".BIN", "D" + n + ".BIN", "R" + n + ".CAL");
        batch += Batch("ALONE", "L" + n + ".BIN", "D" + n + ".BIN", "");
        if (example.name == "strokesheet") run.fullDiskExample = i;
        run.examples.push_back(std::move(example));
    }
    // The floppy keeps floppyFreeClusters free once the filler is on it.
    WriteBytes(at / "FULL.IMG", EmptyFloppy());
    WriteText(at / "FILL.BIN", std::string((floppyClusters - floppyFreeClusters) * 1024, 'f'));
    batch += "imgmount a FULL.IMG -t floppy\ncopy C:\\FILL.BIN A:\\ >NUL\n" +
             Batch("REC", "L" + std::to_string(run.fullDiskExample) + ".BIN", "FULL.BIN", "A:\\FULL.CAL") +
             "copy A:\\FULL.CAL C:\\REC\\FULL.CAL >NUL\n";
    // A host that loads egarec.drv with the notice asked for, a call, and
    // ReleaseBuffers, which writes the recording.
    const tool::CallList load =
        tool::CompileCallList(script::ParseScript("load 0xA55B\nGetColour\nReleaseBuffers\n", "loud"));
    WriteBytes(at / "REC/LOAD.BIN", load.bytes);

    batch += "set EGAREC=\nset EGADRV=REAL.DRV\n" + Batch("REC", "LOAD.BIN", "LOUD.BIN", "LOUD.CAL");
    if (!testing_egadrv::Found(EGADRV_CLANGXX) || !testing_egadrv::Found(EGADRV_LLD)) {
        run.probeSkip = "no clang++ or ld.lld";
    } else {
        fs::create_directory(at / "PROBE");
        run.probeSkip = testing_egadrv::BuildLibraryProgram(at / "PROBE", probe);
        if (run.probeSkip.empty()) fs::copy_file(at / "PROBE/DRAW.COM", at / "REC/PROBE.COM");
        for (size_t i = 0; run.probeSkip.empty() && i < std::size(probeCases); ++i)
            batch += "set EGAREC=\nset " + std::string(probeCases[i].variables) + "\nPROBE.COM " + probeCases[i].mode +
                     " >P" + std::to_string(i) + ".TXT\n";
    }
    batch += "set EGAREC=\nset EGADRV=REAL.DRV\n";  // the recording is EGAREC.CAL beside the program
    for (const char* sub : {"DRAWREC", "DRAWONE"})
        batch += "cd \\" + std::string(sub) + "\nEGADRAW /PLAY SESSION.EVT >SAID.TXT\n";

    WriteText(at / "dosbox.conf",
              "[dosbox]\nmachine=ega\nmemsize=16\n[cpu]\ncore=normal\ncputype=386\n"
              "cycles=fixed 100000\n[mixer]\nnosound=true\n[dos]\nxms=false\nems=false\numb=false\n"
              "[autoexec]\nmount c .\nc:\n" +
                  batch + "exit\n");
    const std::string dosbox = "cd '" + at.string() +
                               "' && HOME=. SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf "
                               "dosbox.conf >dosbox.log 2>&1 </dev/null";
    if (std::system(dosbox.c_str()) != 0) return run.skip = "DOSBox failed: " + Text(at / "dosbox.log"), run;

    auto dump = [&](const tool::CallList& list, const fs::path& file) {
        const std::string bytes = Text(file);
        return tool::ParseDump(list, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    };
    try {
        for (size_t i = 0; i < run.examples.size(); ++i) {
            Played1& example = run.examples[i];
            const std::string n = std::to_string(i);
            example.recorded = dump(example.list, at / "REC" / ("D" + n + ".BIN"));
            example.alone = dump(example.list, at / "ALONE" / ("D" + n + ".BIN"));
            example.recording = Text(at / "REC" / ("R" + n + ".CAL"));
        }
        run.fullDisk = dump(run.examples[run.fullDiskExample].list, at / "REC/FULL.BIN");
        run.fullDiskRecording = Text(at / "REC/FULL.CAL");
        run.announced = dump(load, at / "REC/LOUD.BIN");
        run.announcedRecording = Text(at / "REC/LOUD.CAL");
        run.drawRecorded = ReadDrawFiles(at / "DRAWREC");
        run.drawAlone = ReadDrawFiles(at / "DRAWONE");
        run.drawRecording = Text(at / "DRAWREC/EGAREC.CAL");
        for (size_t i = 0; run.probeSkip.empty() && i < std::size(probeCases); ++i)
            run.probeSaid.push_back(Text(at / "REC" / ("P" + std::to_string(i) + ".TXT")));
    } catch (const std::exception& e) {
        run.skip =
            std::string("a dump could not be read: ") + e.what() + "; the host said: " + Text(at / "REC/HOST.TXT");
    }
    return run;
}

const DosRun& TheRun() {
    static const DosRun run = MakeRun();
    return run;
}

#define SKIP_WITHOUT_RUN()                                                \
    if (!TheRun().skip.empty()) {                                         \
        if (TheRun().recorderFile.empty()) GTEST_SKIP() << TheRun().skip; \
        FAIL() << TheRun().skip;                                          \
    }

// An example's own calls, words and data (directives and comments aside); for
// the script of every kind, what the driver reads of the data.
TEST(Egarec, a_recording_holds_the_examples_own_calls_words_and_data) {
    SKIP_WITHOUT_RUN();
    for (const Played1& example : TheRun().examples) {
        SCOPED_TRACE(example.name);
        const script::Script recording = script::ParseScript(example.recording, example.name + ".CAL");
        const std::vector<std::string> got = Calls(recording), wanted = Calls(example.expected);
        EXPECT_EQ(got.size(), wanted.size());
        for (size_t i = 0; i < std::min(got.size(), wanted.size()); ++i) EXPECT_EQ(got[i], wanted[i]) << "call " << i;
        if (example.name == "every kind") {
            EXPECT_EQ(LinesStarting(example.recording, "expect "), everyKindExpects);
            EXPECT_EQ(LinesStarting(example.recording, "# segment=0x").size(), 3u);
            EXPECT_EQ(LinesStarting(example.recording, "# result 0x").size(), 1u);
            EXPECT_EQ(LinesStarting(example.recording, "# image=0x").size(), 1u);
        }
    }
}

// For each record of a script's call list, the rows a CaptureScanlines call
// asks for, 0 for any other record. The list's load comes first.
std::vector<uint16_t> CapturedRows(const script::Script& script) {
    std::vector<uint16_t> rows = {0};
    constexpr uint8_t captureSlot = 51;
    for (const Statement& s : script.statements) {
        if (s.kind == Statement::Kind::call)
            rows.push_back(s.slot == captureSlot ? s.pieces[1].word : 0);
        else if (s.kind == Statement::Kind::expectPixel || s.kind == Statement::Kind::dosTake ||
                 s.kind == Statement::Kind::dosLeave)
            rows.push_back(0);
    }
    return rows;
}

// The capture image: the rows asked for, not the rest of the ScratchBuffer,
// which holds what DOS's memory held.
std::vector<uint8_t> CaptureImage(const tool::Reply& reply, uint16_t rows) {
    return {reply.image.begin(), reply.image.begin() + std::min<size_t>(reply.image.size(), rows * 80u)};
}

// Results, host output, console, screen: the host cannot tell the two runs
// apart. DOS's memory differs by egarec's block alone, which holds the real
// driver: the largest free block at the end is smaller by its excess.
TEST(Egarec, the_host_sees_what_egadrv_alone_gives_it) {
    SKIP_WITHOUT_RUN();
    const int excess = MemoryNeed(TheRun().recorderFile) - MemoryNeed(TheRun().driverFile);
    EXPECT_GT(excess, 0);
    EXPECT_LE(excess, MemoryNeed(TheRun().driverFile) + 1) << "more than the real driver's block";
    for (const Played1& example : TheRun().examples) {
        SCOPED_TRACE(example.name);
        const tool::Dump& rec = example.recorded;
        const tool::Dump& alone = example.alone;
        ASSERT_EQ(rec.replies.size(), example.list.records.size());
        ASSERT_EQ(alone.replies.size(), rec.replies.size());
        const std::vector<uint16_t> capturedRows = CapturedRows(example.script);
        for (size_t i = 1; i + 1 < rec.replies.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i));
            EXPECT_FALSE(rec.replies[i].failed) << rec.replies[i].message;
            EXPECT_EQ(rec.replies[i].ax, alone.replies[i].ax);
            EXPECT_EQ(rec.replies[i].dx, alone.replies[i].dx);
            EXPECT_EQ(rec.replies[i].outputs, alone.replies[i].outputs);
            EXPECT_EQ(CaptureImage(rec.replies[i], capturedRows[i]), CaptureImage(alone.replies[i], capturedRows[i]));
            EXPECT_EQ(rec.replies[i].console, alone.replies[i].console);
        }
        EXPECT_EQ(alone.replies.back().largest - rec.replies.back().largest, excess);
        EXPECT_TRUE(rec.graphics);
        EXPECT_TRUE(rec.Pixels() == alone.Pixels()) << "the screens differ";
    }
}

testing_egadrv::Outcome Replay(const script::Script& script, host::Target target) {
    host::Host host(target);
    return testing_egadrv::RunOnHost(script, host);
}

// Every expect holds on the model, on the emulated CPU and under DOSBox, and
// the screen is the one DOSBox showed while egarec.drv recorded. Under DOSBox
// the recordings run as one script, to keep to one more DOSBox run.
TEST(Egarec, a_recording_replays_with_every_expect_holding_and_the_same_screen) {
    SKIP_WITHOUT_RUN();
    std::string all;
    for (const Played1& example : TheRun().examples) {
        SCOPED_TRACE(example.name);
        const script::Script recording = script::ParseScript(example.recording, example.name + ".CAL");
        for (host::Target target : {host::Target::native, host::Target::realmode}) {
            testing_egadrv::Outcome outcome = Replay(recording, target);
            EXPECT_EQ(outcome.code, script::exitOk) << outcome.err;
            EXPECT_TRUE(outcome.pixels == example.recorded.Pixels()) << "the screen differs from DOSBox's";
        }
        std::istringstream lines(example.recording);
        for (std::string line; std::getline(lines, line);)
            if (!line.starts_with("load ")) all += line + "\n";
    }
    const script::Script together = script::ParseScript(all, "all.calls");
    const tool::CallList list = tool::CompileCallList(together);
    const tool::Dump dump = tool::ParseDump(list, tool::RunDosbox(list, {}));
    tool::DumpSession session(dump);
    std::ostringstream out, err;
    EXPECT_EQ(script::RunScript(together, session, out, err), script::exitOk) << err.str();
    EXPECT_TRUE(dump.Pixels() == TheRun().examples.back().recorded.Pixels());
}

// The floppy fills at the first flush: the recording keeps its whole lines up
// to there, the host's drawing goes on as without egarec, and the notice comes
// once, with CloseGraphics.
TEST(Egarec, a_full_disk_ends_the_recording_cleanly_with_one_notice) {
    SKIP_WITHOUT_RUN();
    const Played1& example = TheRun().examples[TheRun().fullDiskExample];
    const std::string& cut = TheRun().fullDiskRecording;
    ASSERT_FALSE(cut.empty());
    EXPECT_LE(cut.size(), floppyFreeClusters * 1024) << "more than the floppy's room";
    EXPECT_EQ(cut.back(), '\n');
    const size_t last = cut.rfind('\n', cut.size() - 2) + 1;
    EXPECT_EQ(example.recording.substr(0, last), cut.substr(0, last));
    EXPECT_TRUE(cut.substr(last).starts_with("# the disk is full: the recording ends here")) << cut.substr(last);
    EXPECT_NO_THROW(script::ParseScript(cut, "FULL.CAL"));

    const tool::Dump& full = TheRun().fullDisk;
    ASSERT_EQ(full.replies.size(), example.alone.replies.size());
    std::string console;
    for (size_t i = 1; i + 1 < full.replies.size(); ++i) {
        EXPECT_EQ(full.replies[i].ax, example.alone.replies[i].ax);
        EXPECT_EQ(full.replies[i].outputs, example.alone.replies[i].outputs);
        console += full.replies[i].console;
    }
    EXPECT_EQ(console, "egarec: a write failed (is the disk full?): the recording ends early in A:\\FULL.CAL\r\n");
    EXPECT_EQ(full.replies[full.replies.size() - 2].console, console) << "not with CloseGraphics";
    EXPECT_TRUE(full.Pixels() == example.alone.Pixels());
}

// A host that asks for the notice gets the real driver's, and so does the
// replay of the recording, which expects it.
TEST(Egarec, a_loud_load_prints_the_drivers_notice_and_the_recording_expects_it) {
    SKIP_WITHOUT_RUN();
    const std::string& driver = TheRun().driverFile;
    const std::string notice = driver.substr(mz::headerBytes + mz::noticeOffset, mz::noticeBytes - 1);  // up to '$'
    ASSERT_EQ(TheRun().announced.replies.size(), 3u);
    EXPECT_EQ(TheRun().announced.replies[0].console, notice);
    EXPECT_EQ(TheRun().announced.replies[0].ax, MemoryNeed(TheRun().recorderFile));
    const script::Script recording = script::ParseScript(TheRun().announcedRecording, "LOUD.CAL");
    ASSERT_FALSE(recording.statements.empty());
    EXPECT_EQ(recording.statements[0].kind, Statement::Kind::load);
    EXPECT_EQ(recording.statements[0].numbers, std::vector<int32_t>{0xA55B});
    EXPECT_NE(TheRun().announcedRecording.find("expect console"), std::string::npos);
    const testing_egadrv::Outcome outcome = Replay(recording, host::Target::realmode);
    EXPECT_EQ(outcome.code, script::exitOk) << outcome.err;
}

// No real driver to load, a damaged or too large one, no recording file: the
// load routine returns 0, leaves the host's LoadRecord as it was, and prints
// one notice unless the host asked for silence.
TEST(Egarec, a_load_that_cannot_record_returns_0_with_one_notice) {
    SKIP_WITHOUT_RUN();
    if (!TheRun().probeSkip.empty()) GTEST_SKIP() << TheRun().probeSkip;
    ASSERT_EQ(TheRun().probeSaid.size(), std::size(probeCases));
    for (size_t i = 0; i < std::size(probeCases); ++i) {
        SCOPED_TRACE(probeCases[i].variables);
        EXPECT_EQ(TheRun().probeSaid[i], probeCases[i].said + std::string(refused));
    }
}

// egadraw.com cannot tell egarec.drv from egadrv.drv: its words, its screen,
// its redraw, its hardcopy and its saved drawing are those of the run alone,
// byte for byte.
TEST(Egarec, the_drawing_program_leaves_what_it_leaves_with_egadrv_alone) {
    SKIP_WITHOUT_RUN();
    const DrawFiles &rec = TheRun().drawRecorded, &alone = TheRun().drawAlone;
    EXPECT_EQ(rec.said, "");
    EXPECT_EQ(alone.said, "");
    EXPECT_EQ(alone.screen.size(), 4u * 16000u);
    const std::pair<const char*, std::string DrawFiles::*> files[] = {
        {"SCREEN.BIN", &DrawFiles::screen},
        {"DRAWING.CAL", &DrawFiles::script},
        {"HARDCOPY.PBM", &DrawFiles::hardcopy},
        {"DRAWING.EGD", &DrawFiles::drawing},
    };
    for (const auto& [name, file] : files) {
        EXPECT_FALSE((alone.*file).empty()) << "no " << name;
        EXPECT_TRUE(rec.*file == alone.*file) << name << " differs";
    }
}

// The hardcopy's rows: the capture image as the program read it out of the
// ScratchBuffer, after the PBM header.
std::vector<uint8_t> HardcopyRows(const std::string& pbm) {
    const std::string header = "P4\n640 190\n";
    if (!pbm.starts_with(header)) return {};
    return {pbm.begin() + header.size(), pbm.end()};
}

// The recording of egadraw's session holds what the driver keeps between
// calls for the host (a saved area under the menu, the cursor and its style,
// a capture the host reads afterwards) and ends with the program's own
// redraw, call for call. Replayed on the model, on the emulated CPU and under
// DOSBox, every expect holds, the screen is the one the program wrote under
// DOSBox and the last capture is its hardcopy. The program never writes into
// the ScratchBuffer, so nothing it did is lost to the recording.
TEST(Egarec, the_drawing_program_s_recording_replays_its_screen_and_hardcopy) {
    SKIP_WITHOUT_RUN();
    const DrawFiles& drawn = TheRun().drawRecorded;
    const std::string& text = TheRun().drawRecording;
    for (const char* line : {"\nSaveScreenArea ", "\nRestoreScreenArea\n", "\nSetCursorStyle ", "\nPlaceCursor 1 ",
                             "\nSetXorMode\n", "\nCaptureScanlines 10 190\n", "\nexpect output rowBytes 80\n"})
        EXPECT_NE(text.find(line), std::string::npos) << "no" << line << "in EGAREC.CAL";
    const script::Script recording = script::ParseScript(text, "EGAREC.CAL");

    // DRAWING.CAL is the redraw the program made last, as it wrote it itself;
    // then it hides the cursor and leaves graphics.
    std::vector<std::string> redraw = Calls(script::ParseScript(drawn.script, "DRAWING.CAL"));
    ASSERT_GT(redraw.size(), 1u);
    EXPECT_TRUE(redraw.front().starts_with("OpenGraphics ")) << redraw.front();
    redraw.erase(redraw.begin());
    redraw.insert(redraw.end(), {"PlaceCursor 0 0 0", "CloseGraphics"});
    const std::vector<std::string> calls = Calls(recording);
    ASSERT_GT(calls.size(), redraw.size());
    const auto [wanted, got] = std::mismatch(redraw.begin(), redraw.end(), calls.end() - redraw.size());
    EXPECT_TRUE(wanted == redraw.end()) << "call " << wanted - redraw.begin() << " of the redraw is " << *got
                                        << ", not " << *wanted;

    const std::vector<uint8_t> screen = testing_egadrv::PlanesToPixels(drawn.screen);
    const std::vector<uint8_t> hardcopy = HardcopyRows(drawn.hardcopy);
    ASSERT_EQ(screen.size(), 640u * 200u);
    ASSERT_EQ(hardcopy.size(), 190u * 80u);
    for (host::Target target : {host::Target::native, host::Target::realmode}) {
        SCOPED_TRACE(host::TargetName(target));
        const testing_egadrv::Outcome outcome = Replay(recording, target);
        EXPECT_EQ(outcome.code, script::exitOk) << outcome.err;
        EXPECT_TRUE(outcome.pixels == screen) << "the screen differs from the one egadraw wrote";
        EXPECT_EQ(outcome.capture.bits, hardcopy);
    }
    const tool::CallList list = tool::CompileCallList(recording);
    const tool::Dump dump = tool::ParseDump(list, tool::RunDosbox(list, {}));
    tool::DumpSession session(dump);
    std::ostringstream out, err;
    script::CaptureImage capture;
    EXPECT_EQ(script::RunScript(recording, session, out, err, &capture), script::exitOk) << err.str();
    EXPECT_TRUE(dump.Pixels() == screen) << "under DOSBox the screen differs from the one egadraw wrote";
    EXPECT_EQ(capture.bits, hardcopy);
}

}  // namespace
