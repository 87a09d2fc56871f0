/*
 * Records what a session did on one target and finds where two such recordings part. Record
 * attaches the bus trace, loads the driver, runs the session and then copies the logs, console,
 * guard records and low memory out of the host. RecordStream uses a Player as the session.
 * FirstDifference compares the results and bus events first, and turns to the other parts only
 * when those agree.
 */
#include "fuzz/recording.h"

#include <algorithm>
#include <cstdint>

#include "fuzz/player.h"
#include "host/script/escapes.h"

namespace calls {

namespace {

// The event's kind indexes the table, so the order of the names must follow the kind's values:
// kind 2, address 100 and value 15 read "video write 100 15".
std::string Event(const pc::BusEvent& e) {
    static constexpr const char* kinds[] = {"out", "video read", "video write"};
    return std::string(kinds[e.kind]) + " " + std::to_string(e.address) + " " + std::to_string(e.value);
}

// Entries are numbered from 0. A difference in length shows only when the shared part agrees: 3
// results against 5 with the same first three give "result: 3 | 5 entries".
template <typename T>
std::string FirstOf(const char* what, const std::vector<T>& a, const std::vector<T>& b,
                    const std::function<std::string(const T&)>& show) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (!(a[i] == b[i]))
            return std::string(what) + " " + std::to_string(i) + ": " + show(a[i]) + " | " + show(b[i]);
    if (a.size() != b.size())
        return std::string(what) + ": " + std::to_string(a.size()) + " | " + std::to_string(b.size()) + " entries";
    return "";
}

}  // namespace

Recording Record(host::Target target, uint16_t magic, const Session& session) {
    Recording run;
    host::Host h(target);
    // Attached before Load, so the traffic of loading is recorded as well.
    h.machine().trace = &run.trace;
    // Recordings are compared call by call, as the trace is: they keep every one.
    h.machine().bios.log.limit = h.machine().dos.log.limit = SIZE_MAX;
    // The load takes entry 0 of the results, so a stream's first call is result 1.
    run.results.push_back("load " + std::to_string(h.Load(magic)));
    session(h, run.results);
    // The trace points into `run`, so the machine must let go of it before this function returns.
    h.machine().trace = nullptr;
    run.bios.assign(h.machine().bios.log.begin(), h.machine().bios.log.end());
    run.dos.assign(h.machine().dos.log.begin(), h.machine().dos.log.end());
    run.console = h.machine().dos.console;
    run.guard = h.machine().guard.records;
    const uint32_t driverBegin = pc::Linear(h.driverSegment(), 0);
    const uint32_t driverEnd = driverBegin + uint32_t(h.driverParagraphs()) * 16;
    // The last 0x2000 bytes of the host's segment; the 1 added makes the end exclusive, as
    // std::fill expects.
    const uint32_t stackBegin = pc::Linear(h.hostSegment(), 0xE000), stackEnd = pc::Linear(h.hostSegment(), 0xFFFF) + 1;
    const uint8_t* memory = h.machine().memory.data();
    // The copy starts at linear address 0, so an index into it is a linear address. The two fills
    // rely on that, and on both ranges lying below video memory.
    run.memory.assign(memory, memory + pc::Linear(pc::videoSegment, 0));
    std::fill(run.memory.begin() + driverBegin, run.memory.begin() + driverEnd, 0);
    std::fill(run.memory.begin() + stackBegin, run.memory.begin() + stackEnd, 0);
    return run;
}

Recording RecordStream(host::Target target, const CallStream& stream) {
    return Record(target, stream.magic, [&](host::Host& h, std::vector<std::string>& results) {
        // Drawing checks stay off: the target need not be the native one, and their trial calls
        // would add to the trace.
        Player player(h);
        std::string fault = player.PlayAll(stream, &results);
        // The fault becomes a result line, so a stream that stops on one target alone shows as a
        // difference.
        if (!fault.empty()) results.push_back("stopped: " + fault);
    });
}

std::string FirstDifference(const Recording& a, const Recording& b) {
    std::string d = FirstOf<std::string>("result", a.results, b.results, [](const std::string& s) { return s; });
    // The bus traffic too, even after a result differs: a result line says in
    // which call the traffic parted, the events say how.
    std::string bus = FirstOf<pc::BusEvent>("bus event", a.trace, b.trace, Event);
    if (!bus.empty()) {
        size_t at = 0;
        while (at < a.trace.size() && at < b.trace.size() && a.trace[at] == b.trace[at]) ++at;
        for (const std::vector<pc::BusEvent>* trace : {&a.trace, &b.trace}) {
            bus += trace == &a.trace ? "; then" : " | then";
            // Up to five events after the parting, to show where each side went: 11 to 15 when
            // event 10 differs, fewer where a trace ends sooner.
            for (size_t i = at + 1; i < std::min(trace->size(), at + 6); ++i) bus += ", " + Event((*trace)[i]);
        }
        d += (d.empty() ? "" : "; ") + bus;
    }
    if (!d.empty()) return d;
    d = FirstOf<std::string>("guard record", a.guard, b.guard, [](const std::string& s) { return s; });
    if (d.empty())
        d = FirstOf<pc::BiosCall>("BIOS call", a.bios, b.bios, [](const pc::BiosCall& c) {
            return "AH " + std::to_string(c.function) + " AX " + std::to_string(c.ax);
        });
    if (d.empty())
        d = FirstOf<pc::DosCall>("DOS call", a.dos, b.dos, [](const pc::DosCall& c) {
            return "AH " + std::to_string(c.function) + " BX " + std::to_string(c.bx) + " AX " + std::to_string(c.ax);
        });
    if (d.empty() && a.console != b.console)
        d = "console: " + script::Quoted(a.console) + " | " + script::Quoted(b.console);
    // Memory comes last, as a differing byte says least about which call caused it.
    if (d.empty())
        d = FirstOf<uint8_t>("memory at linear address", a.memory, b.memory,
                             [](const uint8_t& v) { return std::to_string(v); });
    return d;
}

}  // namespace calls
