// Whole processes side by side, for comparing builds (`make bench` prints the
// same rows in its table):
//   egadrv_compare [RUNS [EGADRV]]    (EGADRV: another build's tool; RUNS 15)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bench/compare/whole_process.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string tool = argc > 2 ? argv[2] : EGADRV_TOOL;
    try {
        const std::vector<bench::Section> sections = bench::WholeProcessSections(runs, tool);
        bench::PrintTable(sections);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "egadrv_compare: %s\n", e.what());
        return 1;
    }
    return 0;
}
