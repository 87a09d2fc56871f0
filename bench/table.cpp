/*
 * Prints the benchmark sections to standard output as one table, with a heading first and a legend
 * last. PrintTable walks sections and rows in the order given and gets the text of each time and
 * goal from the two helpers, so it measures and sorts nothing itself.
 */
#include "bench/table.h"

#include <cstdio>

namespace bench {
namespace {

// Seconds in the unit that keeps three or four figures.
std::string Time(double seconds) {
    char text[32];
    // 0.0025 s prints as "2.50 ms" and 0.00034 s as "340.00 us".
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    return text;
}

std::string GoalText(const Goal& goal) {
    if (goal.kind == Goal::none) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%s %.1f", goal.kind == Goal::atLeast ? ">=" : "<=", goal.value);
    return text;
}

}  // namespace

void PrintTable(std::span<const Section> sections) {
    std::printf("\n%-34s %11s  %-36s %11s %7s %7s %5s %7s\n", "figure", "egadrv", "against", "its time", "ratio",
                "goal", "", "differ");
    for (const Section& section : sections) {
        std::printf("%s\n", section.title.c_str());
        for (const Row& r : section.rows) {
            // Goal::none is tested first because Met would treat it as an upper limit. The verdict
            // uses the unrounded ratio.
            const char* verdict = r.goal.kind == Goal::none ? "" : r.goal.Met(r.ratio) ? "PASS" : "MISS";
            // A share below 1 takes a third place, or 0.104 would read as 0.10 and MISS.
            const int places = r.ratio < 1 ? 3 : 2;
            std::printf("  %-32s %11s  %-40s %11s %7.*f %7s %5s", r.figure.c_str(), Time(r.ours).c_str(),
                        r.reference.c_str(), Time(r.theirs).c_str(), places, r.ratio, GoalText(r.goal).c_str(),
                        verdict);
            // Zero is a real result, two equal pictures, so only negative values leave the column
            // empty.
            if (r.differ >= 0) std::printf(" %7ld", r.differ);
            std::printf("\n");
        }
    }
    std::printf(
        "egadrv and its time: each side's best; ratio: the median of the pairs drawn in turn, the best runs' for "
        "whole processes; differ: pixels where the two pictures differ\n");
}

}  // namespace bench
