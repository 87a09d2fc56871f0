// Text through the host harness on the native target: 1,000 strings of 20
// characters in the 8x8 font and 1,000 in the stroke font at size 2, at random
// places on the screen at scale 1 where the whole string fits. Each call places
// its string in host memory first, as a host does.
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/reference.h"
#include "host/host.h"

namespace bench {
namespace {

constexpr int stringCount = 1000;

struct Placed {
    std::string text;
    uint16_t x, y;
};

std::unique_ptr<host::Host> OpenForText() {
    auto h = std::make_unique<host::Host>(host::Target::native);
    h->Load();
    const host::Far segment = h->Output(2);
    const host::Far status = h->Output(1, 0xEE);
    h->Call("OpenGraphics", {segment.segment, segment.offset, 1, status.segment, status.offset});
    if (h->ReadByte(status) != 0) throw std::runtime_error("OpenGraphics failed");
    h->Call("SetClipWindow", {0, 0, 639, 199});
    return h;
}

// Printable characters, one in twenty with the overbar bit, at starts from
// (0, minY) to (maxX, maxY).
std::vector<Placed> Strings(int maxX, int minY, int maxY) {
    std::mt19937 random(1991);
    std::uniform_int_distribution<int> code(0x20, 0x7E), x(0, maxX), y(minY, maxY);
    std::vector<Placed> strings(stringCount);
    for (Placed& s : strings) {
        for (int i = 0; i < 20; ++i) s.text.push_back(static_cast<char>(code(random) | (i == 7 ? 0x80 : 0)));
        s.x = static_cast<uint16_t>(x(random));
        s.y = static_cast<uint16_t>(y(random));
    }
    return strings;
}

void Report(benchmark::State& state, host::Host& h) {
    state.counters["strings/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stringCount, benchmark::Counter::kIsRate);
    if (!h.machine().guard.records.empty()) state.SkipWithError(h.machine().guard.records.front().c_str());
}

void DrawTextStrings(benchmark::State& state) {
    auto h = OpenForText();
    const std::vector<Placed> strings = Strings(639 - 20 * 8, 7, 199);
    const auto slot = static_cast<uint8_t>(host::SlotByName("DrawText"));
    RunAgainstMemset(state, 0, [&] {
        for (const Placed& s : strings) {
            const host::Far at = h->PlaceCountedString(s.text);
            h->Call(slot, {at.segment, at.offset, s.x, s.y});
        }
    });
    Report(state, *h);
}
BENCHMARK(DrawTextStrings);

void DrawStrokeTextStrings(benchmark::State& state) {
    auto h = OpenForText();
    const std::vector<Placed> strings = Strings(639 - 20 * 16, 16, 195);  // overbars 16 up, descenders 4 down
    const auto slot = static_cast<uint8_t>(host::SlotByName("DrawStrokeText"));
    RunAgainstMemset(state, 0, [&] {
        for (const Placed& s : strings) {
            const host::Far at = h->PlaceCountedString(s.text);
            h->Call(slot, {at.segment, at.offset, s.x, s.y, 2});
        }
    });
    Report(state, *h);
}
BENCHMARK(DrawStrokeTextStrings);

}  // namespace
}  // namespace bench
