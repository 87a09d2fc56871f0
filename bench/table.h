// The one table `make bench` ends with: every figure beside the one it is held
// against, its goal and whether this run met it.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace bench {

struct Goal {
    enum Kind { none, atLeast, atMost } kind = none;
    double value = 0;
    bool Met(double ratio) const { return kind == atLeast ? ratio >= value : ratio <= value; }
};

struct Row {
    std::string figure;     // what egadrv drew
    double ours = 0;        // seconds
    std::string reference;  // what it is held against
    double theirs = 0;      // seconds
    double ratio = 0;       // the figure the goal is about
    Goal goal;
    long differ = -1;  // pixels where the two pictures differ, or -1 where none was compared
};

struct Section {
    std::string title;  // says what the ratio is
    std::vector<Row> rows;
};

void PrintTable(std::span<const Section> sections);

// The sections, from what this run measured (families.cpp, limits.cpp), and
// the whole processes, measured when asked (compare/whole_process.h).
Section CairoSection();
Section FloorSection();
Section LimitSection();
Section CallbacksSection();  // callbacks_bench.cpp

}  // namespace bench
