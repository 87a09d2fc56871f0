/*
 * Keeps a global count and the report's wording in static variables, because the exit handler that
 * prints them takes no arguments.
 */
#include "fuzz/tally.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace calls {

uint64_t fuzzedCalls = 0;

namespace {
const char* reportWhat = "";
const char* reportUnit = "";
const auto started = std::chrono::steady_clock::now();

void Report() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "%s: %llu %s in %.1f s\n", reportWhat, static_cast<unsigned long long>(fuzzedCalls),
                 reportUnit, seconds);
}
}  // namespace

void ReportCallsAtExit(const char* what, const char* unit) {
    // Only the pointers are kept, so both strings must still exist at exit.
    reportWhat = what;
    reportUnit = unit;
    std::atexit(Report);
}

}  // namespace calls
