#include "host/script/runner.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "driver/frame/operations.h"
#include "host/call.h"
#include "host/hex.h"
#include "host/script/escapes.h"

namespace script {
namespace {

using egadrv::Operation;
using egadrv::ResultKind;

using host::FieldOf;
using host::Format;
using host::Hex4;
using host::OutputField;
using host::Piece;
using host::ResultValue;
using host::WordAt;

std::string FarText(uint16_t segment, uint16_t offset) { return Hex4(segment) + ":" + Hex4(offset); }

std::string FieldText(const OutputField& field, char letter, const std::vector<uint8_t>& bytes) {
    if (field.format == Format::captureRecord) {
        // offset, segment, bytes per row
        return std::string(field.label) + "=" + FarText(WordAt(bytes, 2), WordAt(bytes, 0)) +
               " rowBytes=" + std::to_string(WordAt(bytes, 4));
    }
    uint16_t value = letter == 'B' ? bytes.at(0) : WordAt(bytes, 0);
    return std::string(field.label) + "=" + (field.format == Format::hex ? Hex4(value) : std::to_string(value));
}

std::string ResultText(ResultKind kind, uint32_t value) {
    if (kind == ResultKind::farPointer)
        return FarText(static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value));
    return std::to_string(value);
}

// The operations that read or write the screen. In text mode an EGA maps no
// planes at segment 0xA000, so what they do there is lost under DOSBox but
// kept in the model's planes: the targets agree only while graphics is on.
constexpr std::string_view screenOperations[] = {
    "ShowBanner",       "PlaceCursor",    "DrawThickArc",      "DrawBoldLine",       "DrawBoldLineRel",
    "DrawOval",         "DrawOvalRel",    "DrawDashedLine",    "DrawDashedLineRel",  "DrawGrid",
    "DrawGridOffset",   "DrawDots",       "DrawLine",          "DrawLineRel",        "DrawBitmap",
    "DrawTextC",        "DrawTextCRel",   "DrawStrokeTextC",   "DrawStrokeTextCRel", "DrawText",
    "DrawTextRel",      "DrawStrokeText", "DrawStrokeTextRel", "DrawWideLine",       "DrawWideLineRel",
    "EraseRect",        "FillRect",       "InvertRect",        "SaveScreenArea",     "RestoreScreenArea",
    "CaptureScanlines",
};

// Of each slot, what it does to graphics mode and whether it touches the screen,
// decided once from the names.
struct GraphicsUse {
    bool opens = false;
    bool closes = false;
    bool touchesScreen = false;
};

constexpr auto graphicsUses = [] {
    std::array<GraphicsUse, egadrv::operationCount> uses{};
    for (const Operation& op : egadrv::operationTable) {
        const std::string_view name = op.name;
        uses[op.slot] = {name == "OpenGraphics", name == "CloseGraphics",
                         std::ranges::find(screenOperations, name) != std::end(screenOperations)};
    }
    return uses;
}();

// Graphics mode as the script's lines leave it, in their order, so that every
// target warns alike: OpenGraphics counts as turning graphics on whatever its
// status.
class GraphicsMode {
public:
    // Null when the statement is no call that touches the screen outside
    // graphics mode; otherwise where it stands ("before OpenGraphics").
    const char* Outside(const Statement& statement) {
        if (statement.kind != Statement::Kind::call) return nullptr;
        const GraphicsUse& use = graphicsUses[statement.slot];
        if (use.opens) {
            on_ = opened_ = true;
        } else if (use.closes) {
            on_ = false;
        } else if (!on_ && use.touchesScreen) {
            return opened_ ? "after CloseGraphics" : "before OpenGraphics";
        }
        return nullptr;
    }

private:
    bool on_ = false;
    bool opened_ = false;
};

// The PC model: pieces placed in host memory, output windows filled first.
class HostSession : public Session {
  public:
    explicit HostSession(host::Host& host) : host_(host) {}

    uint16_t Load(uint16_t magic) override { return host_.Load(magic); }

    host::CallResult Call(const Statement& call, std::vector<std::vector<uint8_t>>& outputs) override {
        return host::CallWithPieces(host_, call.slot, call.pieces, host::Placing::next, outputs);
    }

    int Pixel(int x, int y) override { return host_.machine().ega.Pixel(x, y); }
    const std::string& Console() override { return host_.machine().dos.console; }

    // The largest free block, a walk over the whole chain, only for the message of a refusal.
    bool DosTake(uint16_t paragraphs, uint16_t& largest) override {
        pc::Dos& dos = host_.machine().dos;
        if (dos.Allocate(paragraphs) != 0) return true;
        largest = dos.LargestFree();
        return false;
    }

    uint16_t DosLeave(uint16_t paragraphs) override {
        host_.LeaveDosMemory(paragraphs);
        return host_.machine().dos.LargestFree();
    }

    const std::vector<std::string>& GuardRecords() override { return host_.machine().guard.records; }
    uint64_t GuardRecordsLeftOut() override { return host_.machine().guard.recordsLeftOut; }

    std::vector<uint8_t> HostBytes(uint16_t segment, uint16_t offset, uint16_t count) override {
        std::vector<uint8_t> bytes;
        for (uint16_t i = 0; i < count; ++i) bytes.push_back(host_.ReadByte({segment, static_cast<uint16_t>(offset + i)}));
        return bytes;
    }

  private:
    host::Host& host_;
};

// Stops the run with exit code 3 after the message has been written.
struct Stop {};

class Runner {
public:
    Runner(const std::string& file, Session& session, std::ostream& out, std::ostream& err, CaptureImage* capture,
           const std::function<void(uint8_t)>& afterCall)
        : file_(file), session_(session), out_(out), err_(err), capture_(capture), afterCall_(afterCall) {}

    // `statements` hands every statement of the script on in order, each
    // time it is called: once for the warnings when `warns`, once for the run.
    int Run(const std::function<void(const StatementSink&)>& statements, bool warns = true) {
        if (warns) statements([this](const Statement& statement) { WarnOutsideGraphics(statement); });
        try {
            statements([this](const Statement& statement) { Next(statement); });
            if (!loaded_) Load(nullptr, 0xA55A);  // a script of no statements
        } catch (const Stop&) {
            return exitCallFailed;
        }
        return failed_ ? exitExpectFailed : exitOk;
    }

private:
    // Decided from the script alone, before the run.
    void WarnOutsideGraphics(const Statement& statement) {
        if (const char* where = graphics_.Outside(statement))
            Where(statement.line) << "warning: " << egadrv::operationTable[statement.slot].name << " " << where
                                  << ": outside graphics mode the targets do not agree on the screen\n";
    }

    // The driver is loaded before the first statement runs, with that
    // statement's magic when it is a load.
    void Next(const Statement& statement) {
        if (!loaded_) {
            loaded_ = true;
            if (statement.kind == Statement::Kind::load) {
                Load(&statement, static_cast<uint16_t>(statement.numbers[0]));
                return;
            }
            Load(nullptr, 0xA55A);
        }
        Execute(statement);
    }

    // Line 0 is the implicit load before the first statement.
    std::ostream& Where(int line) {
        err_ << file_;
        if (line > 0) err_ << ":" << line;
        return err_ << ": ";
    }

    // A call that never returned may have been refused writes on its way.
    [[noreturn]] void Halt(int line, const std::string& message) {
        Where(line) << message << "\n";
        ReportGuard(line);
        throw Stop{};
    }

    // True when there was a record to report.
    bool ReportGuard(int line) {
        const std::vector<std::string>& records = session_.GuardRecords();
        for (const std::string& record : records) Where(line) << "guard: " << record << "\n";
        if (uint64_t more = session_.GuardRecordsLeftOut())
            Where(line) << "guard: " << more << " more records not kept\n";
        return !records.empty();
    }

    void Load(const Statement* statement, uint16_t magic) {
        int line = statement ? statement->line : 0;
        uint16_t need = 0;
        try {
            need = session_.Load(magic);
        } catch (const std::exception& e) {
            Halt(line, std::string("load failed: ") + e.what());
        }
        lastKind_ = ResultKind::word;
        lastValue_ = need;
        lastName_ = "load";
        if (statement) out_ << "load " << need << "\n";
        AfterStatement(line);
    }

    void Execute(const Statement& statement) {
        try {
            Carry(statement);
        } catch (const std::exception& e) {
            Halt(statement.line, e.what());
        }
        AfterStatement(statement.line);
    }

    void Carry(const Statement& statement) {
        switch (statement.kind) {
        case Statement::Kind::call: Call(statement); break;
        case Statement::Kind::load: break;  // only first, handled by Run
        case Statement::Kind::expectPixel: ExpectPixel(statement); break;
        case Statement::Kind::expectResult: ExpectResult(statement); break;
        case Statement::Kind::expectConsole: ExpectConsole(statement); break;
        case Statement::Kind::expectOutput: ExpectOutput(statement); break;
        case Statement::Kind::dosTake: DosTake(statement); break;
        case Statement::Kind::dosLeave: DosLeave(statement); break;
        }
    }

    // Nothing is allocated for a call without host output: most calls.
    void Call(const Statement& statement) {
        const Operation& op = egadrv::operationTable[statement.slot];
        std::vector<std::vector<uint8_t>> outputs;
        host::CallResult result;
        try {
            result = session_.Call(statement, outputs);
        } catch (const std::exception& e) {
            Halt(statement.line, std::string(op.name) + " failed: " + e.what());
        }
        if (afterCall_) afterCall_(op.slot);
        lastName_ = op.name;
        lastKind_ = op.result;
        lastValue_ = ResultValue(op.result, result);
        lastSlot_ = op.slot;
        lastOutputs_.swap(outputs);
        if (lastOutputs_.empty() && op.result == ResultKind::none) return;

        std::string line = op.name;
        size_t index = 0;
        for (const Piece& piece : statement.pieces) {
            if (piece.kind != Piece::Kind::output) continue;
            line += ' ';
            line += FieldText(FieldOf(op.slot, static_cast<int>(index)), piece.letter, lastOutputs_.at(index));
            ++index;
        }
        if (index == 0 && op.result != ResultKind::none) line += ' ' + ResultText(op.result, lastValue_);
        if (line.size() > std::string_view(op.name).size()) out_ << line << "\n";
        if (capture_ && FieldOf(op.slot, 0).format == Format::captureRecord)
            KeepCapture(statement.pieces[1].word, lastOutputs_.at(0));
    }

    // The rows asked for, as many as the 16 KiB ScratchBuffer holds; none when
    // the record points at no buffer (segment 0).
    void KeepCapture(uint16_t rows, const std::vector<uint8_t>& record) {
        uint16_t offset = WordAt(record, 0), segment = WordAt(record, 2), rowBytes = WordAt(record, 4);
        *capture_ = CaptureImage{};
        if (segment == 0 || rowBytes == 0) return;
        capture_->width = 8 * rowBytes;
        capture_->rows = std::min<int>(rows, 16384 / rowBytes);
        capture_->bits = session_.HostBytes(segment, offset, static_cast<uint16_t>(capture_->rows * rowBytes));
    }

    void Fail(int line, const std::string& message) {
        Where(line) << "expect failed: " << message << "\n";
        failed_ = true;
    }

    void ExpectPixel(const Statement& statement) {
        int x = statement.numbers[0];
        int y = statement.numbers[1];
        int wanted = statement.numbers[2];
        int value = session_.Pixel(x, y);
        if (value != wanted)
            Fail(statement.line, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                     std::to_string(value) + ", expected " + std::to_string(wanted));
    }

    void ExpectResult(const Statement& statement) {
        uint32_t wanted = static_cast<uint16_t>(statement.numbers[0]);
        if (lastKind_ == ResultKind::farPointer)
            wanted = wanted << 16 | static_cast<uint16_t>(statement.numbers[1]);
        if (lastValue_ != wanted)
            Fail(statement.line, std::string(lastName_) + " returned " + ResultText(lastKind_, lastValue_) + ", expected " +
                                     ResultText(lastKind_, wanted));
    }

    // The parser has checked the window and part against the call before.
    void ExpectOutput(const Statement& statement) {
        const size_t window = static_cast<size_t>(statement.numbers[0]);
        const auto part = static_cast<script::OutputPart>(statement.numbers[1]);
        const OutputField field = FieldOf(lastSlot_, static_cast<int>(window));
        const std::vector<uint8_t>& bytes = lastOutputs_.at(window);
        std::string label = field.label, got, wanted;
        if (part == script::OutputPart::image) {
            got = FarText(WordAt(bytes, 2), WordAt(bytes, 0));
            wanted = FarText(static_cast<uint16_t>(statement.numbers[2]), static_cast<uint16_t>(statement.numbers[3]));
        } else {
            if (part == script::OutputPart::rowBytes) label = "rowBytes";
            const uint16_t value = part == script::OutputPart::rowBytes ? WordAt(bytes, 4)
                                   : bytes.size() == 1                  ? bytes[0]
                                                                        : WordAt(bytes, 0);
            const uint16_t expected = static_cast<uint16_t>(statement.numbers[2]);
            const bool hex = part == script::OutputPart::value && field.format == Format::hex;
            got = hex ? Hex4(value) : std::to_string(value);
            wanted = hex ? Hex4(expected) : std::to_string(expected);
        }
        if (got != wanted) Fail(statement.line, std::string(lastName_) + " wrote " + label + "=" + got + ", expected " + wanted);
    }

    void ExpectConsole(const Statement& statement) {
        const std::string& console = session_.Console();
        if (console != statement.text)
            Fail(statement.line, "console is " + Quoted(console) + ", expected " + Quoted(statement.text));
    }

    void DosTake(const Statement& statement) {
        uint16_t paragraphs = static_cast<uint16_t>(statement.numbers[0]);
        uint16_t largest = 0;
        if (!session_.DosTake(paragraphs, largest))
            Halt(statement.line, "dos-take " + std::to_string(paragraphs) + ": DOS refused, largest free block " +
                                     std::to_string(largest) + " paragraphs");
    }

    void DosLeave(const Statement& statement) {
        uint16_t paragraphs = static_cast<uint16_t>(statement.numbers[0]);
        uint16_t largest = session_.DosLeave(paragraphs);
        if (largest != paragraphs)
            Halt(statement.line, "dos-leave " + std::to_string(paragraphs) + ": largest free block is " +
                                     (largest > paragraphs ? "still " : "only ") + std::to_string(largest) +
                                     " paragraphs");
    }

    // Console text and guard records that the statement produced.
    void AfterStatement(int line) {
        const std::string& console = session_.Console();
        if (console.size() > consoleSeen_) {
            out_ << "console " << Quoted(std::string_view(console).substr(consoleSeen_)) << "\n";
            consoleSeen_ = console.size();
        }
        // The first record stops the run, so every record is the statement's.
        if (ReportGuard(line)) throw Stop{};
    }

    const std::string& file_;
    Session& session_;
    std::ostream& out_;
    std::ostream& err_;
    CaptureImage* capture_;
    const std::function<void(uint8_t)>& afterCall_;
    bool loaded_ = false;
    bool failed_ = false;
    GraphicsMode graphics_;  // in the script's own order, for the warnings
    size_t consoleSeen_ = 0;
    const char* lastName_ = "";
    ResultKind lastKind_ = ResultKind::none;
    uint32_t lastValue_ = 0;
    uint8_t lastSlot_ = 0;
    std::vector<std::vector<uint8_t>> lastOutputs_;  // of the last call with host output
};

}  // namespace

std::vector<uint8_t> Session::HostBytes(uint16_t, uint16_t, uint16_t) {
    throw std::runtime_error("host memory is not kept on this target");
}

int RunScript(const Script& script, Session& session, std::ostream& out, std::ostream& err, CaptureImage* capture,
              const std::function<void(uint8_t slot)>& afterCall) {
    return Runner(script.file, session, out, err, capture, afterCall).Run([&](const StatementSink& each) {
        for (const Statement& statement : script.statements) each(statement);
    });
}

int RunScript(const Script& script, host::Host& host, std::ostream& out, std::ostream& err, CaptureImage* capture,
              const std::function<void(uint8_t slot)>& afterCall) {
    HostSession session(host);
    return RunScript(script, session, out, err, capture, afterCall);
}

CheckedScript CheckScript(ScriptFile& file) {
    CheckedScript checked{file};
    GraphicsMode graphics;
    file.Each([&](const Statement& statement) { checked.warns = graphics.Outside(statement) || checked.warns; });
    return checked;
}

int RunScript(const CheckedScript& script, Session& session, std::ostream& out, std::ostream& err,
              CaptureImage* capture) {
    return Runner(script.file.path(), session, out, err, capture, {})
        .Run([&](const StatementSink& each) { script.file.Each(each); }, script.warns);
}

int RunScript(const CheckedScript& script, host::Host& host, std::ostream& out, std::ostream& err,
              CaptureImage* capture) {
    HostSession session(host);
    return RunScript(script, session, out, err, capture);
}

std::string OutputForm(uint8_t slot) {
    const Operation& op = egadrv::operationTable[slot];
    std::string form;
    int index = 0;
    for (const char* s = op.signature; *s; ++s) {
        if (*s != 'W' && *s != 'B' && *s != 'R') continue;
        OutputField field = FieldOf(slot, index++);
        form += form.empty() ? "" : " ";
        form += field.label;
        form += field.format == Format::captureRecord ? "=0xSSSS:0xOOOO rowBytes=N"
                : field.format == Format::hex         ? "=0xHHHH"
                                                      : "=N";
    }
    if (form.empty()) {
        switch (op.result) {
        case ResultKind::word:
        case ResultKind::byte: return "N";
        case ResultKind::farPointer: return "0xSSSS:0xOOOO";
        case ResultKind::none: break;
        }
    }
    return form;
}

std::string OperationListing() {
    // The output column lines up over the rows that print something.
    int width = 36;
    for (const Operation& op : egadrv::operationTable)
        if (!OutputForm(op.slot).empty())
            width = std::max(width, static_cast<int>(NamedScriptArguments(op.slot).size()));
    std::string listing;
    for (const Operation& op : egadrv::operationTable) {
        char line[200];
        std::snprintf(line, sizeof line, "%2u  %-19s %-*s %s", op.slot, op.name, width,
                      NamedScriptArguments(op.slot).c_str(), OutputForm(op.slot).c_str());
        std::string text = line;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        listing += text + "\n";
    }
    return listing;
}

// Of each plane byte, its eight bits as eight bytes of 0 or 1, bit 7 first
// (the leftmost pixel), so that a byte of the four planes makes its eight
// pixels in four look-ups.
constexpr auto spreadBits = [] {
    std::array<uint64_t, 256> spread{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned k = 0; k < 8; ++k) spread[byte] |= uint64_t{byte >> (7 - k) & 1} << (8 * k);
    return spread;
}();

// Row y's bytes start at 80 y; byte k of a row holds pixels 8 k to 8 k + 7.
std::vector<uint8_t> ScreenPixels(const pc::Ega& ega) {
    std::vector<uint8_t> pixels(640 * 200);
    for (size_t offset = 0; offset < 80 * 200; ++offset) {
        const uint64_t eight = spreadBits[ega.planes[0][offset]] | spreadBits[ega.planes[1][offset]] << 1 |
                               spreadBits[ega.planes[2][offset]] << 2 | spreadBits[ega.planes[3][offset]] << 3;
        for (unsigned k = 0; k < 8; ++k) pixels[8 * offset + k] = static_cast<uint8_t>(eight >> (8 * k));
    }
    return pixels;
}

}  // namespace script
