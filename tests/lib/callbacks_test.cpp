// The callback binding against the model: every example script run through
// egadrv_script_run on an instance whose callbacks are a small recording
// adapter over a PC model of its own, and run on the model's own host with
// its bus trace on. The two runs print the same lines, leave the same screen,
// and the ports and video accesses the callbacks see are the model's trace,
// in order. The adapter gives the optional callbacks (mask runs, the block
// forms, an indexed output) or leaves them to the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "egadrv/egadrv.hpp"
#include "host/host.h"
#include "host/script/runner.h"
#include "host/script/script.h"
#include "tests/lib/recording_adapter.h"

namespace {

using pc::BusEvent;
using testing_egadrv::Adapter;

struct Outcome {
    int status;  // the model's exit code, or the egadrv_status the library's run maps it to
    std::string lines, messages;
    std::vector<uint8_t> pixels;
    std::vector<BusEvent> events;
    std::string console;  // what DOS printed: the print callback's, when given
};

std::string Text(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Outcome OnModel(const std::string& text, const std::string& name) {
    host::Host host(host::MakeNativeBinding());
    Outcome run;
    host.machine().trace = &run.events;
    std::ostringstream lines, messages;
    const int code = script::RunScript(script::ParseScript(text, name), host, lines, messages);
    run.status = code == script::exitOk             ? EGADRV_OK
                 : code == script::exitExpectFailed ? EGADRV_ERROR_EXPECT
                                                    : EGADRV_ERROR_CALL;
    run.lines = lines.str();
    run.messages = messages.str();
    run.pixels = script::ScreenPixels(host.machine().ega);
    run.console = host.machine().dos.console;
    return run;
}

void Append(void* to, const char* text, size_t length) { static_cast<std::string*>(to)->append(text, length); }

Outcome OnCallbacks(const std::string& text, const std::string& name, bool optional) {
    Adapter adapter;
    const egadrv_machine_callbacks callbacks = adapter.Callbacks(optional);
    egadrv::Instance instance(callbacks);
    egadrv_script* script = nullptr;
    EXPECT_EQ(egadrv_script_parse(text.data(), text.size(), name.c_str(), &script, nullptr), EGADRV_OK);
    // Both texts go to one string: the model's runner writes its messages
    // after its lines, and so the library hands them on.
    Outcome run;
    std::string all;
    run.status = egadrv_script_run(instance.get(), script, Append, Append, &all);
    egadrv_script_free(script);
    run.lines = all;
    run.pixels = script::ScreenPixels(adapter.machine.ega);
    run.events = std::move(adapter.events);
    run.console = adapter.machine.dos.console;
    return run;
}

// The first event where the two traces part, for the message.
std::string Parting(const std::vector<BusEvent>& a, const std::vector<BusEvent>& b) {
    size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    return "traces of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " events part at " +
           std::to_string(k);
}

TEST(Callbacks, every_example_script_draws_prints_and_reaches_the_bus_as_on_the_model) {
    size_t scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(EGADRV_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".calls") continue;
        ++scripts;
        const std::string name = entry.path().filename().string();
        const std::string text = Text(entry.path());
        const Outcome model = OnModel(text, name);
        ASSERT_FALSE(model.events.empty()) << name;
        for (const bool optional : {true, false}) {
            SCOPED_TRACE(name + (optional ? ", every optional callback given" : ", the basic callbacks alone"));
            const Outcome run = OnCallbacks(text, name, optional);
            EXPECT_EQ(run.status, model.status);
            EXPECT_EQ(run.lines, model.lines + model.messages);
            EXPECT_TRUE(run.pixels == model.pixels) << "the screens differ";
            EXPECT_TRUE(run.events == model.events) << Parting(run.events, model.events);
            if (optional) {
                EXPECT_EQ(run.console, model.console);
            }
        }
    }
    EXPECT_GT(scripts, 0u) << "no example scripts in " << EGADRV_EXAMPLES_DIR;
}

}  // namespace

namespace {

// A table without a callback the library cannot make from the others, or
// shorter than the first version's, opens nothing.
TEST(Callbacks, a_table_that_lacks_what_the_driver_needs_is_refused) {
    Adapter adapter;
    using Leave = void (*)(egadrv_machine_callbacks&);
    const Leave cases[] = {
        [](egadrv_machine_callbacks& c) { c.size = 0; },
        [](egadrv_machine_callbacks& c) { c.size = offsetof(egadrv_machine_callbacks, pixel); },
        [](egadrv_machine_callbacks& c) { c.out = nullptr; },
        [](egadrv_machine_callbacks& c) { c.video_read = nullptr; },
        [](egadrv_machine_callbacks& c) { c.video_write = nullptr; },
        [](egadrv_machine_callbacks& c) { c.far_read = nullptr; },
        [](egadrv_machine_callbacks& c) { c.far_write = nullptr; },
        [](egadrv_machine_callbacks& c) { c.int10 = nullptr; },
        [](egadrv_machine_callbacks& c) { c.int21 = nullptr; },
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        egadrv_machine_callbacks callbacks = adapter.Callbacks(false);
        cases[k](callbacks);
        egadrv_instance* instance = reinterpret_cast<egadrv_instance*>(&adapter);
        EXPECT_EQ(egadrv_open_callbacks(&callbacks, &instance), EGADRV_ERROR_ARGUMENT) << "case " << k;
        EXPECT_EQ(instance, nullptr) << "case " << k;
    }
    EXPECT_EQ(egadrv_open_callbacks(nullptr, nullptr), EGADRV_ERROR_ARGUMENT);

    // A later version's table, longer at its end, opens: what this version
    // knows of it is all it reads.
    struct Later {
        egadrv_machine_callbacks known;
        void (*unknown[4])();
    } later = {adapter.Callbacks(false), {}};
    later.known.size = sizeof later;
    egadrv_instance* instance = nullptr;
    EXPECT_EQ(egadrv_open_callbacks(&later.known, &instance), EGADRV_OK);
    egadrv_close(instance);
}

// What the library reads for the host: the output windows written back, the
// capture image in the ScratchBuffer of the embedder's memory, data placed
// for a call; the same bytes as the model's.
TEST(Callbacks, host_memory_reads_as_on_the_model) {
    Adapter adapter;
    const egadrv_machine_callbacks callbacks = adapter.Callbacks(false);
    egadrv::Instance ours(callbacks), model;
    std::vector<std::vector<uint8_t>> read;
    for (egadrv::Instance* d : {&ours, &model}) {
        d->Load();
        d->Check(egadrv_OpenGraphics(d->get(), nullptr, 1, nullptr, nullptr));
        d->Check(egadrv_SetClipWindow(d->get(), 0, 0, 639, 199));
        d->Check(egadrv_SetColour(d->get(), 15));
        d->Check(egadrv_DrawOval(d->get(), 100, 50, 60, 30, 1));
        egadrv_capture_record record{};
        d->Check(egadrv_CaptureScanlines(d->get(), 20, 60, &record));
        std::vector<uint8_t> bytes(record.bytes_per_row * 60u + 6);
        d->Check(egadrv_host_read(d->get(), {record.segment, record.offset}, bytes.data(), bytes.size() - 6));
        egadrv_far at{};
        d->Check(egadrv_host_place(d->get(), "placed", 6, &at));
        d->Check(egadrv_host_read(d->get(), at, bytes.data() + bytes.size() - 6, 6));
        read.push_back(bytes);
    }
    EXPECT_NE(std::count(read[1].begin(), read[1].end() - 6, 0), static_cast<long>(read[1].size() - 6)) << "no disc";
    EXPECT_TRUE(read[0] == read[1]) << "the callbacks instance read other bytes than the model";
    EXPECT_EQ(std::string(read[0].end() - 6, read[0].end()), "placed");
}

// The screen is the embedder's; a script that asks for a pixel of a machine
// that gave no pixel callback stops, saying so.
TEST(Callbacks, what_only_the_model_or_a_missing_callback_can_answer_is_an_error) {
    Adapter adapter;
    egadrv_machine_callbacks callbacks = adapter.Callbacks(false);
    callbacks.pixel = nullptr;
    egadrv_instance* instance = nullptr;
    ASSERT_EQ(egadrv_open_callbacks(&callbacks, &instance), EGADRV_OK);
    EXPECT_EQ(egadrv_binding_of(instance), EGADRV_BINDING_CALLBACKS);
    std::vector<uint8_t> screen(EGADRV_RGBA_BYTES(1));
    EXPECT_EQ(egadrv_screen_planes(instance, screen.data(), screen.size()), EGADRV_ERROR_BINDING);
    EXPECT_EQ(egadrv_screen_indexes(instance, screen.data(), screen.size()), EGADRV_ERROR_BINDING);
    EXPECT_EQ(egadrv_screen_rgba(instance, 1, screen.data(), screen.size()), EGADRV_ERROR_BINDING);

    const std::string text =
        "OpenGraphics 1\nSetClipWindow 0 0 639 199\nSetColour 15\nFillRect 0 0 9 9\nexpect pixel 5 5 15\n";
    egadrv_script* script = nullptr;
    ASSERT_EQ(egadrv_script_parse(text.data(), text.size(), "pixel", &script, nullptr), EGADRV_OK);
    EXPECT_EQ(egadrv_script_run(instance, script, nullptr, nullptr, nullptr), EGADRV_ERROR_CALL);
    EXPECT_NE(std::string(egadrv_error_detail(instance)).find("pixel callback"), std::string::npos)
        << egadrv_error_detail(instance);
    EXPECT_EQ(adapter.machine.ega.Pixel(5, 5), 15) << "the fill before it reached the embedder's screen";
    egadrv_script_free(script);
    egadrv_close(instance);
}

}  // namespace
