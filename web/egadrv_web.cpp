// The playground's side of the library, compiled to WebAssembly: a script is
// parsed to find its calls, and a frame is the script run on a fresh instance
// up to a call, the way `egadrv run` runs the script cut after that call. The
// page reads the results through the functions below, one frame at a time.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/frame/driver_state.h"
#include "egadrv/egadrv.h"
#include "host/script/runner.h"

namespace {

struct Parsed {
    std::vector<int> callLines;  // the line of each call statement, in order
    egadrv_script_error error{};
};

struct Run {
    egadrv_status status = EGADRV_OK;
    std::string lines;     // what `egadrv run` prints of the calls
    std::string messages;  // warnings and failures
    egadrv_bus_counters counters{};
    double view[3] = {1, 0, 0};  // scale, origin x, origin y: device = origin + logical / scale
    std::vector<uint8_t> indexes = std::vector<uint8_t>(EGADRV_INDEXES_BYTES);
    std::vector<uint8_t> rgba = std::vector<uint8_t>(EGADRV_RGBA_BYTES(0));
    std::vector<uint8_t> aspect = std::vector<uint8_t>(EGADRV_RGBA_BYTES(1));
};

// The frame the page shows, and the frame before its last call (the call's
// own lines and bus traffic are the difference).
struct Frame {
    Run now;
    Run before;
    std::string callLines;
    double callCounters[16] = {};
    std::string status;
};

Parsed parsed;
Frame frame;

// A run hands the same `user` to both of its writers.
struct Output {
    std::string* lines;
    std::string* messages;
};

void AppendLines(void* user, const char* text, size_t length) { static_cast<Output*>(user)->lines->append(text, length); }
void AppendMessages(void* user, const char* text, size_t length) {
    static_cast<Output*>(user)->messages->append(text, length);
}

bool Parse(std::string_view text, Parsed& into) {
    into = Parsed{};
    egadrv_script* script = nullptr;
    if (egadrv_script_parse(text.data(), text.size(), "script", &script, &into.error) != EGADRV_OK) return false;
    const size_t count = egadrv_script_statement_count(script);
    for (size_t i = 0; i < count; ++i) {
        int line = 0, slot = 0;
        egadrv_script_statement(script, i, &line, &slot);
        if (slot >= 0) into.callLines.push_back(line);
    }
    egadrv_script_free(script);
    return true;
}

// The text's first `lines` lines.
std::string_view FirstLines(std::string_view text, int lines) {
    size_t end = 0;
    for (int n = 0; n < lines && end < text.size(); ++n) {
        const size_t newline = text.find('\n', end);
        end = newline == std::string_view::npos ? text.size() : newline + 1;
    }
    return text.substr(0, end);
}

// The run before the frame's last call is read for its lines and counters alone.
void RunText(std::string_view text, Run& run, bool screen) {
    run.lines.clear();
    run.messages.clear();
    run.counters = {};
    run.view[0] = 1, run.view[1] = run.view[2] = 0;
    egadrv_instance* instance = nullptr;
    egadrv_script* script = nullptr;
    egadrv_script_error error{};
    run.status = egadrv_open(&instance);
    if (run.status == EGADRV_OK) run.status = egadrv_script_parse(text.data(), text.size(), "script", &script, &error);
    if (run.status == EGADRV_OK) {
        Output output{&run.lines, &run.messages};
        run.status = egadrv_script_run(instance, script, AppendLines, AppendMessages, &output);
        egadrv_bus_counters_read(instance, &run.counters);
        // The record in place is this instance's: it made the last call.
        const egadrv::View& view = egadrv::state.view;
        run.view[0] = view.scale;
        run.view[1] = view.originX;
        run.view[2] = view.originY;
        if (screen) {
            egadrv_screen_indexes(instance, run.indexes.data(), run.indexes.size());
            egadrv_screen_rgba(instance, 0, run.rgba.data(), run.rgba.size());
            egadrv_screen_rgba(instance, 1, run.aspect.data(), run.aspect.size());
        }
    } else if (script == nullptr && error.line != 0) {
        run.messages = error.message;
    }
    egadrv_script_free(script);
    egadrv_close(instance);
}

void Difference(const egadrv_bus_counters& now, const egadrv_bus_counters& before, double* into) {
    for (int i = 0; i < 5; ++i) into[i] = double(now.sequencer_writes[i]) - before.sequencer_writes[i];
    for (int i = 0; i < 9; ++i) into[5 + i] = double(now.graphics_writes[i]) - before.graphics_writes[i];
    into[14] = double(now.video_reads) - double(before.video_reads);
    into[15] = double(now.video_writes) - double(before.video_writes);
}

}  // namespace

extern "C" {

// The number of calls in the script, or -1 when it does not parse (the place
// and message then in web_error_*).
EMSCRIPTEN_KEEPALIVE int web_parse(const char* text, int length) {
    if (!Parse(std::string_view(text, length), parsed)) return -1;
    return static_cast<int>(parsed.callLines.size());
}
EMSCRIPTEN_KEEPALIVE int web_error_line() { return parsed.error.line; }
EMSCRIPTEN_KEEPALIVE int web_error_column() { return parsed.error.column; }
EMSCRIPTEN_KEEPALIVE const char* web_error_message() { return parsed.error.message; }
EMSCRIPTEN_KEEPALIVE int web_call_count() { return static_cast<int>(parsed.callLines.size()); }
// The line of call `k` (from 1) of the last script parsed, 0 past its end.
EMSCRIPTEN_KEEPALIVE int web_call_line(int k) {
    return k >= 1 && k <= static_cast<int>(parsed.callLines.size()) ? parsed.callLines[k - 1] : 0;
}

// Runs the script up to and with its call `k` (from 1; every call when k is
// past the last), and before that call. Returns the frame's status, or -1 when
// the script does not parse.
EMSCRIPTEN_KEEPALIVE int web_run(const char* text, int length, int k) {
    const std::string_view whole(text, length);
    if (!Parse(whole, parsed)) return -1;
    const int calls = static_cast<int>(parsed.callLines.size());
    if (k > calls || k < 0) k = calls;
    // Cut after call k, and before it (frame 0: before the first call).
    const auto before = [&](int call) { return FirstLines(whole, parsed.callLines[call - 1] - 1); };
    RunText(k == calls ? whole : k == 0 ? before(1) : FirstLines(whole, parsed.callLines[k - 1]), frame.now,
            true);
    RunText(k == 0 ? std::string_view() : before(k), frame.before, false);
    frame.callLines = frame.now.lines.substr(std::min(frame.before.lines.size(), frame.now.lines.size()));
    Difference(frame.now.counters, frame.before.counters, frame.callCounters);
    frame.status = egadrv_strerror(frame.now.status);
    return frame.now.status;
}

// The screen alone after call k of the last script run (a slice of a long run,
// shown while the rest is being drawn); web_rgba then gives it.
EMSCRIPTEN_KEEPALIVE void web_draw(const char* text, int length, int k) {
    const std::string_view whole(text, length);
    if (k < 1 || k > static_cast<int>(parsed.callLines.size())) return;
    RunText(FirstLines(whole, parsed.callLines[k - 1]), frame.now, true);
}

EMSCRIPTEN_KEEPALIVE const char* web_status() { return frame.status.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* web_lines() { return frame.now.lines.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* web_messages() { return frame.now.messages.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* web_call_lines() { return frame.callLines.c_str(); }
// Sixteen counts of the frame's last call: the Sequencer's five registers, the
// Graphics Controller's nine, then video memory reads and writes.
EMSCRIPTEN_KEEPALIVE const double* web_call_counters() { return frame.callCounters; }
// The frame's scale and origin, for the logical place of a device pixel.
EMSCRIPTEN_KEEPALIVE const double* web_view() { return frame.now.view; }
EMSCRIPTEN_KEEPALIVE const uint8_t* web_indexes() { return frame.now.indexes.data(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* web_rgba(int aspect) {
    return aspect ? frame.now.aspect.data() : frame.now.rgba.data();
}

// The operations as `egadrv run --list` gives them: slot, name, arguments,
// the line a call prints.
EMSCRIPTEN_KEEPALIVE const char* web_reference() {
    static const std::string listing = script::OperationListing();
    return listing.c_str();
}

}  // extern "C"
